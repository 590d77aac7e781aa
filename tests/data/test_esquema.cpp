// Schema versions and upgrades: new databases carry every step, the two kinds
// of database from before the versions end up as new ones with every row kept,
// a database from a newer program is left alone, and another program's plain
// writes keep working. The installation-wide upgrade runs through the program
// itself: backups, a second run, a newer database, and kill -9 at any moment.
#include "data/Esquema.h"
#include "data/ScriptRunner.h"
#include "tests/support/EsquemaTest.h"
#include "tests/support/Foto.h"
#include "tests/support/ProgramProcess.h"
#include "tests/support/RawConnection.h"
#include "tests/support/TestDatabases.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <iostream>
#include <thread>

namespace {

const QString kFixtures = QStringLiteral(TM_SOURCE_DIR "/tests/fixtures/");

using esquemaprueba::correr;
using esquemaprueba::estadoDe;

// Opens its own raw connection, runs one fixture script from kFixtures through ScriptRunner and
// closes the connection, so each script is applied on a fresh attachment.
void correrArchivo(const QString& base, const QString& archivo) {
    FbConnection c;
    rawdb::connect(c, base);
    ScriptRunner(c).runFile(kFixtures + archivo);
    c.close();
}

// A company database as another program of the suite kept it before the versions, with its
// own table, columns and rows.
void comoDeLaSuite(const QString& base) {
    // The three fixtures run in this order, each through correrArchivo with its own connection:
    // first the schema from before the versions, then the suite's own schema, then its rows.
    for (const char* f : {"antes_de_versiones.sql", "suite_esquema.sql", "suite_filas.sql"})
        correrArchivo(base, QLatin1String(f));
}

// A database made by this program before the versions: everything but VERSION_ESQUEMA.
void comoDelProgramaSinVersiones(const QString& base) {
    // Dropping only the version table leaves every other object of a new database in place, which
    // estadoDe then reports as conVersiones false at version 0.
    correr(base, QStringLiteral("DROP TABLE VERSION_ESQUEMA"));
}

// Runs esquema::actualizar on a connection of its own; whatever it throws, such as
// esquema::BaseMasNueva, reaches the caller.
void actualizar(const QString& base, esquema::TipoBase tipo) {
    FbConnection c;
    rawdb::connect(c, base);
    esquema::actualizar(c, tipo);
    c.close();
}

// Snapshot of one database: its rows as string lists keyed by table name, plus its metadata lines,
// so two moments can be compared with == on each member.
struct Foto {
    std::map<QString, QStringList> filas;
    QStringList metadatos;
    // Opens a raw connection and reads the rows through foto::filas and the metadata through
    // foto::metadatos from that same connection.
    static Foto de(const QString& base) {
        FbConnection c;
        rawdb::connect(c, base);
        return {foto::filas(c), foto::metadatos(c)};
    }
};

// Returns each expected entry that presentes lacks, cut to 200 characters to keep failure output
// short; order and extra entries do not matter. Example: esperadas {a, b} and presentes {b, c}
// give {a}, and an empty list means all were found.
QStringList sinCoincidir(const QStringList& esperadas, const QStringList& presentes) {
    QStringList out;
    for (const QString& e : esperadas)
        if (!presentes.contains(e))
            out << e.left(200);
    return out;
}

} // namespace

// Both kinds of new database must report versions, be current at the program's version, and hold
// one VERSION_ESQUEMA row per step stamped with the executable's version.
TEST(Esquema, NewDatabasesCarryEveryStep) {
    QTemporaryDir dir;
    for (const auto& [base, tipo] :
         {std::pair{TestDatabases::freshGeneral(dir), esquema::TipoBase::General},
          std::pair{TestDatabases::freshCompany(dir), esquema::TipoBase::Compania}}) {
        const esquema::Estado e = estadoDe(base, tipo);
        // The base path is printed so a failure shows which of the two kinds broke.
        EXPECT_TRUE(e.conVersiones && e.alDia()) << base.toStdString();
        EXPECT_EQ(e.version, esquema::versionDelPrograma(tipo));
        // Asserting a non-empty step list keeps the row comparison below from passing on two empty
        // lists.
        ASSERT_FALSE(esquema::pasos(tipo).empty());
        FbConnection c;
        rawdb::connect(c, base);
        QStringList esperadas;
        // Builds one "numero|nombre|version" string per step, e.g. step 1 named X under executable
        // version V gives "1|X|V"; QStringList equality is ordered, so the rows must come back in
        // the order pasos lists them.
        for (const esquema::Paso& p : esquema::pasos(tipo))
            esperadas
                << QStringLiteral("%1|%2|%3").arg(p.numero).arg(p.nombre, esquema::versionDelEjecutable());
        FbTransaction tx(c, FbTransaction::Mode::ReadOnly);
        EXPECT_EQ(foto::lista(tx, QStringLiteral(
                                      "SELECT VERS_PASO, VERS_NOMBRE, VERS_PROGRAMA FROM VERSION_ESQUEMA")),
                  esperadas);
        // A step name that still ends in .sql is reported as a step without a name, with its
        // resource printed.
        for (const esquema::Paso& p : esquema::pasos(tipo))
            EXPECT_FALSE(p.nombre.endsWith(QStringLiteral(".sql")))
                << "step without a name: " << p.recurso.toStdString();
    }
}

// Both kinds of database without versions: made by this program before them, and kept by
// the suite's other programs with only what they know plus their own tables and columns.
TEST(Esquema, UnversionedDatabasesEndUpAsNewOnesWithEveryRowKept) {
    QTemporaryDir dir;
    // One new company database is snapshotted once and serves as the target shape for both
    // unversioned cases.
    const QString nueva = TestDatabases::freshCompany(dir, QStringLiteral("nueva.fdb"));
    const Foto deNueva = Foto::de(nueva);
    // false prepares a base this program made before the versions, true a base kept by the suite;
    // each case gets its own file so the first pass cannot affect the second.
    for (const bool deLaSuite : {false, true}) {
        SCOPED_TRACE(deLaSuite ? "kept by the suite" : "made by this program");
        const QString base = TestDatabases::freshCompany(dir, deLaSuite ? QStringLiteral("suite.fdb")
                                                                        : QStringLiteral("programa.fdb"));
        // The conditional operator picks the preparation; both helpers return void.
        deLaSuite ? comoDeLaSuite(base) : comoDelProgramaSinVersiones(base);
        const esquema::Estado antes = estadoDe(base, esquema::TipoBase::Compania);
        EXPECT_FALSE(antes.conVersiones);
        EXPECT_EQ(antes.version, 0);
        const Foto previa = Foto::de(base);

        // After one upgrade the base must be current, and everything below compares it with the
        // new base and with its own state before.
        actualizar(base, esquema::TipoBase::Compania);
        EXPECT_TRUE(estadoDe(base, esquema::TipoBase::Compania).alDia());
        const Foto despues = Foto::de(base);

        // every object of a new database, defined alike; the suite's widened names aside
        QStringList propias = deNueva.metadatos;
        // Matching on the "columna|TERCEROS|<column>|" prefix removes each of those two columns'
        // lines whatever definition follows it.
        propias.removeIf([](const QString& m) {
            return m.startsWith(QStringLiteral("columna|TERCEROS|TERC_NOM|")) ||
                   m.startsWith(QStringLiteral("columna|TERCEROS|TERC_CONTACTO|"));
        });
        // Every remaining line of the new base must appear verbatim, so each object exists and is
        // defined identically.
        EXPECT_EQ(sinCoincidir(propias, despues.metadatos), QStringList());
        // and what the suite added, untouched (the label rows' procedure is this program's own
        // and takes the sample number)
        QStringList previas = previa.metadatos;
        previas.removeIf(
            [](const QString& m) { return m.startsWith(QStringLiteral("procedimiento|IMPR_MUESTRA|")); });
        // Every metadata line the base had before must survive, apart from the one procedure the
        // upgrade redefines.
        EXPECT_EQ(sinCoincidir(previas, despues.metadatos), QStringList());
        // Search-index tables named BUSQUEDA_ may gain rows, so only containment is checked there;
        // every other table must hold exactly the same rows in the same order. at() throws if a
        // table vanished, which fails the test.
        for (const auto& [tabla, filas] : previa.filas) {
            if (tabla.startsWith(QStringLiteral("BUSQUEDA_")))
                EXPECT_EQ(sinCoincidir(filas, despues.filas.at(tabla)), QStringList()) << tabla.toStdString();
            else
                EXPECT_EQ(despues.filas.at(tabla), filas) << tabla.toStdString();
        }

        FbConnection c;
        // Connects under the user name RECEPCION for the checks that follow.
        rawdb::connect(c, base, QStringLiteral("RECEPCION"));
        // the old names are in the search index, and the label rows carry the sample number
        EXPECT_EQ(rawdb::scalar(c, QStringLiteral("SELECT COUNT(*) FROM BUSQUEDA_TEXTOS B WHERE EXISTS "
                                                  "(SELECT 1 FROM TERCEROS T WHERE T.TERC_NOM = B.TEXTO)"))
                      .toInt(),
                  rawdb::scalar(c, QStringLiteral("SELECT COUNT(DISTINCT TERC_NOM) FROM TERCEROS "
                                                  "WHERE CHAR_LENGTH(TERC_NOM) BETWEEN 1 AND 60"))
                      .toInt());
        // The newest sample id, passed to IMPR_MUESTRA, must come back as NUMERO in the
        // procedure's first row.
        const Value muestra = rawdb::scalar(c, QStringLiteral("SELECT MAX(TOMA_ID) FROM TOMA_MUESTRA"));
        EXPECT_EQ(rawdb::scalar(
                      c, QStringLiteral("SELECT FIRST 1 NUMERO FROM IMPR_MUESTRA(%1)").arg(muestra.toInt()))
                      .toInt(),
                  muestra.toInt());
        c.close();

        // run again, it changes nothing
        actualizar(base, esquema::TipoBase::Compania);
        const Foto otraVez = Foto::de(base);
        EXPECT_EQ(otraVez.filas, despues.filas);
        EXPECT_EQ(otraVez.metadatos, despues.metadatos);
    }
}

TEST(Esquema, ADatabaseFromANewerProgramIsLeftAlone) {
    QTemporaryDir dir;
    const QString base = TestDatabases::freshCompany(dir);
    // A step number above any the program knows marks the base as written by a newer program.
    correr(base,
           QStringLiteral("INSERT INTO VERSION_ESQUEMA (VERS_PASO, VERS_NOMBRE) VALUES (999, 'futuro')"));
    // Removing step 1 leaves a gap an upgrade could fill; the snapshots compared at the end show
    // nothing is filled.
    correr(base, QStringLiteral("DELETE FROM VERSION_ESQUEMA WHERE VERS_PASO = 1"));
    const Foto antes = Foto::de(base);
    const esquema::Estado e = estadoDe(base, esquema::TipoBase::Compania);
    // The reported version is the highest step present, 999, not the count of rows.
    EXPECT_TRUE(e.masNueva());
    EXPECT_EQ(e.version, 999);
    // actualizar must throw BaseMasNueva naming version 999; returning normally records a failure.
    try {
        actualizar(base, esquema::TipoBase::Compania);
        ADD_FAILURE() << "a newer database was upgraded";
    } catch (const esquema::BaseMasNueva& err) {
        EXPECT_TRUE(err.message().contains(QStringLiteral("versión 999"))) << err.message().toStdString();
    }
    // Rows and metadata after the refused upgrade must match the snapshot taken before it.
    const Foto despues = Foto::de(base);
    EXPECT_EQ(despues.filas, antes.filas);
    EXPECT_EQ(despues.metadatos, antes.metadatos);
}

// A general database whose upgrade was killed while the engine committed the creation of
// VERSION_ESQUEMA: the table is not there, but the pages the engine gave it are, and the
// engine refuses the first index of the next table that takes its number. The upgrade goes on.
TEST(Esquema, AStepCutOffWhileItsTableWasCommittedRunsAgain) {
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("general.fdb"));
    // gzip -dc decompresses the fixture to standard output, which is redirected straight into the
    // database file.
    QProcess gzip;
    gzip.setStandardOutputFile(base);
    gzip.start(QStringLiteral("gzip"),
               {QStringLiteral("-dc"), kFixtures + QStringLiteral("general_cortada_al_confirmar.fdb.gz")});
    // Asserting stops the test if gzip is missing, fails or takes longer than 60 s, since nothing
    // below can run without the file.
    ASSERT_TRUE(gzip.waitForFinished(60000) && gzip.exitCode() == 0);
    EXPECT_FALSE(estadoDe(base, esquema::TipoBase::General).conVersiones);
    // The upgrade must complete without throwing despite the leftover pages, and leave the base
    // current.
    actualizar(base, esquema::TipoBase::General);
    EXPECT_TRUE(estadoDe(base, esquema::TipoBase::General).alDia());
}

// What the steps may hold, and how an object that is already there is found.
TEST(Esquema, StepsOnlyAddAndPassOverWhatExists) {
    // Each case gives a statement, whether ScriptRunner accepts it in a step (refusalOf empty),
    // and the comma-joined parameters of its existence lookup; an empty busca means no lookup.
    // Quoted identifiers keep their letter case without quotes, ALTER TABLE ADD asks for table and
    // column, and CREATE OR ALTER, GRANT, EXECUTE BLOCK and INSERT ask for nothing.
    const struct {
        const char* sentencia;
        bool admitida;
        const char* busca; // the names the existence look-up asks for
    } casos[] = {
        {"CREATE TABLE X (A INTEGER)", true, "X"},
        {"CREATE DESCENDING INDEX IX_A ON X (A)", true, "IX_A"},
        {"create unique asc index \"ix b\" on x (a)", true, "ix b"},
        {"CREATE SEQUENCE GEN_X", true, "GEN_X"},
        {"CREATE OR ALTER PROCEDURE P AS BEGIN END", true, ""},
        {"CREATE OR ALTER TRIGGER T FOR X AFTER INSERT AS BEGIN END", true, ""},
        {"ALTER TABLE X ADD B VARCHAR(10)", true, "X,B"},
        {"ALTER TABLE X ADD CONSTRAINT FK_X FOREIGN KEY (A) REFERENCES Y (A)", true, "FK_X"},
        {"GRANT ALL ON X TO PUBLIC", true, ""},
        {"EXECUTE BLOCK AS BEGIN END", true, ""},
        {"INSERT INTO X (A) VALUES (1)", true, ""},
        {"DROP TABLE X", false, ""},
        {"DELETE FROM X", false, ""},
        {"UPDATE X SET A = 1", false, ""},
        {"ALTER TABLE X DROP A", false, ""},
        {"ALTER TABLE X ALTER A TYPE BIGINT", false, ""},
        {"RECREATE TABLE X (A INTEGER)", false, ""},
        {"CREATE OR ALTER VIEW V AS SELECT 1 FROM X", false, ""},
        {"ALTER PROCEDURE P AS BEGIN END", false, ""},
        {"REVOKE ALL ON X FROM PUBLIC", false, ""},
    };
    for (const auto& c : casos) {
        const QString s = QString::fromUtf8(c.sentencia);
        EXPECT_EQ(ScriptRunner::refusalOf(s).isEmpty(), c.admitida) << c.sentencia;
        EXPECT_EQ(ScriptRunner::existenceLookup(s).params.join(QLatin1Char(',')), QString::fromUtf8(c.busca))
            << c.sentencia;
    }
}

// Another program's plain writes, as the suite's programs make them, after the upgrade.
TEST(Esquema, AnotherProgramsPlainWritesNeverFail) {
    QTemporaryDir dir;
    const QString base = TestDatabases::freshCompany(dir);
    // The suite-kept base is upgraded first, so the writes below hit the upgraded schema.
    comoDeLaSuite(base);
    actualizar(base, esquema::TipoBase::Compania);

    FbConnection otro;
    // A second program's connection, under user CARTERA, does the writes with nothing from this
    // program's code.
    rawdb::connect(otro, base, QStringLiteral("CARTERA"));
    // 200 characters, well past the 1 to 60 length counted in the index check of the previous
    // test.
    const QString largo = QString(200, QLatin1Char('N'));
    // The writes cover an empty name, NULL and empty contacts, overlong text, punctuation and a
    // lone quote (the SQL literal '''' is one quote), an accented name with doubled spaces,
    // updates, TOMA_ID 0, and deletes ordered children first, so 902's samples and documents go
    // before its TERCEROS row.
    const QString escrituras[] = {
        QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_CONTACTO, TERC_CUPO) VALUES ('901', "
                       "'', NULL, 1)"),
        QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_CONTACTO) VALUES ('902', '%1', '%1')")
            .arg(largo),
        QStringLiteral(
            "INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_CONTACTO) VALUES ('903', '...;,-', '''')"),
        QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_NOTA_CARTERA) VALUES ('904', "
                       "'ÁNGELA  MARÍA  ÑUSTES', 'nota')"),
        QStringLiteral("UPDATE TERCEROS SET TERC_NOM = '%1 X', TERC_CONTACTO = '' WHERE TERC_NIT = '903'")
            .arg(largo.left(190)),
        QStringLiteral("UPDATE TERCEROS SET TERC_CUPO = 2, TERC_CONTACTO = NULL WHERE TERC_NIT = '901'"),
        QStringLiteral(
            "INSERT INTO TOMA_MUESTRA (TOMA_ID, TOMA_NIT, TOMA_NOM, TOMA_EXAMEN) VALUES (0, '902', NULL, 1)"),
        QStringLiteral(
            "INSERT INTO TOMA_MUESTRA (TOMA_ID, TOMA_NIT, TOMA_NOM, TOMA_EXAMEN) VALUES (0, '904', '', 1)"),
        QStringLiteral("UPDATE TOMA_MUESTRA SET TOMA_NOM = '%1' WHERE TOMA_NIT = '904'").arg(largo.left(60)),
        QStringLiteral("INSERT INTO CARTERA_DOCUMENTOS (CADO_ID, TERC_NIT, CADO_VALOR) VALUES (9, '902', 1)"),
        QStringLiteral("DELETE FROM TOMA_MUESTRA WHERE TOMA_NIT = '902'"),
        QStringLiteral("DELETE FROM CARTERA_DOCUMENTOS WHERE CADO_ID = 9"),
        QStringLiteral("DELETE FROM TERCEROS WHERE TERC_NIT = '902'"),
    };
    // Each write runs on its own; a failure records the first 120 characters of its statement and
    // the loop goes on.
    for (const QString& sql : escrituras) {
        try {
            rawdb::exec(otro, sql);
        } catch (const std::exception& e) {
            ADD_FAILURE() << sql.left(120).toStdString() << ": " << e.what();
        }
    }
    // 901, 903 and 904 remain; 902 was deleted by the last write.
    EXPECT_EQ(rawdb::scalar(otro, QStringLiteral("SELECT COUNT(*) FROM TERCEROS WHERE TERC_NIT IN "
                                                 "('901', '903', '904')"))
                  .toInt(),
              3);

    // the same new name written by two connections at once: the second waits for the first
    // and both rows are stored, the name once in the index
    FbConnection a, b;
    rawdb::connect(a, base, QStringLiteral("CARTERA"));
    rawdb::connect(b, base, QStringLiteral("FACTURACION"));
    // ta keeps the first insert uncommitted while the second connection writes the same name.
    FbTransaction ta(a);
    FbStatement(ta, QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM) VALUES ('911', 'NOMBRE NUEVO "
                                   "COMPARTIDO')"))
        .execute();
    std::string fallaB;
    // The second insert runs on its own thread because it is expected to wait for ta; any
    // exception text is stored for the check after join.
    std::thread segunda([&] {
        try {
            rawdb::exec(
                b, QStringLiteral("INSERT INTO TERCEROS (TERC_NIT, TERC_NOM) VALUES ('912', 'NOMBRE NUEVO "
                                  "COMPARTIDO')"));
        } catch (const std::exception& e) {
            fallaB = e.what();
        }
    });
    // The 500 ms pause makes it likely the second insert is already waiting when the commit
    // happens.
    QThread::msleep(500);
    // Committing releases the waiting insert, and join then waits for it to finish.
    ta.commit();
    segunda.join();
    EXPECT_EQ(fallaB, "");
    // Both rows carry the name, yet the index holds it once.
    EXPECT_EQ(
        rawdb::scalar(otro, QStringLiteral("SELECT COUNT(*) FROM TERCEROS WHERE TERC_NOM = 'NOMBRE NUEVO "
                                           "COMPARTIDO'"))
            .toInt(),
        2);
    EXPECT_EQ(rawdb::scalar(otro, QStringLiteral("SELECT COUNT(*) FROM BUSQUEDA_TEXTOS WHERE TEXTO = 'NOMBRE "
                                                 "NUEVO COMPARTIDO'"))
                  .toInt(),
              1);
}

// ---------------------------------------------------------------------------------------
// The whole installation through the program: tomamuestras --actualizar-bases DIR.

namespace {

// Result of one program run: exit code, or -1 for an abnormal exit and -9 for a run this test
// killed; merged output; elapsed milliseconds.
struct Corrida {
    int estado = -1;
    QString salida;
    qint64 ms = 0;
};

// Runs the program with --actualizar-bases on the root. A negative matarTrasMs waits up to 10
// minutes; otherwise the run is killed if still going after that many milliseconds, e.g. 1200 ms
// when a 4000 ms run is cut at 0.3.
Corrida actualizarBases(const QString& raiz, int matarTrasMs = -1) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setProcessEnvironment(programEnvironment());
    QElapsedTimer reloj;
    reloj.start();
    p.start(QStringLiteral(TM_PROGRAM), {QStringLiteral("--actualizar-bases"), raiz});
    if (matarTrasMs >= 0) {
        if (!p.waitForFinished(matarTrasMs)) {
            p.kill(); // SIGKILL
            p.waitForFinished(30000);
            // -9 tells a killed run apart from any exit code the program returns itself.
            return {-9, QString::fromUtf8(p.readAll()), reloj.elapsed()};
        }
    } else {
        p.waitForFinished(600000);
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll()),
            reloj.elapsed()};
}

// Lists each backup as "run folder/file" under respaldos, both levels sorted by name, so lists
// from two moments compare with ==; a missing folder gives an empty list.
QStringList respaldos(const QString& raiz) {
    QStringList out;
    const QDir d(raiz + QStringLiteral("/respaldos"));
    for (const QString& corrida : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QString& f : QDir(d.filePath(corrida)).entryList(QDir::Files, QDir::Name))
            out << corrida + QLatin1Char('/') + f;
    return out;
}

// An installation from before the versions: the general database and the template made by
// this program, the company kept by the suite with rows of its own (and `pacientes` more).
QString instalacionAntigua(const QTemporaryDir& dir, int pacientes = 0) {
    // General database and template lose only their version table; the company base gets the
    // suite's fixtures.
    const QString raiz = TestDatabases::freshInstallation(dir);
    comoDelProgramaSinVersiones(raiz + QStringLiteral("/datos/general.fdb"));
    comoDelProgramaSinVersiones(raiz + QStringLiteral("/sop/zentavo.fdb"));
    const QString compania = raiz + QStringLiteral("/datos/001/zentavo.fdb");
    comoDeLaSuite(compania);
    // Adds pacientes patients in one EXECUTE BLOCK, each with a TERCEROS, a REGISTRO and a
    // TOMA_MUESTRA row; the NIT is 5000000 + I, so I = 3 gives 5000003. SET TERM lets the block's
    // inner semicolons through.
    if (pacientes > 0)
        correr(compania,
               QStringLiteral("SET TERM ^ ;\n"
                              "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N VARCHAR(20); BEGIN\n"
                              "  WHILE (I < %1) DO BEGIN\n"
                              "    N = 5000000 + I;\n"
                              "    INSERT INTO TERCEROS (TERC_NIT, TERC_NOM, TERC_CONTACTO) VALUES (:N,\n"
                              "      'PACIENTE ' || MOD(:I * 7919, 104729) || ' DE ' || MOD(:I, 97), "
                              "'CONTACTO ' || MOD(:I, 1009));\n"
                              "    INSERT INTO REGISTRO (TERC_NIT, HICL_ID) VALUES (:N, 'P' || :N);\n"
                              "    INSERT INTO TOMA_MUESTRA (TOMA_ID, TOMA_NIT, TOMA_NOM, TOMA_EXAMEN) "
                              "VALUES (0, :N, 'MUESTRA ' || MOD(:I * 31, 65537), 1);\n"
                              "    I = I + 1;\n"
                              "  END\n"
                              "END^\n"
                              "SET TERM ; ^")
                   .arg(pacientes));
    return raiz;
}

// Runs gbak -c to create destino from the backup; returns an empty string on exit code 0,
// otherwise the tool's output for the failure message.
QString restaurar(const QString& respaldo, const QString& destino) {
    QProcess gbak;
    gbak.setProcessChannelMode(QProcess::MergedChannels);
    gbak.start(QStringLiteral("gbak"),
               {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                QStringLiteral("-password"), QStringLiteral("x"), respaldo, destino});
    gbak.waitForFinished(300000);
    return gbak.exitCode() == 0 ? QString() : QString::fromLocal8Bit(gbak.readAll());
}

} // namespace

TEST(ActualizarBases, BacksUpAndUpgradesEveryDatabaseAndAgainChangesNothing) {
    QTemporaryDir dir;
    const QString raiz = instalacionAntigua(dir);
    const QString compania = raiz + QStringLiteral("/datos/001/zentavo.fdb");
    const Foto antes = Foto::de(compania);

    // The first run must exit 0 and report each database going from version 0 to its current
    // version.
    const Corrida primera = actualizarBases(raiz);
    ASSERT_EQ(primera.estado, 0) << primera.salida.toStdString();
    for (const char* linea :
         {"general: versión 0 → 1", "compañía 001: versión 0 → 2", "plantilla: versión 0 → 2"})
        EXPECT_TRUE(primera.salida.contains(QString::fromUtf8(linea))) << linea << "\n"
                                                                       << primera.salida.toStdString();
    // One backup per upgraded database: three.
    const QStringList copias = respaldos(raiz);
    ASSERT_EQ(copias.size(), 3) << copias.join(QLatin1Char(' ')).toStdString();
    // The template is checked as a company kind of database, like the company itself.
    for (const auto& [tipo, archivo] :
         {std::pair{esquema::TipoBase::General, QStringLiteral("datos/general.fdb")},
          std::pair{esquema::TipoBase::Compania, QStringLiteral("datos/001/zentavo.fdb")},
          std::pair{esquema::TipoBase::Compania, QStringLiteral("sop/zentavo.fdb")}})
        EXPECT_TRUE(estadoDe(raiz + QLatin1Char('/') + archivo, tipo).alDia()) << archivo.toStdString();

    // the company's backup restores to a sound database holding the rows it had
    const QString fbk = raiz + QStringLiteral("/respaldos/") +
                        *std::find_if(copias.begin(), copias.end(), [](const QString& c) {
                            return c.endsWith(QStringLiteral("/datos_001_zentavo.fbk"));
                        });
    const QString restaurada = dir.filePath(QStringLiteral("restaurada.fdb"));
    ASSERT_EQ(restaurar(fbk, restaurada), QString());
    QProcess gfix;
    gfix.setProcessChannelMode(QProcess::MergedChannels);
    // gfix -v -full validates the restored file; any output at all counts as a problem found.
    gfix.start(QStringLiteral("gfix"),
               {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                QStringLiteral("SYSDBA"), QStringLiteral("-password"), QStringLiteral("x"), restaurada});
    gfix.waitForFinished(120000);
    EXPECT_EQ(gfix.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(gfix.readAll()).trimmed(), QString());
    // The restored rows equal those before the upgrade, so the backup holds the base as it was
    // before any step.
    EXPECT_EQ(Foto::de(restaurada).filas, antes.filas);

    // run again: everything current, nothing backed up or changed
    const Foto actualizada = Foto::de(compania);
    // A second run must exit 0, report the company current at version 2, add no backup and change
    // no row.
    const Corrida segunda = actualizarBases(raiz);
    EXPECT_EQ(segunda.estado, 0) << segunda.salida.toStdString();
    EXPECT_TRUE(segunda.salida.contains(QStringLiteral("compañía 001: versión 2, al día")))
        << segunda.salida.toStdString();
    EXPECT_EQ(respaldos(raiz), copias);
    EXPECT_EQ(Foto::de(compania).filas, actualizada.filas);

    // a database from a newer program stops the run before anything is written anywhere
    correr(raiz + QStringLiteral("/sop/zentavo.fdb"),
           QStringLiteral("INSERT INTO VERSION_ESQUEMA (VERS_PASO, VERS_NOMBRE) VALUES (999, 'futuro')"));
    comoDelProgramaSinVersiones(raiz + QStringLiteral("/datos/general.fdb"));
    const Foto general = Foto::de(raiz + QStringLiteral("/datos/general.fdb"));
    const Corrida nueva = actualizarBases(raiz);
    EXPECT_EQ(nueva.estado, 3) << nueva.salida.toStdString();
    EXPECT_TRUE(nueva.salida.contains(QStringLiteral("plantilla: La base de datos")))
        << nueva.salida.toStdString();
    EXPECT_TRUE(nueva.salida.contains(QStringLiteral("No se actualizó ninguna base de datos.")));
    const Foto generalDespues = Foto::de(raiz + QStringLiteral("/datos/general.fdb"));
    EXPECT_EQ(generalDespues.filas, general.filas);
    EXPECT_EQ(generalDespues.metadatos, general.metadatos);
    EXPECT_EQ(respaldos(raiz), copias);
}

// kill -9 at several moments of an upgrade, then a second run: the same databases as after
// one run that was never interrupted.
TEST(ActualizarBases, KilledAtAnyMomentASecondRunEndsAsAnUninterruptedOne) {
    QTemporaryDir molde;
    // 12000 patients make the upgrade long enough for the kills below to land mid-run.
    const QString original = instalacionAntigua(molde, 12000);
    const QString compania = QStringLiteral("/datos/001/zentavo.fdb");
    // Copies only the three database files into a fresh root under molde, so every run starts from
    // the same unupgraded state with no backups.
    auto copia = [&](const QString& nombre) {
        const QString raiz = molde.filePath(nombre);
        for (const char* f : {"/datos/001", "/sop"})
            QDir().mkpath(raiz + QLatin1String(f));
        for (const char* f : {"/datos/general.fdb", "/datos/001/zentavo.fdb", "/sop/zentavo.fdb"})
            QFile::copy(original + QLatin1String(f), raiz + QLatin1String(f));
        return raiz;
    };
    const QString referencia = copia(QStringLiteral("referencia"));
    // The uninterrupted run sets both the expected company snapshot and the time the kills are
    // scaled from.
    const Corrida entera = actualizarBases(referencia);
    ASSERT_EQ(entera.estado, 0) << entera.salida.toStdString();
    const Foto esperada = Foto::de(referencia + compania);
    std::cout << "uninterrupted upgrade: " << entera.ms << " ms\n" << entera.salida.toStdString();

    int interrumpidas = 0;
    // Kills land at 10% to 90% of the uninterrupted run's duration, each on its own copy named
    // like corte-10.
    for (const double fraccion : {0.1, 0.3, 0.5, 0.7, 0.9}) {
        SCOPED_TRACE(fraccion);
        const QString raiz = copia(QStringLiteral("corte-%1").arg(int(fraccion * 100)));
        const Corrida cortada = actualizarBases(raiz, int(entera.ms * fraccion));
        // Only runs actually killed count; a run that finished before its deadline adds nothing.
        interrumpidas += cortada.estado == -9;
        // The run after the kill must finish and leave the company exactly as the uninterrupted
        // run did.
        const Corrida segunda = actualizarBases(raiz);
        ASSERT_EQ(segunda.estado, 0) << segunda.salida.toStdString();
        const Foto final = Foto::de(raiz + compania);
        EXPECT_EQ(final.filas, esperada.filas);
        EXPECT_EQ(final.metadatos, esperada.metadatos);
        // The database kind is chosen from the path: general for the general base, company for the
        // template.
        for (const char* f : {"/datos/general.fdb", "/sop/zentavo.fdb"})
            EXPECT_TRUE(estadoDe(raiz + QLatin1String(f), QLatin1String(f).contains(QLatin1String("general"))
                                                              ? esquema::TipoBase::General
                                                              : esquema::TipoBase::Compania)
                            .alDia());
    }
    // At least three of the five runs must have been killed, or the test exercised too few
    // interruptions.
    EXPECT_GE(interrumpidas, 3) << "the upgrade ended before most of the kills";
}

// The same through a Firebird server ("host/port:folder"), which checks the password.
TEST(ActualizarBases, ThroughTheServerWithItsPassword) {
    if (TestDatabases::serverHost().isEmpty())
        GTEST_SKIP() << "no Firebird server configured (TM_FB_SERVER)";
    QTemporaryDir dir;
    const QString local = instalacionAntigua(dir);
    // A folder named after the process id keeps parallel runs apart; it is removed first in case a
    // previous run left it.
    const QString raiz =
        TestDatabases::serverDir() + QStringLiteral("/actualizar-%1").arg(QCoreApplication::applicationPid());
    QDir(raiz).removeRecursively();
    for (const char* f : {"/datos/001", "/sop"})
        ASSERT_TRUE(QDir().mkpath(raiz + QLatin1String(f)));
    for (const char* f : {"/datos/general.fdb", "/datos/001/zentavo.fdb", "/sop/zentavo.fdb"})
        ASSERT_TRUE(QFile::copy(local + QLatin1String(f), raiz + QLatin1String(f)));
    // The location passed to the program is the server host, a colon, then the folder.
    const QString ubicacion = TestDatabases::serverHost() + QLatin1Char(':') + raiz;
    // Runs the program against the server with SYSDBA and the given password in ISC_USER and
    // ISC_PASSWORD; returns exit code and merged output.
    auto correrCon = [&](const QString& clave) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment env = programEnvironment();
        env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
        env.insert(QStringLiteral("ISC_PASSWORD"), clave);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TM_PROGRAM), {QStringLiteral("--actualizar-bases"), ubicacion});
        p.waitForFinished(600000);
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAll())};
    };
    // A wrong password must give exit 1, with the general database's open failure at the start of
    // the output.
    const auto [rechazo, porQue] = correrCon(QStringLiteral("no-es-la-clave"));
    EXPECT_EQ(rechazo, 1) << porQue.toStdString();
    EXPECT_TRUE(porQue.startsWith(
        QStringLiteral("general: no se pudo abrir ") + ubicacion +
        QStringLiteral("/datos/general.fdb: El nombre de Usuario o la clave son incorrectas.")))
        << porQue.toStdString();

    // With the right password the run upgrades, makes three backups, and the company opened
    // directly through the server is current.
    const auto [estado, salida] = correrCon(TestDatabases::sysdbaPassword());
    EXPECT_EQ(estado, 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("compañía 001: versión 0 → 2"))) << salida.toStdString();
    EXPECT_EQ(respaldos(raiz).size(), 3);
    FbConnection c;
    c.setParam(QStringLiteral("Database"), ubicacion + QStringLiteral("/datos/001/zentavo.fdb"));
    c.setParam(QStringLiteral("User_Name"), QStringLiteral("SYSDBA"));
    c.setParam(QStringLiteral("password"), TestDatabases::sysdbaPassword());
    c.open();
    EXPECT_TRUE(esquema::estado(c, esquema::TipoBase::Compania).alDia());
    c.close();
}
