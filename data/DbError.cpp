/*
 * Builds DbError values from a failed Firebird call. fromStatus walks the status vector, gathering
 * the error codes, the string and number arguments in order and the first operating system error
 * number, takes the formatted message from the client library, and passes the codes to classify to
 * choose a Kind. path and host then pick arguments by position according to that Kind, so they
 * depend on the order in which fromStatus appended them.
 */
#include "data/DbError.h"

#include "data/FbEnvironment.h"

#include <algorithm>
#include <cerrno>
#include <firebird/Interface.h>

namespace {
// Error codes of the status vector (first element classifies the failure).
constexpr long kLoginRefused = 335544472;
constexpr long kIoError = 335544344;
constexpr long kNetworkRequest = 335544721;
constexpr long kNetConnectFailed = 335544722;
constexpr long kNetLookupFailed = 335544704;
constexpr long kNetLookupFailed2 = 335544706;
constexpr long kUniqueKey = 335544665;
constexpr long kForeignKey = 335544466;
constexpr long kNotNull = 335544347;
constexpr long kArithmetic = 335544321;
constexpr long kStringTruncation = 335544914;
constexpr long kUpdateConflict = 335544336;
constexpr long kLockConflict = 335544345;
constexpr long kConnectionShutdown = 335544856;
constexpr long kNetWrite = 335544726;
constexpr long kNetRead = 335544727;
constexpr long kConnectionLost = 335544741;
constexpr long kShutdown = 335544528;
constexpr long kLockTimeout = 335544510;
constexpr long kAlreadyOpened = 335545107; // the file is locked by an incompatible engine instance
constexpr long kNoReadWrite = 335544352;   // the file opens, but not for writing
constexpr long kSysRequest = 335544373;    // an operating system call failed (lock folder)

// The lock timeout code wins wherever it appears; otherwise the first code decides, and only when
// it matches no case are combinations anywhere in the vector checked. E.g. {kIoError,
// kAlreadyOpened} gives HeldByOtherEngine, {kIoError} with osError EACCES gives PermissionDenied,
// and {kIoError} with ENOENT gives FileNotFound.
DbError::Kind classify(const std::vector<long>& codes, int osError) {
    auto has = [&](long c) { return std::find(codes.begin(), codes.end(), c) != codes.end(); };
    // An empty vector gives first 0, which matches no case and normally ends as Other.
    const long first = codes.empty() ? 0 : codes.front();
    if (has(kLockTimeout))
        return DbError::Kind::LockTimeout;
    switch (first) {
    case kLoginRefused:
        return DbError::Kind::LoginRefused;
    case kIoError:
        if (has(kAlreadyOpened))
            return DbError::Kind::HeldByOtherEngine;
        if (osError == EACCES || osError == EPERM || osError == EROFS)
            return DbError::Kind::PermissionDenied;
        return DbError::Kind::FileNotFound;
    case kNoReadWrite:
        return DbError::Kind::PermissionDenied;
    case kSysRequest:
        return DbError::Kind::LockFolder;
    case kNetworkRequest:
        if (has(kNetLookupFailed) || has(kNetLookupFailed2))
            return DbError::Kind::HostNotFound;
        return DbError::Kind::ServerUnreachable;
    case kUniqueKey:
        return DbError::Kind::PrimaryKey;
    case kForeignKey:
        return DbError::Kind::ForeignKey;
    case kNotNull:
        return DbError::Kind::NotNull;
    case kUpdateConflict:
        return DbError::Kind::UpdateConflict;
    case kConnectionShutdown:
    case kNetWrite:
    case kNetRead:
    case kConnectionLost:
    case kShutdown:
        return DbError::Kind::ConnectionLost;
    default:
        break;
    }
    // Truncation needs both codes, in any position in the vector.
    if (has(kArithmetic) && has(kStringTruncation))
        return DbError::Kind::Truncation;
    // Checked before the plain lock conflict, so a vector holding both codes counts as
    // UpdateConflict.
    if (has(kLockConflict) && has(kUpdateConflict))
        return DbError::Kind::UpdateConflict;
    if (has(kLockConflict))
        return DbError::Kind::LockConflict;
    if (has(kNetConnectFailed))
        return DbError::Kind::ServerUnreachable;
    return DbError::Kind::Other;
}
} // namespace

DbError::DbError(Kind kind, std::vector<long> codes, QStringList args, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind), codes_(std::move(codes)),
      args_(std::move(args)), message_(message) {}

DbError DbError::fromStatus(Firebird::IStatus* status) {
    std::vector<long> codes;
    QStringList args;
    int osError = 0;
    // Each entry is a tag followed by its value, or by a length and a pointer for isc_arg_cstring;
    // the loop stops at isc_arg_end or when there is no vector.
    for (const intptr_t* p = status->getErrors(); p && *p != isc_arg_end;) {
        const intptr_t tag = *p++;
        switch (tag) {
        case isc_arg_gds:
            codes.push_back(long(*p++));
            break;
        case isc_arg_string:
        case isc_arg_interpreted:
        case isc_arg_sql_state:
            // These tags carry a pointer to null-terminated text.
            args << QString::fromUtf8(reinterpret_cast<const char*>(*p++));
            break;
        case isc_arg_cstring: {
            const auto len = int(*p++);
            // A counted string is read for exactly its length, with no terminator needed.
            args << QString::fromUtf8(reinterpret_cast<const char*>(*p++), len);
            break;
        }
        case isc_arg_number:
            args << QString::number(long(*p++));
            break;
        case isc_arg_unix:
            // Only the first operating system error is kept; later ones are skipped.
            if (osError == 0)
                osError = int(*p);
            ++p;
            break;
        default:
            // Any other tag is taken to carry a single value and skipped.
            ++p;
            break;
        }
    }
    // The formatted text is bounded by this 2048-byte buffer.
    char buffer[2048];
    FbEnvironment::instance().util()->formatStatus(buffer, sizeof buffer, status);
    const QString message = QString::fromUtf8(buffer).trimmed();
    const Kind kind = classify(codes, osError);
    DbError error(kind, std::move(codes), std::move(args), message);
    // osError_ is not a constructor parameter, so it is set on the built value.
    error.osError_ = osError;
    return error;
}

bool DbError::hasCode(long code) const {
    return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

QString DbError::path() const {
    // I/O error: "I/O error during "open" operation for file "/x/y.fdb"": the
    // path is the argument after the operation word.
    switch (kind_) {
    case Kind::FileNotFound:
    case Kind::PermissionDenied:
    case Kind::HeldByOtherEngine:
        // "no permission for read-write access to database X": operation, object, file
        if (hasCode(kNoReadWrite))
            return args_.value(2);
        // With two or more arguments the second, after the operation word, is the path; with one,
        // that one; with none, an empty string.
        return args_.size() >= 2 ? args_.at(1) : args_.value(0);
    case Kind::ServerOnly:
        return args_.value(0);
    case Kind::LockFolder:
        // "operating system directive access failed", then the folder
        return args_.value(1);
    default:
        return {};
    }
}

QString DbError::host() const {
    if (kind_ == Kind::HostNotFound || kind_ == Kind::ServerUnreachable)
        return args_.value(0);
    return {};
}
