#include "data/FbTransaction.h"

#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbEnvironment.h"
#include "data/FbStatus.h"

#include <algorithm>
#include <firebird/Interface.h>
#include <vector>

using namespace Firebird;

namespace {
std::uint64_t lastSerial = 0;

std::vector<unsigned char> parameters(FbTransaction::Mode mode, int lockTimeout) {
    const auto t = unsigned(std::max(1, lockTimeout));
    return {isc_tpb_version3,
            static_cast<unsigned char>(mode == FbTransaction::Mode::ReadOnly ? isc_tpb_read : isc_tpb_write),
            isc_tpb_read_committed,
            isc_tpb_rec_version,
            isc_tpb_wait,
            isc_tpb_lock_timeout,
            4,
            static_cast<unsigned char>(t & 0xff),
            static_cast<unsigned char>((t >> 8) & 0xff),
            static_cast<unsigned char>((t >> 16) & 0xff),
            static_cast<unsigned char>((t >> 24) & 0xff)};
}
} // namespace

FbTransaction::FbTransaction(FbConnection& connection, Mode mode)
    : connection_(connection), serial_(++lastSerial) {
    if (!connection.isOpen())
        connection.open();
    const std::vector<unsigned char> tpb = parameters(mode, connection.lockTimeout());
    try {
        FbStatus status;
        tx_ = connection.attachment()->startTransaction(&status, unsigned(tpb.size()), tpb.data());
        status.check();
    } catch (const DbError& e) {
        if (e.kind() != DbError::Kind::ConnectionLost)
            throw;
        // The database went away since the last statement: attach again once,
        // so work resumes as soon as it is back.
        connection.discard();
        connection.open();
        FbStatus status;
        tx_ = connection.attachment()->startTransaction(&status, unsigned(tpb.size()), tpb.data());
        status.check();
    }
}

FbTransaction::~FbTransaction() {
    try {
        rollback();
    } catch (...) {
    }
}

void FbTransaction::prepare() {
    if (!tx_)
        return;
    FbStatus status;
    tx_->prepare(&status, 0, nullptr);
    status.check();
}

void FbTransaction::commit() {
    if (!tx_)
        return;
    FbStatus status;
    tx_->commit(&status);
    status.check();
    tx_ = nullptr;
}

void FbTransaction::rollback() {
    if (!tx_)
        return;
    FbStatus status;
    tx_->rollback(&status);
    if (status.failed()) {
        tx_->release();
        tx_ = nullptr;
        status.check();
    }
    tx_ = nullptr;
}
