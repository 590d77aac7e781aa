/*
 * Builds master database files from the bundled scripts and copies them into each test's private
 * folder. masters() builds the Masters object on first use, once per process. Its constructor
 * works in a shared temporary folder keyed by user and scripts hash. It holds a lock file so that
 * concurrent test processes build the masters only once, and a "ready" marker tells later
 * processes the build is complete. freshCompany, freshGeneral and freshInstallation then only copy
 * files. The server host, folder and password come from environment variables, and the last two
 * have defaults.
 */
#include "tests/support/TestDatabases.h"

#include "data/Esquema.h"
#include "data/FbConnection.h"
#include "data/Installation.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <stdexcept>
#include <unistd.h>

namespace {
// The master copies are built from the bundled scripts once per version of
// the scripts and kept in the temporary folder, so every test process (ctest
// runs each test in its own) only copies files.
QByteArray scriptsHash() {
    // SHA-1 serves only as a cache key here: equal inputs give the same folder name, and different
    // inputs give a different one.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // Changing this label changes every key, so a different set of masters never reuses an old
    // folder.
    hash.addData("masters: template, company, general"); // what the cache holds
    // The demo's samples and appointments are dated relative to the day the
    // scripts run, so a copy built yesterday no longer matches today.
    hash.addData(QDate::currentDate().toString(Qt::ISODate).toLatin1());
    for (const char* name :
         {"general.sql", "zentavo.sql", "zentavo_seed.sql", "demo_general.sql", "demo_zentavo.sql"})
        hash.addData(Installation::scriptText(QLatin1String(name)));
    // Adds the resource of every schema step of both database kinds. A resource that cannot be
    // opened adds nothing, and the hash does not fail.
    for (const auto tipo : {esquema::TipoBase::General, esquema::TipoBase::Compania})
        for (const esquema::Paso& paso : esquema::pasos(tipo)) {
            QFile f(paso.recurso);
            if (f.open(QIODevice::ReadOnly))
                hash.addData(f.readAll());
        }
    // Twelve hex characters are the first 6 of the digest's 20 bytes. That is enough to tell
    // script versions apart while keeping the folder name short.
    return hash.result().toHex().left(12);
}

struct Masters {
    QString company, general, empty;
    Masters() {
        // The user id keeps users from sharing one folder. The hash moves any change of scripts,
        // or of day, to a new folder, and old folders are left in place.
        const QString dir = QDir::tempPath() + QStringLiteral("/tomamuestras-testdb-%1-%2")
                                                   .arg(getuid())
                                                   .arg(QString::fromLatin1(scriptsHash()));
        QDir().mkpath(dir);
        company = dir + QStringLiteral("/company.fdb");
        general = dir + QStringLiteral("/general.fdb");
        empty = dir + QStringLiteral("/template.fdb");
        // lock() blocks while another process holds the lock, so a second process waits here until
        // the first has built the masters.
        QLockFile lock(dir + QStringLiteral("/build.lock"));
        // A stale time of zero means a lock is never treated as stale because of its age, so a
        // slow build is not taken over by a waiting process.
        lock.setStaleLockTime(0);
        lock.lock();
        // The marker is written only after every master is built. A process that died mid-build
        // leaves no marker, so the next one removes the partial files and starts again.
        if (!QFileInfo::exists(dir + QStringLiteral("/ready"))) {
            QFile::remove(company);
            QFile::remove(general);
            QFile::remove(empty);
            // The plain template is used for the installation's sop folder. The company master is
            // the same template with the demo rows added.
            Installation::createTemplate(empty);
            Installation::createTemplate(company);
            Installation::runBundledScript(company, QStringLiteral("demo_zentavo.sql"));
            Installation::createGeneral(general);
            Installation::runBundledScript(general, QStringLiteral("demo_general.sql"));
            // Opening for writing creates the empty marker file. Its content is never read, only
            // its existence.
            QFile ready(dir + QStringLiteral("/ready"));
            ready.open(QIODevice::WriteOnly);
        }
    }
};

// A function-local static is built on the first call and shared by every later call in the
// process. C++ initialises it only once even with threads.
Masters& masters() {
    static Masters m;
    return m;
}

// The old target is removed first because QFile::copy refuses to overwrite an existing file. A
// failed copy throws std::runtime_error. The copy gets read and write for owner, group and others,
// so processes of other users can open it.
QString copyTo(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error(("cannot copy test database to " + to).toStdString());
    QFile(to).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
    return to;
}
} // namespace

QString TestDatabases::freshCompany(const QTemporaryDir& dir, const QString& name) {
    return copyTo(masters().company, dir.filePath(name));
}

QString TestDatabases::freshGeneral(const QTemporaryDir& dir, const QString& name) {
    return copyTo(masters().general, dir.filePath(name));
}

// Lays out datos/general.fdb, datos/001/zentavo.fdb (company copy), sop/zentavo.fdb (empty
// template), SERVIDORES.cfg holding the root path and impresoras.cfg with one printer line, each
// line ended by CR LF. A cfg file that cannot be written is skipped without error.
QString TestDatabases::freshInstallation(const QTemporaryDir& dir) {
    const QString root = dir.path();
    QDir().mkpath(root + QStringLiteral("/datos/001"));
    QDir().mkpath(root + QStringLiteral("/sop"));
    copyTo(masters().general, root + QStringLiteral("/datos/general.fdb"));
    copyTo(masters().company, root + QStringLiteral("/datos/001/zentavo.fdb"));
    copyTo(masters().empty, root + QStringLiteral("/sop/zentavo.fdb"));
    QFile f(root + QStringLiteral("/SERVIDORES.cfg"));
    if (f.open(QIODevice::WriteOnly))
        f.write((root + QStringLiteral("\r\n")).toUtf8());
    QFile p(root + QStringLiteral("/impresoras.cfg"));
    if (p.open(QIODevice::WriteOnly))
        p.write("ETIQUETAS,LabelPDF\r\n");
    return root;
}

// Empty when the variable is unset; tests use that to tell that no server is configured.
QString TestDatabases::serverHost() { return qEnvironmentVariable("TM_FB_SERVER"); }

QString TestDatabases::serverDir() {
    const QString d = qEnvironmentVariable("TM_FB_SERVER_DIR");
    return d.isEmpty() ? QStringLiteral("/tmp/tomamuestras-fbserver") : d;
}

QString TestDatabases::sysdbaPassword() {
    const QString p = qEnvironmentVariable("TM_FB_SYSDBA_PASSWORD");
    return p.isEmpty() ? QStringLiteral("masterkey") : p;
}
