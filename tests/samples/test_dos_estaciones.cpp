// Two workstations saving samples at once against the same server database:
// every record is stored once and every sample number is distinct.
#include "data/Esquema.h"
#include "data/FbConnection.h"
#include "data/Installation.h"
#include "data/dm.h"
#include "tests/support/TestDatabases.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

// Needs a shared server, since the point is two separate processes writing to one database.
// Without a host the test is skipped, not failed.
TEST(DosEstaciones, EveryRecordStoredOnceWithDistinctNumbers) {
    if (TestDatabases::serverHost().isEmpty())
        GTEST_SKIP() << "no Firebird server configured (TM_FB_SERVER)";
    // The process id in the file name keeps concurrent test runs from sharing a database.
    const QString file = TestDatabases::serverDir() +
                         QStringLiteral("/estaciones_%1.fdb").arg(QCoreApplication::applicationPid());
    const QString path = TestDatabases::serverHost() + QLatin1Char(':') + file;
    QFile::remove(file);
    esquema::crear(path, esquema::TipoBase::Compania, QStringLiteral("SYSDBA"),
                   TestDatabases::sysdbaPassword());
    for (const char* script : {"zentavo_seed.sql", "demo_zentavo.sql"})
        Installation::runBundledScript(path, QLatin1String(script));

    const int perStation = 500;
    QProcess a, b;
    const QStringList args{path, QStringLiteral("SYSDBA"), TestDatabases::sysdbaPassword(),
                           QString::number(perStation)};
    // Both stations start before either is waited on, so their saves overlap. Each is told to save
    // 500 samples.
    a.start(QStringLiteral(TM_ESTACION), args);
    b.start(QStringLiteral(TM_ESTACION), args);
    ASSERT_TRUE(a.waitForFinished(600000));
    ASSERT_TRUE(b.waitForFinished(600000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    QSet<QString> numbers;
    // Every non-empty stdout line counts as one reported sample number.
    int reported = 0;
    for (QProcess* p : {&a, &b})
        for (const QByteArray& line : p->readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty()) {
                numbers.insert(QString::fromLatin1(line.trimmed()));
                ++reported;
            }
    EXPECT_EQ(reported, 2 * perStation);
    // The set collapses repeats, so 1000 reported lines giving 1000 entries means no number went
    // to both stations.
    EXPECT_EQ(numbers.size(), 2 * perStation); // no number handed out twice

    // A fresh data module opens the same file to check what was actually stored: 3 demo samples
    // plus 2 × 500 gives 1003 rows and 1003 distinct ids.
    Tfdm dm;
    dm.Zentavo.setParam(QStringLiteral("Database"), path);
    dm.Zentavo.setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
    dm.Zentavo.setParam(QStringLiteral("password"), TestDatabases::sysdbaPassword());
    const qint64 demo = 3; // samples of the demo data
    EXPECT_EQ(dm.valor(QStringLiteral("select count(*) from toma_muestra")).toInt(), demo + 2 * perStation);
    EXPECT_EQ(dm.valor(QStringLiteral("select count(distinct toma_id) from toma_muestra")).toInt(),
              demo + 2 * perStation);
    // Stops at the first number not found exactly once, so a bad run reports one sample, not
    // hundreds.
    for (const QString& n : numbers)
        if (dm.valor(QStringLiteral("select count(*) from toma_muestra where toma_id = ") + n).toInt() != 1) {
            ADD_FAILURE() << "sample " << n.toStdString() << " not stored exactly once";
            break;
        }
    dm.Zentavo.close();
    QFile::remove(file);
}
