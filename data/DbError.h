#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

namespace Firebird {
class IStatus;
}

// An error reported by the database client library, kept with its status
// vector so callers classify it by error code rather than by its text.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        LoginRefused,      // user name or password not accepted
        FileNotFound,      // I/O error opening the database file: it or its folder is missing
        PermissionDenied,  // the file or its folder exists but this system user may not open it
        HeldByOtherEngine, // another engine instance (a server, or one with other lock files) has it open
        LockFolder,        // the embedded engine cannot use its lock folder
        ServerOnly,        // a local path to files only the Firebird server of this computer may open
        HostNotFound,      // network request to an unknown host
        ServerUnreachable, // host known, nothing listening on the port
        PrimaryKey,        // primary or unique key violation
        ForeignKey,        // foreign key violation
        NotNull,           // a required column got null
        Truncation,        // text longer than its column
        UpdateConflict,    // row changed by a concurrent transaction
        LockConflict,      // row locked and no wait
        LockTimeout,       // row locked by another transaction for longer than the lock timeout
        ConnectionLost,    // the connection went away while in use
        Other
    };

    DbError(Kind kind, std::vector<long> codes, QStringList args, const QString& message);

    // Builds the error from a failed call's status.
    static DbError fromStatus(Firebird::IStatus* status);

    Kind kind() const { return kind_; }
    const std::vector<long>& codes() const { return codes_; }
    // String arguments of the status vector, in order.
    const QStringList& args() const { return args_; }
    QString message() const { return message_; }
    bool hasCode(long code) const;

    // The operating system's error number of an I/O failure (errno), 0 when none came.
    int osError() const { return osError_; }

    // The file path of an I/O error (or the folder of a lock folder failure); the host of a
    // network error.
    QString path() const;
    QString host() const;

private:
    Kind kind_;
    std::vector<long> codes_;
    QStringList args_;
    QString message_;
    int osError_ = 0;
};
