#include "data/Installation.h"

#include "common/Registry.h"
#include "data/Esquema.h"
#include "data/FbConnection.h"
#include "data/FbEnvironment.h"
#include "data/ScriptRunner.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {
[[noreturn]] void fail(const QString& text) { throw std::runtime_error(text.toStdString()); }

void writeText(const QString& path, const QString& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0)
        fail(QStringLiteral("No se pudo escribir el archivo ") + path);
}
} // namespace

QString Installation::adminUser() {
    const QString u = qEnvironmentVariable("TM_FB_SYSDBA_USER");
    return u.isEmpty() ? QStringLiteral("SYSDBA") : u;
}

QString Installation::adminPassword() {
    const QString p = qEnvironmentVariable("TM_FB_SYSDBA_PASSWORD");
    return p.isEmpty() ? QStringLiteral("masterkey") : p;
}

static void initBundledScripts() { Q_INIT_RESOURCE(db); }

QByteArray Installation::scriptText(const QString& script) {
    initBundledScripts();
    QFile f(QStringLiteral(":/db/") + script);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Installation::runBundledScript(const QString& database, const QString& script) {
    initBundledScripts();
    FbConnection conn;
    conn.setParam(QStringLiteral("Database"), database);
    conn.setParam(QStringLiteral("User_Name"), adminUser());
    conn.setParam(QStringLiteral("password"), adminPassword());
    conn.open();
    ScriptRunner(conn).runFile(QStringLiteral(":/db/") + script);
    conn.close();
}

void Installation::createTemplate(const QString& file) {
    esquema::crear(file, esquema::TipoBase::Compania, adminUser(), adminPassword());
    runBundledScript(file, QStringLiteral("zentavo_seed.sql"));
}

void Installation::createGeneral(const QString& file) {
    esquema::crear(file, esquema::TipoBase::General, adminUser(), adminPassword());
}

namespace {
// The folder's group and its owner's: who the files go to.
struct Owners {
    uid_t serverUser = 0; // the Firebird server's own user (server installations)
    gid_t serverGroup = 0;
    gid_t group = 0; // the desk users' group
    bool root = false;
};

gid_t groupId(const QString& group) {
    const QString name = group.isEmpty() ? Installation::defaultGroup() : group;
    bool number = false;
    const uint gid = name.toUInt(&number);
    if (number)
        return gid_t(gid);
    if (const struct group* g = getgrnam(QFile::encodeName(name).constData()))
        return g->gr_gid;
    fail(QStringLiteral("No existe el grupo ") + name +
         QStringLiteral(" de los usuarios de la toma de muestras. Créelo con: addgroup --system ") + name +
         QStringLiteral(" (el paquete lo crea al instalarse), o indique otro con --grupo GRUPO."));
}

Owners owners(const QString& group, bool server) {
    Owners o;
    o.root = geteuid() == 0;
    if (!o.root) {
        if (server)
            fail(QStringLiteral("Una instalación de servidor se crea como root en el equipo servidor "
                                "(sudo tomamuestras --init-installation CARPETA --servidor EQUIPO)."));
        return o;
    }
    o.group = groupId(group);
    if (server) {
        const passwd* fb = getpwnam("firebird");
        if (!fb)
            fail(QStringLiteral(
                "No existe el usuario firebird del servidor en este equipo. Instale el servidor "
                "(apt install firebird3.0-server) y vuelva a intentarlo."));
        o.serverUser = fb->pw_uid;
        o.serverGroup = fb->pw_gid;
    }
    return o;
}

void setAccess(const QString& path, uid_t uid, gid_t gid, mode_t mode, const Owners& o) {
    const QByteArray name = QFile::encodeName(path);
    if ((o.root && ::lchown(name.constData(), uid, gid) != 0) || ::chmod(name.constData(), mode) != 0)
        fail(QStringLiteral("No se pudieron dar los permisos de ") + path + QStringLiteral(": ") +
             QString::fromLocal8Bit(std::strerror(errno)));
}

// The folder and everything under it: folders setgid and open to the group, files read-write
// for the owner and the group, nothing for others.
void giveTree(const QString& dir, uid_t uid, gid_t gid, const Owners& o, bool skipServerFiles) {
    setAccess(dir, uid, gid, 02770, o);
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        if (f.isSymLink())
            continue;
        if (skipServerFiles && o.serverUser != 0 && f.ownerId() == o.serverUser)
            continue;
        setAccess(f.filePath(), uid, gid, f.isDir() ? 02770 : 0660, o);
    }
}

const QStringList kServerFolders{QStringLiteral("datos"), QStringLiteral("sop")};

// The installation folder itself: the desk users' group writes conexion.cfg and ERRORES.TXT
// there. A server installation lets others (the server's user) pass through to its databases.
void giveInstallation(const QString& dir, const Owners& o, bool server) {
    for (const QFileInfo& f :
         QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (f.isSymLink())
            continue;
        if (server && kServerFolders.contains(f.fileName())) {
            if (o.serverUser != 0) // without the server's user they stay as they are
                giveTree(f.filePath(), o.serverUser, o.serverGroup, o, false);
        } else if (f.isDir())
            giveTree(f.filePath(), 0, o.group, o, server);
        else
            setAccess(f.filePath(), 0, o.group, 0660, o);
    }
    setAccess(dir, 0, o.group, server ? 02771 : 02770, o);
}

void writeRegistry(const QString& dir) {
    Registry registry;
    registry.setValue(QStringLiteral("Directorio"), dir);
    registry.setValue(QStringLiteral("Compania"), QStringLiteral("001"));
    // Every user of the workstation reads where the installation is.
    const mode_t mask = umask(0022);
    const bool stored = registry.sync();
    umask(mask);
    if (!stored)
        fail(QStringLiteral("No se pudo guardar la ubicación de la instalación en ") + registry.location() +
             QStringLiteral(". Revise los permisos de esa carpeta y vuelva a intentarlo."));
}

void refuseExisting(const QString& dir) {
    if (QFileInfo::exists(dir + QStringLiteral("/SERVIDORES.cfg")) ||
        QFileInfo::exists(dir + QStringLiteral("/datos/general.fdb")))
        fail(QStringLiteral("Ya existe una instalación en ") + dir + QStringLiteral("; no se sobrescribe."));
}

void makeFolder(const QString& path) {
    if (!QDir().mkpath(path))
        fail(QStringLiteral("No se pudo crear la carpeta ") + path);
}

// The folders above the installation that do not exist yet: every user passes through them.
void makeParents(const QString& dir) {
    const mode_t mask = umask(0022);
    const bool made = QDir().mkpath(QFileInfo(dir).path());
    umask(mask);
    if (!made)
        fail(QStringLiteral("No se pudo crear la carpeta ") + QFileInfo(dir).path());
}

// impresoras.cfg starts without mappings: labels go to the workstation's default printer.
void writeConfiguration(const QString& dir, const QString& locations) {
    writeText(dir + QStringLiteral("/SERVIDORES.cfg"), locations);
    writeText(dir + QStringLiteral("/impresoras.cfg"), QString());
}
} // namespace

void Installation::create(const QString& dirName, const Options& options) {
    const QString dir = QDir(dirName).absolutePath();
    const bool server = !options.server.isEmpty();
    static const QRegularExpression hostAndPort(QStringLiteral("^[A-Za-z0-9._-]{2,}(/[0-9A-Za-z_]+)?$"));
    if (server && !hostAndPort.match(options.server).hasMatch())
        fail(QStringLiteral("El servidor se indica como EQUIPO o EQUIPO/PUERTO, sin carpeta: ") +
             options.server);
    const Owners o = owners(options.group, server);
    refuseExisting(dir);
    makeParents(dir);
    for (const char* sub : {"sop", "datos/001"})
        makeFolder(dir + QLatin1Char('/') + QLatin1String(sub));
    // The engine's lock files while the databases are made, and afterwards the desk users'
    // (a server installation has none: only its server opens the files).
    const QString locks = FbEnvironment::lockFolderOf(dir);
    makeFolder(locks);
    FbEnvironment::useInstallationLocks(dir);

    const QString templ = dir + QStringLiteral("/sop/zentavo.fdb");
    const QString company = dir + QStringLiteral("/datos/001/zentavo.fdb");
    const QString general = dir + QStringLiteral("/datos/general.fdb");
    createTemplate(templ);
    if (!QFile::copy(templ, company))
        fail(QStringLiteral("No se pudo copiar la plantilla a ") + company);
    QFile(company).setPermissions(QFile(templ).permissions());
    runBundledScript(company, QStringLiteral("demo_zentavo.sql"));
    createGeneral(general);
    runBundledScript(general, QStringLiteral("demo_general.sql"));

    if (server) {
        QDir(locks).removeRecursively();
        writeConfiguration(dir, options.server + QLatin1Char(':') + dir + QStringLiteral("\r\n"));
    } else {
        writeConfiguration(dir, dir + QStringLiteral("\r\n"));
    }
    giveInstallation(dir, o, server);
    writeRegistry(dir);
}

void Installation::join(const QString& location, const QString& folderName, const QString& group) {
    const int colon = location.indexOf(QLatin1Char(':'));
    if (FbEnvironment::isLocalPath(location) || colon < 0 ||
        !location.mid(colon + 1).startsWith(QLatin1Char('/')))
        fail(
            QStringLiteral("Indique la instalación del servidor como EQUIPO:CARPETA o EQUIPO/PUERTO:CARPETA, "
                           "por ejemplo servidor:/srv/tomamuestras. Recibido: ") +
            location);
    const QString dir = QDir(folderName.isEmpty() ? location.mid(colon + 1) : folderName).absolutePath();
    const Owners o = owners(group, false);
    refuseExisting(dir);
    makeParents(dir);
    makeFolder(dir);
    writeConfiguration(dir, location + QStringLiteral("\r\n"));
    giveInstallation(dir, o, false);
    writeRegistry(dir);
}

void Installation::restoreAccess(const QString& dir, const QString& group) {
    if (geteuid() != 0 || !QFileInfo(dir + QStringLiteral("/SERVIDORES.cfg")).exists())
        return;
    Owners o;
    o.root = true;
    o.group = group.isEmpty() ? QFileInfo(dir).groupId() : groupId(group);
    if (const passwd* fb = getpwnam("firebird")) {
        o.serverUser = fb->pw_uid;
        o.serverGroup = fb->pw_gid;
    }
    // The lock files the engine gave to the firebird user go back to the desk users; the
    // databases of a server installation (one without a lock folder) stay the server's.
    giveInstallation(dir, o, !QFileInfo(FbEnvironment::lockFolderOf(dir)).isDir());
}
