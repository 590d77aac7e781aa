// The real program, the way people run it: made and started on its own demo
// installation, the only process with the engine on its databases. The end
// of the session (SIGTERM, SIGINT, SIGHUP) closes it in order, wherever it
// is, and the password typed at login is kept nowhere on disk.
//
// This process never opens the program's databases while it runs: it only
// looks at them once the program has ended.
#include "data/FbConnection.h"
#include "data/dm.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/TestDatabases.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
const QByteArray kClave = "Clave-Conocida-7319";

QString senal(int s) {
    switch (s) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    default:
        return QStringLiteral("SIGHUP");
    }
}

class ProgramEnd : public ::testing::Test {
protected:
    void SetUp() override {
        registry = dir.filePath(QStringLiteral("registry.ini"));
        root = dir.filePath(QStringLiteral("demo"));
        // made by the program itself, as the run script does, so that this
        // process has never had the engine on these databases
        QProcess init;
        init.setProcessEnvironment(environment());
        init.start(QStringLiteral(TM_PROGRAM), {QStringLiteral("--init-installation"), root,
                                                QStringLiteral("--grupo"), QString::number(getgid())});
        ASSERT_TRUE(init.waitForFinished(120000));
        ASSERT_EQ(init.exitCode(), 0) << init.readAllStandardError().toStdString();
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = programEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TEVANOR_REGISTRY"), registry);
        return env;
    }

    // Starts the program; with a user it logs in (as ADMIN unless told) and
    // opens the screens asked for, and false means the session did not
    // start. Without one it waits at the login dialog.
    bool start(QProcess& p, const QStringList& screens, const QString& user = QStringLiteral("admin"),
               const QString& server = {}, const QByteArray& password = kClave) {
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("TM_CLAVE"), QString::fromLatin1(password));
        p.setProcessEnvironment(env);
        QStringList args{QStringLiteral("--avisar-inicio")};
        if (!user.isEmpty())
            args << QStringLiteral("--usuario") << user << QStringLiteral("--servidor")
                 << (server.isEmpty() ? root : server) << QStringLiteral("--entrar");
        for (const QString& s : screens)
            args << QStringLiteral("--abrir") << s;
        p.start(QStringLiteral(TM_PROGRAM), args);
        if (user.isEmpty()) // the login dialog
            return p.waitForStarted(10000) && waitIdle(p);
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains("sesion_iniciada") && t.elapsed() < 60000 && p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(500);
            out += p.readAllStandardOutput();
        }
        return out.contains("sesion_iniciada") && waitIdle(p);
    }

    // Waits until the program's main thread sits in its event loop's wait
    // (poll) with nothing to do, as it does when a person's session ends: a
    // signal then cuts that wait short, which a busy program never meets.
    static bool waitIdle(QProcess& p) {
        QFile syscall(QStringLiteral("/proc/%1/syscall").arg(p.processId()));
        int polls = 0;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000 && p.state() == QProcess::Running) {
            QByteArray current;
            if (syscall.open(QIODevice::ReadOnly)) {
                current = syscall.readAll().split(' ').value(0).trimmed();
                syscall.close();
            }
            // poll and ppoll on x86-64 and arm64; an unreadable file: time alone
            const bool idle = current == "7" || current == "271" || current == "73" || current.isEmpty();
            polls = idle ? polls + 1 : 0;
            if (polls >= 10)
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    // Sends the signal and expects the program to end by itself, in order,
    // within 5 s and with status 0.
    void endWith(QProcess& program, int signal, const QString& where) {
        const std::string what = (senal(signal) + QStringLiteral(" ") + where).toStdString();
        QElapsedTimer t;
        t.start();
        ASSERT_EQ(::kill(pid_t(program.processId()), signal), 0);
        if (!program.waitForFinished(15000)) {
            program.kill();
            program.waitForFinished(5000);
            FAIL() << what << ": still running 15 s after the signal";
        }
        const qint64 ms = t.elapsed();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(program.exitCode(), 0) << what << program.readAllStandardError().toStdString();
        EXPECT_LT(ms, 5000) << what;
        RecordProperty(("end_ms_" + senal(signal) + QStringLiteral("_") + where).toStdString().c_str(),
                       int(ms));
    }

    // What the engine's validation finds wrong in a database file; empty
    // when it is clean.
    static QString validation(const QString& file) {
        QProcess gfix;
        gfix.setProcessChannelMode(QProcess::MergedChannels);
        gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"),
                                            QStringLiteral("-user"), QStringLiteral("SYSDBA"), file});
        if (!gfix.waitForFinished(120000))
            return QStringLiteral("gfix did not end");
        return QString::fromLocal8Bit(gfix.readAll()).trimmed() +
               (gfix.exitCode() != 0 ? QStringLiteral(" (status %1)").arg(gfix.exitCode()) : QString());
    }

    qint64 count(const QString& database, const QString& sql) {
        Tfdm dm;
        dm.Zentavo.setParam(QStringLiteral("Database"), database);
        dm.Zentavo.setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
        return dm.valor(sql).toInt();
    }

    QString company() const { return root + QStringLiteral("/datos/001/zentavo.fdb"); }

    QTemporaryDir dir;
    QString registry, root;
};
} // namespace

// Each signal, with the program alone on its embedded databases: every
// screen closes (what was typed is dropped), the connections detach and the
// program ends with 0 within seconds; then the databases are clean, nothing
// was logged as an error, so the engine was never shut down under a window
// that was still using it, and no attachment is left behind.
TEST_F(ProgramEnd, EachSignalEndsTheProgramAloneOnItsDatabase) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        QProcess program;
        ASSERT_TRUE(start(program, {QStringLiteral("Ftomamuest"), QStringLiteral("Fnvotercerotm")}))
            << senal(signal).toStdString() << program.readAllStandardError().toStdString();
        endWith(program, signal, QStringLiteral("sesion"));
        if (HasFatalFailure())
            return;
    }
    // the login dialog, before any company is open
    QProcess login;
    ASSERT_TRUE(start(login, {}, QString()));
    endWith(login, SIGTERM, QStringLiteral("acceso"));

    QFile log(root + QStringLiteral("/ERRORES.TXT"));
    if (log.open(QIODevice::ReadOnly)) {
        EXPECT_TRUE(log.readAll().isEmpty());
    }
    EXPECT_EQ(validation(company()), QString());
    EXPECT_EQ(validation(root + QStringLiteral("/datos/general.fdb")), QString());
    EXPECT_EQ(
        count(company(), QStringLiteral("select count(*) from mon$attachments where mon$user = 'ADMIN'")), 0);
}

// The same installation on the database server: the signal ends the program
// there too, and the server is left with no attachment of it.
TEST_F(ProgramEnd, ASignalEndsTheProgramOnTheServer) {
    const QString host = TestDatabases::serverHost();
    if (host.isEmpty())
        GTEST_SKIP() << "sin servidor Firebird";
    // SYSDBA works as a desk user of the installation
    {
        Tfdm dm;
        dm.Zentavo.setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
        dm.Zentavo.setParam(QStringLiteral("Database"), root + QStringLiteral("/datos/general.fdb"));
        dm.ejecutar(QStringLiteral("insert into usuario (usua_cod, usua_nombre, usua_admin) "
                                   "values ('SYSDBA', 'ADMINISTRADOR DEL SERVIDOR', 'S')"));
        dm.ejecutar(
            QStringLiteral("insert into compania_usuario (comp_cod, usua_cod) values ('001', 'SYSDBA')"));
        dm.Zentavo.close();
        dm.Zentavo.setParam(QStringLiteral("Database"), company());
        dm.ejecutar(QStringLiteral("insert into usuario (user_cod, sucu_id, user_camara, vend_cod) "
                                   "values ('SYSDBA', 1, 'N', 1)"));
    }
    const QString remote = TestDatabases::serverDir() +
                           QStringLiteral("/fin-%1").arg(QRandomGenerator::global()->bounded(100000, 999999));
    struct Cleanup {
        QString dir;
        ~Cleanup() { QDir(dir).removeRecursively(); }
    } cleanup{remote};
    ASSERT_TRUE(QDir().mkpath(remote + QStringLiteral("/datos/001")));
    for (const QString& d :
         {remote, remote + QStringLiteral("/datos"), remote + QStringLiteral("/datos/001")})
        QFile(d).setPermissions(QFileDevice::Permissions(0x7777));
    for (const QString& f :
         {QStringLiteral("/datos/general.fdb"), QStringLiteral("/datos/001/zentavo.fdb")}) {
        ASSERT_TRUE(QFile::copy(root + f, remote + f));
        QFile(remote + f).setPermissions(QFileDevice::Permissions(0x6666));
    }
    const QString server = host + QLatin1Char(':') + remote;

    QProcess program;
    ASSERT_TRUE(start(program, {QStringLiteral("Ftomamuest")}, QStringLiteral("sysdba"), server,
                      TestDatabases::sysdbaPassword().toLatin1()))
        << program.readAllStandardError().toStdString();
    endWith(program, SIGTERM, QStringLiteral("servidor"));

    FbConnection sysdba;
    sysdba.setParam(QStringLiteral("Database"), server + QStringLiteral("/datos/001/zentavo.fdb"));
    sysdba.setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
    sysdba.setParam(QStringLiteral("password"), TestDatabases::sysdbaPassword());
    Tfdm dm;
    sysdba.open();
    EXPECT_EQ(dm.valor(QStringLiteral("select count(*) from mon$attachments "
                                      "where mon$attachment_id <> current_connection and mon$user = 'SYSDBA' "
                                      "and mon$remote_process containing 'tomamuestras'"),
                       &sysdba)
                  .toInt(),
              0);
    sysdba.close();
}

// A login with a known password and an end by the session: the password is
// in no file of the installation, nor in the registry stand-in.
TEST_F(ProgramEnd, ThePasswordIsKeptInNoFile) {
    QProcess program;
    ASSERT_TRUE(start(program, {QStringLiteral("Ftomamuest")}))
        << program.readAllStandardError().toStdString();
    ::kill(pid_t(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(15000));
    EXPECT_FALSE(program.readAllStandardOutput().contains(kClave));
    EXPECT_FALSE(program.readAllStandardError().contains(kClave));

    QStringList files{registry};
    for (QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        files << it.next();
    ASSERT_TRUE(files.contains(root + QStringLiteral("/conexion.cfg"))); // the login got as far as writing it
    QByteArray wide;                                                     // as UTF-16 would hold it
    for (const char c : kClave)
        wide.append(c).append('\0');
    for (const QString& f : files) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains(kClave)) << f.toStdString();
        EXPECT_FALSE(bytes.contains(wide)) << f.toStdString();
    }
}
