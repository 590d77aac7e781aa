// A new installation folder: databases from the scripts, demo users in both
// databases, configuration files, and the registry stand-in pointing at it.
#include "common/Registry.h"
#include "data/FbConnection.h"
#include "data/Installation.h"
#include "data/dm.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/TestDatabases.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// An unreadable file yields an empty string, so a missing file fails the startsWith check instead
// of throwing.
QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

TEST(Installation, CreatesAWorkingInstallationOnceAndPointsTheRegistryAtIt) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("registry.ini"));
    // Points Registry at an ini file inside the temporary folder, so the test reads what the
    // installation wrote there.
    qputenv("TEVANOR_REGISTRY", ini.toLocal8Bit());
    const QString root = dir.filePath(QStringLiteral("lab"));

    // through the program itself, as scripts/run does
    QProcess program;
    program.setProcessEnvironment(programEnvironment());
    // --grupo receives this process's numeric group id.
    program.start(QStringLiteral(TM_PROGRAM), {QStringLiteral("--init-installation"), root,
                                               QStringLiteral("--grupo"), QString::number(getgid())});
    // Waits up to five minutes for the installation to finish.
    ASSERT_TRUE(program.waitForFinished(300000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();

    for (const char* file : {"SERVIDORES.cfg", "impresoras.cfg", "sop/zentavo.fdb", "datos/general.fdb",
                             "datos/001/zentavo.fdb"})
        EXPECT_TRUE(QFileInfo::exists(root + QLatin1Char('/') + QLatin1String(file))) << file;
    // SERVIDORES.cfg must begin with the installation root followed by a CRLF line end.
    EXPECT_TRUE(readAll(root + QStringLiteral("/SERVIDORES.cfg")).startsWith(root + QStringLiteral("\r\n")));

    Registry registry;
    EXPECT_EQ(registry.value(QStringLiteral("Directorio")), root);
    // Company 001 matches the datos/001 folder checked above.
    EXPECT_EQ(registry.value(QStringLiteral("Compania")), QStringLiteral("001"));

    // the demo users can work: general profile, company link and company profile
    Tfdm dm;
    dm.ConGeneral.setParam(QStringLiteral("Database"), root + QStringLiteral("/datos/general.fdb"));
    dm.ConGeneral.setParam(QStringLiteral("User_Name"), QStringLiteral("RECEPCION"));
    dm.ConGeneral.open();
    dm.Zentavo.setParam(QStringLiteral("Database"), root + QStringLiteral("/datos/001/zentavo.fdb"));
    dm.Zentavo.setParam(QStringLiteral("User_Name"), QStringLiteral("RECEPCION"));
    dm.Zentavo.open();
    EXPECT_EQ(
        dm.valor(QStringLiteral("select usua_admin from usuario where usua_cod = 'ADMIN'"), &dm.ConGeneral)
            .toString(),
        QStringLiteral("S"));
    EXPECT_EQ(dm.valor(QStringLiteral("select usua_admin from usuario where usua_cod = 'RECEPCION'"),
                       &dm.ConGeneral)
                  .toString(),
              QStringLiteral("N"));
    // Both demo users, ADMIN and RECEPCION, are expected to be linked to company 001.
    EXPECT_EQ(dm.valor(QStringLiteral("select count(*) from compania_usuario where comp_cod = '001'"),
                       &dm.ConGeneral)
                  .toInt(),
              2);
    // Without a connection argument, valor uses dm's default connection, so this and the next
    // reads check the company database.
    EXPECT_EQ(
        dm.valor(QStringLiteral("select count(*) from usuario where user_cod in ('ADMIN', 'RECEPCION')"))
            .toInt(),
        2);
    EXPECT_GT(dm.valor(QStringLiteral("select count(*) from terceros")).toInt(), 0);
    EXPECT_GT(dm.valor(QStringLiteral("select count(*) from tipo_examen")).toInt(), 0);
    EXPECT_GT(dm.valor(QStringLiteral("select count(*) from crm_asesor")).toInt(), 0);
    // the template carries the seed (settings, the sample label format) but no demo patients
    FbConnection templ;
    templ.setParam(QStringLiteral("Database"), root + QStringLiteral("/sop/zentavo.fdb"));
    templ.setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
    // The template holds fewer terceros than the company database, so the demo patients live only
    // in the company.
    EXPECT_LT(dm.valor(QStringLiteral("select count(*) from terceros"), &templ).toInt(),
              dm.valor(QStringLiteral("select count(*) from terceros")).toInt());
    // The template must carry exactly one formatos row with these keys, the sample label format
    // the comment above mentions.
    EXPECT_EQ(
        dm.valor(QStringLiteral("select count(*) from formatos where tido_cod = 99 and pref_pre = '0000'"),
                 &templ)
            .toInt(),
        1);
    EXPECT_GT(dm.valor(QStringLiteral("select count(*) from configuracion"), &templ).toInt(), 10);
    templ.close();
    dm.Zentavo.close();
    dm.ConGeneral.close();

    // a second run refuses and leaves everything as it was
    const qint64 size = QFileInfo(root + QStringLiteral("/datos/general.fdb")).size();
    // The second field of the options carries the group id, as --grupo does for the program.
    EXPECT_THROW(Installation::create(root, {{}, QString::number(getgid())}), std::runtime_error);
    EXPECT_EQ(QFileInfo(root + QStringLiteral("/datos/general.fdb")).size(), size);
    qunsetenv("TEVANOR_REGISTRY");
}

// A registry that cannot be written is a failed installation, told as one.
TEST(Installation, ARegistryThatCannotBeWrittenFailsTheInstallation) {
    QTemporaryDir dir;
    // a plain file where the registry's folder should be
    QFile estorbo(dir.filePath(QStringLiteral("archivo")));
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    qputenv("TEVANOR_REGISTRY", dir.filePath(QStringLiteral("archivo/registro.ini")).toLocal8Bit());
    try {
        Installation::create(dir.filePath(QStringLiteral("instalacion")), {{}, QString::number(getgid())});
        ADD_FAILURE() << "the installation reported success";
    } catch (const std::runtime_error& e) {
        // Only the message prefix is compared, because the registry path follows it.
        EXPECT_TRUE(QString::fromStdString(e.what()).startsWith(
            QStringLiteral("No se pudo guardar la ubicación de la instalación en ")))
            << e.what();
    }
    qunsetenv("TEVANOR_REGISTRY");
}

TEST(Registry, MissingKeyReadsEmpty) {
    QTemporaryDir dir;
    qputenv("TEVANOR_REGISTRY", dir.filePath(QStringLiteral("none.ini")).toLocal8Bit());
    Registry registry;
    // A registry file that does not exist reports no key and reads every value as empty.
    EXPECT_FALSE(registry.keyExists());
    EXPECT_EQ(registry.value(QStringLiteral("Directorio")), QString());
    qunsetenv("TEVANOR_REGISTRY");
}

// A saved print job that is not one: a Spanish message and a failing exit, no window left open.
TEST(Installation, PreviewOfABrokenSnapshotSaysWhy) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rotulos.ndr"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("esto no es un reporte");
    f.close();
    QProcess program;
    program.setProcessEnvironment(programEnvironment());
    program.start(QStringLiteral(TM_PROGRAM), {QStringLiteral("--vista-preliminar"), file});
    // Waits up to a minute; the program must fail on its own rather than wait with a window open.
    ASSERT_TRUE(program.waitForFinished(60000));
    // Exit code 1 and a stderr message are the only outputs checked.
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(program.readAllStandardError())
                    .contains(QStringLiteral("no es un reporte guardado")));
}
