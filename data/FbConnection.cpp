/*
 * Attaches to, detaches from and creates Firebird databases through the process-wide
 * FbEnvironment's dispatcher. open() and createDatabase() both go through withDpb, which builds
 * the parameter block from user, password and the UTF8 character set and turns a failing status
 * into DbError. Parameters live in a map keyed by lower-cased name, so "Database" and "database"
 * are the same entry. close() and discard() first run the close listeners on a copy of their list,
 * so cursors and transactions can let go of the attachment, then drop it.
 */
#include "data/FbConnection.h"

#include "data/DbError.h"
#include "data/FbEnvironment.h"
#include "data/FbStatus.h"

#include <QFile>
#include <QFileInfo>

#include <firebird/Interface.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Firebird;

namespace {
// Builds the parameter block and runs f(status, path, block) turning a
// failure into DbError.
template <typename F>
void withDpb(const QString& database, const QString& user, const QString& password, bool create, int pageSize,
             F f) {
    // Getting the environment here sets up the configuration folder before the library is first
    // used, because instance() runs prepareConfiguration in its constructor.
    FbEnvironment& env = FbEnvironment::instance();
    FbStatus status;
    FbRef<IXpbBuilder> dpb(env.util()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0));
    status.check();
    const QByteArray u = user.toUtf8();
    const QByteArray p = password.toUtf8();
    // An empty user or password leaves its tag out of the block instead of sending an empty
    // string.
    if (!u.isEmpty())
        dpb->insertString(&status, isc_dpb_user_name, u.constData());
    if (!p.isEmpty())
        dpb->insertString(&status, isc_dpb_password, p.constData());
    dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
    // For a plain path the attachment is limited to the Engine12 provider, so the file is opened
    // by the embedded engine and not through a server.
    if (FbEnvironment::isLocalPath(database))
        dpb->insertString(&status, isc_dpb_config, "Providers=Engine12");
    // Dialect, page size and character set only matter when the file is made; attaching leaves
    // them out.
    if (create) {
        dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
        dpb->insertInt(&status, isc_dpb_page_size, pageSize);
        dpb->insertString(&status, isc_dpb_set_db_charset, "UTF8");
    }
    // The insert calls record failures in status without throwing; this one check raises any of
    // them before f runs.
    status.check();
    // The bytes are kept in a local so the pointer handed to f stays valid until it returns.
    const QByteArray path = database.toUtf8();
    f(&status, path.constData(), dpb.get());
    status.check();
}
} // namespace

FbConnection::FbConnection(QString name) : name_(std::move(name)) {}

// Exceptions are swallowed because one leaving a destructor would end the program.
FbConnection::~FbConnection() {
    try {
        close();
    } catch (...) {
    }
}

// Keys are lower-cased on both sides, so setParam("User_Name", …) is found by param("user_name").
void FbConnection::setParam(const QString& name, const QString& value) { params_[name.toLower()] = value; }

QString FbConnection::param(const QString& name) const { return params_.value(name.toLower()); }

namespace {
// True when the database file, or the nearest folder of it that exists, belongs to the Firebird
// server's system user and this process may not write it: the databases of a server
// installation, which only the server opens (an embedded engine would only meet a refusal or a
// lock folder it cannot use, and tell neither plainly).
bool onlyTheServerOpens(const QString& file) {
    const passwd* server = getpwnam("firebird");
    // With no "firebird" user, or when running as root, which may open any file, there is nothing
    // to refuse.
    if (!server || geteuid() == 0)
        return false;
    const QByteArray name = QFile::encodeName(file);
    // A file this process can both read and write can be opened by the embedded engine, whoever
    // owns it.
    if (::access(name.constData(), R_OK | W_OK) == 0)
        return false;
    // Walks up the folders until one exists and judges by its owner: for a missing /srv/db/a.fdb
    // under an existing /srv/db, the owner of /srv/db decides.
    for (QString p = file; !p.isEmpty() && p != QStringLiteral("/"); p = QFileInfo(p).path()) {
        struct stat st {};
        if (::stat(QFile::encodeName(p).constData(), &st) == 0)
            return st.st_uid == server->pw_uid;
    }
    return false;
}
} // namespace

void FbConnection::open() {
    // Opening an open connection does nothing, so parameters changed since then only apply after
    // close().
    if (attachment_)
        return;
    const QString database = param(QStringLiteral("Database"));
    if (FbEnvironment::isLocalPath(database) && onlyTheServerOpens(database))
        throw DbError(
            DbError::Kind::ServerOnly, {}, {database},
            QStringLiteral("%1 belongs to the Firebird server; open it through the server").arg(database));
    withDpb(database, param(QStringLiteral("User_Name")), param(QStringLiteral("password")), false, 0,
            [&](FbStatus::Wrapper* status, const char* path, IXpbBuilder* dpb) {
                IAttachment* att = FbEnvironment::instance().provider()->attachDatabase(
                    status, path, dpb->getBufferLength(status), dpb->getBuffer(status));
                // attachment_ is set only on success; on failure withDpb's check throws and the
                // connection stays closed.
                if (!(status->getState() & IStatus::STATE_ERRORS))
                    attachment_ = att;
            });
}

void FbConnection::close() {
    if (!attachment_)
        return;
    // Iterating a copy lets a listener add or remove listeners while they run.
    auto listeners = closeListeners_;
    for (auto& [id, listener] : listeners)
        listener();
    FbStatus status;
    attachment_->detach(&status);
    if (status.failed())
        attachment_->release(); // the connection is gone; drop our handle anyway
    attachment_ = nullptr;
}

void FbConnection::discard() {
    if (!attachment_)
        return;
    auto listeners = closeListeners_;
    for (auto& [id, listener] : listeners)
        listener();
    // release() frees the local handle without the detach call that close() sends.
    attachment_->release();
    attachment_ = nullptr;
}

int FbConnection::addCloseListener(std::function<void()> listener) {
    closeListeners_.emplace_back(nextListener_, std::move(listener));
    // Ids start at 1 and only grow, so an id is never handed out twice.
    return nextListener_++;
}

void FbConnection::removeCloseListener(int id) {
    // An unknown id removes nothing.
    std::erase_if(closeListeners_, [id](const auto& p) { return p.first == id; });
}

void FbConnection::createDatabase(const QString& database, const QString& user, const QString& password,
                                  int pageSize) {
    withDpb(database, user, password, true, pageSize,
            [&](FbStatus::Wrapper* status, const char* path, IXpbBuilder* dpb) {
                IAttachment* att = FbEnvironment::instance().provider()->createDatabase(
                    status, path, dpb->getBufferLength(status), dpb->getBuffer(status));
                // The new database is detached at once; it is opened later through a connection
                // like any other.
                if (!(status->getState() & IStatus::STATE_ERRORS))
                    att->detach(status);
            });
}
