/*
 * Sets up the Firebird client once per process. prepareConfiguration writes a per-user folder
 * under the temporary directory holding a firebird.conf and links to the system installation's
 * files, then points FIREBIRD at it; the singleton's constructor calls it before asking the
 * library for its master, util and dispatcher interfaces. useInstallationLocks sets FIREBIRD_LOCK
 * the same way and likewise must come before the first attachment. isLocalPath decides whether a
 * location goes to the embedded engine or to a server.
 */
#include "data/FbEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <firebird/Interface.h>
#include <unistd.h>

namespace {
// The first listed folder that has a plugins subfolder wins; when none does, the caller leaves the
// environment untouched.
QString systemRoot() {
    for (const char* dir :
         {"/usr/lib/x86_64-linux-gnu/firebird/3.0", "/usr/lib/aarch64-linux-gnu/firebird/3.0",
          "/usr/lib/firebird/3.0", "/opt/firebird"}) {
        if (QFileInfo::exists(QString::fromLatin1(dir) + QStringLiteral("/plugins")))
            return QString::fromLatin1(dir);
    }
    return {};
}
} // namespace

void FbEnvironment::prepareConfiguration() {
    // The static flag makes every later call, including the one from the constructor, return at
    // once.
    static bool done = false;
    if (done)
        return;
    done = true;
    if (qEnvironmentVariableIsSet("TM_FIREBIRD_KEEP_ENV"))
        return;
    const QString root = systemRoot();
    if (root.isEmpty())
        return;
    // The folder carries the user id, so users of one machine do not overwrite each other's
    // configuration.
    const QString dir = QDir::tempPath() + QStringLiteral("/tomamuestras-firebird-%1").arg(getuid());
    QDir().mkpath(dir);
    const QString conf = dir + QStringLiteral("/firebird.conf");
    const QByteArray wanted = "# Written by tomamuestras: embedded engine shared between processes.\n"
                              "ServerMode = Classic\n"
                              "Providers = Remote, Engine12, Loopback\n";
    QFile file(conf);
    // The file is rewritten only when missing or different, by writing a .tmp copy beside it and
    // renaming that into place; if the copy cannot be opened the old file stays.
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != wanted) {
        file.close();
        QFile out(conf + QStringLiteral(".tmp"));
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            out.write(wanted);
            out.close();
            QFile::remove(conf);
            QFile::rename(out.fileName(), conf);
        }
    }
    for (const char* entry : {"intl", "plugins", "firebird.msg", "plugins.conf"}) {
        const QString target = root + QLatin1Char('/') + QLatin1String(entry);
        const QString link = dir + QLatin1Char('/') + QLatin1String(entry);
        // A link is replaced only when it does not already point at the target, and entries the
        // installation lacks are skipped.
        if (QFileInfo::exists(target) && QFileInfo(link).symLinkTarget() != target) {
            QFile::remove(link);
            QFile::link(target, link);
        }
    }
    // The system folder may lack firebird.msg on some layouts; fall back to /usr/share.
    if (!QFileInfo::exists(dir + QStringLiteral("/firebird.msg"))) {
        for (const char* msg : {"/usr/share/firebird/3.0/firebird.msg", "/usr/lib/firebird/3.0/firebird.msg"})
            if (QFileInfo::exists(QString::fromLatin1(msg)))
                QFile::link(QString::fromLatin1(msg), dir + QStringLiteral("/firebird.msg"));
    }
    // FIREBIRD is set only after the folder is complete.
    qputenv("FIREBIRD", QFile::encodeName(dir));
}

QString FbEnvironment::lockFolderOf(const QString& installationDir) {
    return installationDir + QStringLiteral("/bloqueos");
}

bool FbEnvironment::useInstallationLocks(const QString& installationDir) {
    // An empty installation folder or a FIREBIRD_LOCK already set leaves the environment as it is.
    if (installationDir.isEmpty() || qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return false;
    const QString folder = lockFolderOf(installationDir);
    if (!QFileInfo(folder).isDir())
        return false;
    // The value ends in a slash so it names the folder itself.
    qputenv("FIREBIRD_LOCK", QFile::encodeName(folder + QLatin1Char('/')));
    return true;
}

FbEnvironment::FbEnvironment() {
    prepareConfiguration();
    master_ = Firebird::fb_get_master_interface();
    util_ = master_->getUtilInterface();
    // The dispatcher picks the provider per location, so the same object serves local files and
    // servers.
    provider_ = master_->getDispatcher();
}

FbEnvironment& FbEnvironment::instance() {
    static FbEnvironment env;
    return env;
}

bool FbEnvironment::isLocalPath(const QString& database) {
    // Remote means two or more characters without slash, backslash or colon, an optional "/port",
    // then a colon: "srv:/d/a.fdb" and "srv/3050:/d/a.fdb" are remote, while "/d/a.fdb" and
    // "C:\a.fdb", whose drive letter is one character, are local.
    static const QRegularExpression remote(QStringLiteral("^[^/\\\\:]{2,}(/[0-9A-Za-z_]+)?:"));
    return !remote.match(database).hasMatch();
}
