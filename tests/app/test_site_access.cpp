// An installation as an administrator makes it for the desk users of a site: made by root, used
// by ordinary system users who are members of one group and nothing else, each with a home of
// their own. The users here have no passwd entry and the group no group entry: the test changes
// nothing on the machine. Root only (it must become those users); skipped otherwise.
#include "data/FbConnection.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/TestDatabases.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A system user the program is run as, known only by its uid: no passwd entry exists for it. The
// name gives its home folder and USER, and labels its failures.
struct DeskUser {
    uid_t uid = 0; // 0: root, the administrator
    QString name;
};

// The installation's root, registry file, homes and ids all live under one temporary base. init
// runs the administrator's command as root and must come before logIn, and openAs reaches the
// installation as a desk user. Both logIn and openAs go through startAs, whose child takes the
// user's uid and the fixture's group before exec.
class SiteAccess : public ::testing::Test {
protected:
    void SetUp() override {
        // Becoming another uid in the child calls setuid, which only root may do here.
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root to act as the site's desk users";
        ASSERT_TRUE(base.isValid());
        // the desk users pass through to the installation, as they would through /srv
        ::chmod(QFile::encodeName(base.path()).constData(), 0711);
        // The offset of pid modulo 50 spreads parallel test programs over different ids. With pid
        // 1234 (offset 34), the group search starts at 46034 and maria's at 46134. jose's search
        // starts from maria's id plus one, and the offset is added again, so it starts at 46169.
        // His id can therefore never equal hers.
        gid = unusedId(46000, [](unsigned id) { return getgrgid(gid_t(id)) != nullptr; });
        const uid_t first = unusedId(46100, [](unsigned id) { return getpwuid(uid_t(id)) != nullptr; });
        maria = {first, QStringLiteral("maria")};
        jose = {unusedId(first + 1, [](unsigned id) { return getpwuid(uid_t(id)) != nullptr; }),
                QStringLiteral("jose")};
        root = base.filePath(QStringLiteral("srv/tomamuestras"));
        registry = base.filePath(QStringLiteral("etc/Tevanor.conf"));
    }

    // Returns the first id at or after `from` plus the pid offset for which `taken` is false.
    template <typename Taken> static unsigned unusedId(unsigned from, Taken taken) {
        unsigned id = from + unsigned(QCoreApplication::applicationPid() % 50);
        while (taken(id))
            ++id;
        return id;
    }

    // The environment a desk user's session gives the program: a home and a temporary folder of
    // their own, the machine's registry, nothing of the test's engine set-up.
    QProcessEnvironment environmentOf(const DeskUser& user) {
        // The engine variables of the test are dropped, so the child finds the databases only
        // through the registry and its own session, as a desk user would.
        QProcessEnvironment env = programEnvironment();
        for (const char* name : {"FIREBIRD_LOCK", "FIREBIRD", "ISC_USER", "ISC_PASSWORD", "TM_CLAVE"})
            env.remove(QLatin1String(name));
        env.insert(QStringLiteral("TEVANOR_REGISTRY"), registry);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Root keeps the test's own HOME and TMPDIR.
        if (user.uid != 0) {
            const QString home = base.filePath(QStringLiteral("home/") + user.name);
            // Home and its tmp are chowned to the user and the group, so the program can still
            // write there after dropping root. The parent folder is mode 0711, so users pass
            // through to their homes but cannot list them.
            QDir().mkpath(home + QStringLiteral("/tmp"));
            for (const QString& p : {home, home + QStringLiteral("/tmp")})
                EXPECT_EQ(::chown(QFile::encodeName(p).constData(), user.uid, gid), 0);
            ::chmod(QFile::encodeName(base.filePath(QStringLiteral("home"))).constData(), 0711);
            env.insert(QStringLiteral("HOME"), home);
            env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
            env.insert(QStringLiteral("USER"), user.name);
        }
        return env;
    }

    // Starts a program as the user: a member of the site's group and of nothing else.
    void startAs(QProcess& p, const DeskUser& user, const QString& program, const QStringList& args,
                 QProcessEnvironment env = {}) {
        // An empty environment means the caller gave none. logIn and openAs pass their own,
        // because environmentOf removes TM_CLAVE and FIREBIRD_LOCK.
        if (env.isEmpty())
            env = environmentOf(user);
        p.setProcessEnvironment(env);
        const uid_t uid = user.uid;
        const gid_t group = gid;
        // The modifier runs in the forked child before exec. setgroups and setgid come before
        // setuid because they need the root privilege that setuid gives up. If any of the three
        // fails, the child exits with 126 and the program is never run.
        if (uid != 0)
            p.setChildProcessModifier([uid, group] {
                if (::setgroups(1, &group) != 0 || ::setgid(group) != 0 || ::setuid(uid) != 0)
                    ::_exit(126);
            });
        p.start(program, args);
    }

    // The administrator's command: 0 and nothing on the error output, or the error output.
    QString init(const QStringList& extra) {
        // Runs as root (the default DeskUser) with the group given by number. An exit status of 0
        // counts as success, whatever is on the error output.
        QProcess p;
        startAs(p, {}, QStringLiteral(TM_PROGRAM),
                QStringList{QStringLiteral("--init-installation"), root, QStringLiteral("--grupo"),
                            QString::number(gid)} +
                    extra);
        if (!p.waitForFinished(300000))
            return QStringLiteral("--init-installation did not end");
        return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError());
    }

    // The user logs in as ADMIN (the embedded engine checks no password) and the session starts.
    bool logIn(QProcess& p, const DeskUser& user) {
        // The password is only there so the login has one to send; per the comment above, the
        // embedded engine does not check it.
        QProcessEnvironment env = environmentOf(user);
        env.insert(QStringLiteral("TM_CLAVE"), QStringLiteral("cualquiera"));
        startAs(p, user, QStringLiteral(TM_PROGRAM),
                {QStringLiteral("--usuario"), QStringLiteral("admin"), QStringLiteral("--servidor"), root,
                 QStringLiteral("--entrar"), QStringLiteral("--avisar-inicio")},
                env);
        QByteArray out;
        QElapsedTimer t;
        t.start();
        // Output is accumulated across reads, so the marker is found even when it arrives split.
        // The loop ends when the marker is seen, after 90 s, or when the program exits.
        while (!out.contains("sesion_iniciada") && t.elapsed() < 90000 && p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(500);
            out += p.readAllStandardOutput();
        }
        if (!out.contains("sesion_iniciada"))
            ADD_FAILURE() << user.name.toStdString() << ": " << p.readAllStandardError().toStdString();
        return out.contains("sesion_iniciada");
    }

    // A program that has already ended is left alone. Otherwise it gets SIGTERM and 30 s to exit
    // with 0, and is then killed and reported.
    static void end(QProcess& p, const QString& who) {
        if (p.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(p.processId()), SIGTERM);
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished(5000);
            ADD_FAILURE() << who.toStdString() << ": still running 30 s after SIGTERM";
            return;
        }
        EXPECT_EQ(p.exitCode(), 0) << who.toStdString() << p.readAllStandardError().toStdString();
    }

    // The installation's error log, used as context in failure messages. A fixed note stands in
    // when the file cannot be opened.
    QString errorLog() const {
        QFile f(root + QStringLiteral("/ERRORES.TXT"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll())
                                           : QStringLiteral("(no ERRORES.TXT)");
    }

    // What a desk user reads when the database is opened as the login opens it.
    QString openAs(const DeskUser& user, const QString& database,
                   const QString& password = QStringLiteral("x"), const QString& lockFolder = {}) {
        // TM_ABRIR_BASE gets the database, SYSDBA and the password. The result is the trimmed
        // standard output followed by the error output, and callers match only its start.
        QProcessEnvironment env = environmentOf(user);
        if (!lockFolder.isEmpty())
            env.insert(QStringLiteral("FIREBIRD_LOCK"), lockFolder);
        QProcess p;
        startAs(p, user, QStringLiteral(TM_ABRIR_BASE), {database, QStringLiteral("SYSDBA"), password}, env);
        if (!p.waitForFinished(60000))
            return QStringLiteral("(no terminó)");
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed() +
               QString::fromUtf8(p.readAllStandardError());
    }

    // Caching is off so owner, group and permissions are read from disk at each query.
    static QFileInfo info(const QString& path) {
        QFileInfo f(path);
        f.setCaching(false);
        return f;
    }

    // Removed with everything in it when the fixture ends.
    QTemporaryDir base;
    gid_t gid = 0;
    DeskUser maria, jose;
    QString root, registry;
};
} // namespace

// Each user logs in and ends in turn. Then, in the other order, jose keeps his session open while
// maria logs in beside him. The files one user creates must stay usable by the other, whichever
// comes first.
TEST_F(SiteAccess, TwoDeskUsersOfTheGroupLogInOneAfterTheOtherInEitherOrder) {
    ASSERT_EQ(init({}), QString());

    QProcess first;
    ASSERT_TRUE(logIn(first, maria)) << errorLog().toStdString();
    end(first, QStringLiteral("maria"));
    QProcess second;
    ASSERT_TRUE(logIn(second, jose)) << errorLog().toStdString();
    end(second, QStringLiteral("jose"));

    // the other order, the first one still at work while the second logs in
    QProcess again;
    ASSERT_TRUE(logIn(again, jose)) << errorLog().toStdString();
    QProcess meanwhile;
    EXPECT_TRUE(logIn(meanwhile, maria)) << errorLog().toStdString();
    end(meanwhile, QStringLiteral("maria"));
    end(again, QStringLiteral("jose"));

    // everything the users made there is the group's, and the group may write it
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/conexion.cfg")));
    // Every file and folder under the root, hidden ones included, must belong to the group and be
    // readable and writable by it.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QFileInfo f = info(it.next());
        EXPECT_EQ(f.groupId(), gid) << f.filePath().toStdString();
        EXPECT_TRUE(f.permission(QFile::ReadGroup) && f.permission(QFile::WriteGroup))
            << f.filePath().toStdString();
        // Only regular files are counted, so folders alone cannot satisfy the count.
        files += f.isFile();
    }
    EXPECT_GT(files, 6);
}

// Skipped when there is no "firebird" system user. With --servidor, the init command leaves the
// databases to that user instead of the desk users' group.
TEST_F(SiteAccess, AServerInstallationIsTheServersAlone) {
    const passwd* server = getpwnam("firebird");
    if (!server)
        GTEST_SKIP() << "no firebird system user (the Firebird server is not installed)";
    const uid_t serverUid = server->pw_uid;
    ASSERT_EQ(init({QStringLiteral("--servidor"), QStringLiteral("dbhost/3051")}), QString());

    // The locations file holds one line, "dbhost/3051:" plus the root, ended by CRLF.
    QFile locations(root + QStringLiteral("/SERVIDORES.cfg"));
    ASSERT_TRUE(locations.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(locations.readAll()),
              QStringLiteral("dbhost/3051:") + root + QStringLiteral("\r\n"));
    // A server installation gets no lock folder for local engines.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/bloqueos")));
    for (const char* db : {"datos/general.fdb", "datos/001/zentavo.fdb", "sop/zentavo.fdb"}) {
        const QFileInfo f = info(root + QLatin1Char('/') + QLatin1String(db));
        EXPECT_EQ(f.ownerId(), serverUid) << db;
        EXPECT_FALSE(f.permission(QFile::ReadOther)) << db;
    }
    const QFileInfo datos = info(root + QStringLiteral("/datos"));
    EXPECT_EQ(datos.ownerId(), serverUid);
    EXPECT_NE(datos.groupId(), gid); // the desk users' group is not the server's

    // a desk user who types the folder itself is told to go through the server
    const QString general = root + QStringLiteral("/datos/general.fdb");
    // Direct access is refused with advice naming localhost and the root as the location to
    // choose.
    EXPECT_EQ(openAs(maria, general),
              QStringLiteral("La base de datos ") + general +
                  QStringLiteral(" es del servidor Firebird y no se abre directamente. Elija en Servidor la "
                                 "ubicación del servidor (por ejemplo localhost:") +
                  root + QStringLiteral(")."));
    // while the server itself opens it
    if (!TestDatabases::serverHost().isEmpty()) {
        FbConnection through;
        through.setParam(QStringLiteral("Database"),
                         TestDatabases::serverHost() + QLatin1Char(':') + general);
        through.setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
        through.setParam(QStringLiteral("password"), TestDatabases::sysdbaPassword());
        EXPECT_NO_THROW(through.open());
    }
}

// Each refusal told apart, with what to do about it.
TEST_F(SiteAccess, ErrorMessagesTellTheCauseAndWhatToDo) {
    // privada is mode 0755 and holds a 0600 copy made by root, so maria can see the file but not
    // read it. bloqueos-abiertos is world-writable with the sticky bit, while bloqueos-cerrados is
    // closed to everyone but root.
    QDir().mkpath(base.filePath(QStringLiteral("privada")));
    QDir().mkpath(base.filePath(QStringLiteral("bloqueos-abiertos")));
    QDir().mkpath(base.filePath(QStringLiteral("bloqueos-cerrados")));
    ::chmod(QFile::encodeName(base.filePath(QStringLiteral("privada"))).constData(), 0755);
    ::chmod(QFile::encodeName(base.filePath(QStringLiteral("bloqueos-abiertos"))).constData(), 01777);
    ::chmod(QFile::encodeName(base.filePath(QStringLiteral("bloqueos-cerrados"))).constData(), 0700);
    QTemporaryDir dbs;
    const QString privada = base.filePath(QStringLiteral("privada/general.fdb"));
    ASSERT_TRUE(QFile::copy(TestDatabases::freshGeneral(dbs), privada));
    ::chmod(QFile::encodeName(privada).constData(), 0600);
    const QString missing = base.filePath(QStringLiteral("no-existe/datos/general.fdb"));
    const QString open = base.filePath(QStringLiteral("bloqueos-abiertos"));
    const QString closed = base.filePath(QStringLiteral("bloqueos-cerrados"));

    struct Case {
        const char* name;
        DeskUser user;
        QString database, password, lockFolder, expected;
    };
    // A default DeskUser in a case means root. Each expected text is only the start of the
    // message, so the program may add more after it.
    std::vector<Case> cases{
        {"permission", maria, privada, QStringLiteral("x"), open,
         QStringLiteral("No tiene permiso para abrir el archivo ") + privada +
             QStringLiteral(
                 ". Pida al administrador que agregue su usuario al grupo tomamuestras (adduser ")},
        {"missing file",
         {},
         missing,
         QStringLiteral("x"),
         {},
         QStringLiteral("No se encontró el archivo o la ruta ") + missing},
        {"lock folder", maria, privada, QStringLiteral("x"), closed,
         QStringLiteral("El motor Firebird no puede usar su carpeta de bloqueos ") + closed +
             QStringLiteral("/ (permiso denegado). Pida al administrador que agregue su usuario al grupo "
                            "tomamuestras")},
        {"unreachable server",
         {},
         QStringLiteral("localhost/1:") + privada,
         QStringLiteral("x"),
         {},
         QStringLiteral(
             "No se encontró el servidor Interbase/Firebird. Verifique Servidor en panel de control y "
             "puerto TCP 3050.")},
    };
    // the engine of a server holds its file: another engine may not open it beside
    std::unique_ptr<FbConnection> held;
    // These two cases need a test server. A fresh database named after the pid is created there
    // and held open for the rest of the test.
    if (!TestDatabases::serverHost().isEmpty()) {
        const QString file = TestDatabases::serverDir() +
                             QStringLiteral("/retenida_%1.fdb").arg(QCoreApplication::applicationPid());
        QFile::remove(file);
        const QString remote = TestDatabases::serverHost() + QLatin1Char(':') + file;
        FbConnection::createDatabase(remote, QStringLiteral("SYSDBA"), TestDatabases::sysdbaPassword());
        held = std::make_unique<FbConnection>();
        held->setParam(QStringLiteral("Database"), remote);
        held->setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
        held->setParam(QStringLiteral("password"), TestDatabases::sysdbaPassword());
        held->open();
        // The local engine, as root, tries to open the file by path while the server engine has it
        // attached.
        cases.push_back({"held by the server",
                         {},
                         file,
                         QStringLiteral("x"),
                         open,
                         QStringLiteral("La base de datos ") + file +
                             QStringLiteral(" está abierta por otro motor Firebird")});
        // The password is wrong, and the connection goes through the server, which does check it.
        cases.push_back({"wrong password",
                         {},
                         remote,
                         QStringLiteral("no-es-la-clave"),
                         {},
                         QStringLiteral("El nombre de Usuario o la clave son incorrectas.")});
    }
    // Every case runs even after an earlier one fails, so all mismatched messages are reported
    // together.
    for (const Case& c : cases) {
        const QString said = openAs(c.user, c.database, c.password, c.lockFolder);
        EXPECT_TRUE(said.startsWith(c.expected)) << c.name << ": " << said.toStdString();
    }
    if (held) {
        // The held connection's Database is "host:path"; the text after the first colon is the
        // path, which is removed once the connection closes.
        const QString file = held->param(QStringLiteral("Database")).section(QLatin1Char(':'), 1);
        held->close();
        QFile::remove(file);
    }
}
