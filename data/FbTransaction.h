#pragma once

#include <cstdint>

namespace Firebird {
class ITransaction;
}
class FbConnection;

// A transaction on one connection: read committed with record versions.
// A statement that meets a row locked by another transaction waits for it,
// but no longer than its connection's lockTimeout() seconds; then it fails with
// DbError::Kind::LockTimeout. Rolled back when destroyed unless committed.
class FbTransaction {
public:
    enum class Mode { ReadWrite, ReadOnly };
    explicit FbTransaction(FbConnection& connection, Mode mode = Mode::ReadWrite);
    ~FbTransaction();
    FbTransaction(const FbTransaction&) = delete;
    FbTransaction& operator=(const FbTransaction&) = delete;

    // First phase of a commit across several databases: after it the
    // commit can no longer be refused.
    void prepare();
    void commit();
    void rollback();
    bool active() const { return tx_ != nullptr; }

    FbConnection& connection() const { return connection_; }
    Firebird::ITransaction* handle() const { return tx_; }
    // Unique for the life of the process; never reused by a later transaction.
    std::uint64_t serial() const { return serial_; }

private:
    FbConnection& connection_;
    Firebird::ITransaction* tx_ = nullptr;
    std::uint64_t serial_;
};
