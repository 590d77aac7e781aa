// The real program on an embedded demo installation: the end of the session
// (SIGTERM, SIGINT, SIGHUP) closes it in order, and the password typed at
// login is kept nowhere on disk.
#include "data/FbConnection.h"
#include "data/Installation.h"
#include "data/dm.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>

namespace {
const QByteArray kClave = "Clave-Conocida-7319";

class ProgramEnd : public ::testing::Test {
protected:
    void SetUp() override {
        registry = dir.filePath(QStringLiteral("registry.ini"));
        qputenv("TEVANOR_REGISTRY", registry.toLocal8Bit());
        root = dir.filePath(QStringLiteral("demo"));
        Installation::create(root);
    }

    // Starts the program logged in as ADMIN with the screens asked for open;
    // false when the session did not start.
    bool start(QProcess& p, const QStringList& screens) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TEVANOR_REGISTRY"), registry);
        env.insert(QStringLiteral("TM_CLAVE"), QString::fromLatin1(kClave));
        // the leak check this test process does without still runs in the program
        if (env.contains(QStringLiteral("TM_PROGRAM_LSAN_OPTIONS")))
            env.insert(QStringLiteral("LSAN_OPTIONS"), env.value(QStringLiteral("TM_PROGRAM_LSAN_OPTIONS")));
        p.setProcessEnvironment(env);
        QStringList args{QStringLiteral("--usuario"),  QStringLiteral("admin"),
                         QStringLiteral("--servidor"), root,
                         QStringLiteral("--entrar"),   QStringLiteral("--avisar-inicio")};
        for (const QString& s : screens)
            args << QStringLiteral("--abrir") << s;
        p.start(QStringLiteral(TM_PROGRAM), args);
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains("sesion_iniciada") && t.elapsed() < 60000 && p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(500);
            out += p.readAllStandardOutput();
        }
        return out.contains("sesion_iniciada");
    }

    qint64 count(const QString& sql) {
        Tfdm dm;
        dm.Zentavo.setParam(QStringLiteral("Database"), root + QStringLiteral("/datos/001/zentavo.fdb"));
        dm.Zentavo.setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
        return dm.valor(sql).toInt();
    }

    QTemporaryDir dir;
    QString registry, root;
};
} // namespace

// Each signal: every screen closes (a half-typed sample and patient are
// dropped), the connections detach, the exit status is 0, within seconds;
// nothing is logged as an error, so the engine was never shut down under a
// window that was still using it.
TEST_F(ProgramEnd, EachSignalEndsTheProgramInOrder) {
    const qint64 samples = count(QStringLiteral("select count(*) from toma_muestra"));
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        QProcess program;
        ASSERT_TRUE(start(program, {QStringLiteral("Ftomamuest"), QStringLiteral("Fnvotercerotm")}))
            << signal << program.readAllStandardError().toStdString();
        QElapsedTimer t;
        t.start();
        ASSERT_EQ(::kill(pid_t(program.processId()), signal), 0);
        ASSERT_TRUE(program.waitForFinished(15000)) << signal;
        const qint64 ms = t.elapsed();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << signal;
        EXPECT_EQ(program.exitCode(), 0) << signal << program.readAllStandardError().toStdString();
        EXPECT_LT(ms, 5000) << signal;
        RecordProperty(("end_ms_signal_" + std::to_string(signal)).c_str(), int(ms));
    }
    QFile log(root + QStringLiteral("/ERRORES.TXT"));
    if (log.open(QIODevice::ReadOnly)) {
        EXPECT_TRUE(log.readAll().isEmpty());
    }
    // nothing half typed was stored, no attachment of the program's user is
    // left, and another process opens the database
    EXPECT_EQ(count(QStringLiteral("select count(*) from toma_muestra")), samples);
    EXPECT_EQ(count(QStringLiteral("select count(*) from mon$attachments where mon$user = 'ADMIN'")), 0);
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
