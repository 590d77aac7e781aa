// bench_compromisos [PATH|-] [RUNS]
//
// The commitment search on 1,000,000 commitments spread over 100 advisers
// (about 10,000 each, due over four years, every priority, some fulfilled and
// annulled): the screen showing its first rows against a program written
// straight on the Firebird client API calling the same procedure on the same
// embedded attachment (prepare, open, read the first packet of 1000 rows,
// every column into a QString, number, date or time). Two cases: opening the
// screen for the user's adviser, and choosing another adviser in "Encargado:".
//
// Before timing, the screen's first packet is compared value by value with
// what the raw client reads; a difference ends the run with status 1. Then
// one warm-up round and RUNS rounds (default 7), the sides alternating which
// goes first; medians of elapsed and thread CPU time. Target: the screen
// within 1.2x of the raw client.
//
// The database is made once under the build directory's bench-data/ and kept.

#include "agenda/busccompromhc.h"
#include "agenda/dmcrm.h"
#include "bench/muestras/muestras_db.h"
#include "common/ScriptedDialogs.h"
#include "data/ClientDataSet.h"
#include "data/dm.h"
#include "patients/dmter.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

#include <cstring>
#include <functional>

using namespace Firebird;
using namespace bench;
using namespace muestras_bench;

namespace {

constexpr int kPacket = 1000;
constexpr qint64 kCommitments = 1000000;
constexpr int kAdvisers = 100;
constexpr int kFirstAdviser = 1001;

QString dbPath() { return QStringLiteral(TM_BENCH_DATA_DIR "/compromisos_1m.fdb"); }

qint64 commitments(const QString& path) {
    FbConnection conn;
    openAdmin(conn, path);
    FbTransaction tx(conn, FbTransaction::Mode::ReadOnly);
    FbStatement st(tx, QStringLiteral("select count(*) from CRM_COMPROMISOS"));
    const qint64 n = st.execute().at(0).toInt();
    tx.commit();
    return n;
}

// 100 advisers and 1,000,000 commitments of the demo third parties.
const char* fillBlock() {
    return R"(EXECUTE BLOCK AS
  DECLARE I INTEGER = 0;
  DECLARE A INTEGER = 0;
  DECLARE N INTEGER = 0;
  DECLARE NIT VARCHAR(20);
BEGIN
  WHILE (A < 100) DO
  BEGIN
    INSERT INTO CRM_ASESOR (CRAS_ID, CRAS_NOMBRE, CRAS_ACTIVO) VALUES (1001 + :A, 'ASESOR ' || (1001 + :A), 'S');
    A = A + 1;
  END
  WHILE (I < 1000000) DO
  BEGIN
    FOR SELECT TERC_NIT FROM TERCEROS ORDER BY TERC_NIT INTO :NIT DO
    BEGIN
      IF (I < 1000000) THEN
      BEGIN
        INSERT INTO CRM_COMPROMISOS (CRCO_ID, CRCO_NIT, CRCO_FECHA, CRCO_HORA, CRCO_TIPO, CRCO_OBS, CRCO_ASESOR,
                                     CRCO_CUMPLIDO, CRCO_CONTACTO, CRCO_ANULADO, CRCO_PRIORIDAD)
        VALUES (0, :NIT, DATEADD(DAY, MOD(:I * 7, 1461) - 1096, CURRENT_DATE),
                DATEADD(MINUTE, MOD(:I * 13, 600), TIME '07:00:00'), MOD(:I, 6) + 1,
                'Compromiso numero ' || :I || ' con el cliente', 1001 + MOD(:I, 100),
                IIF(MOD(:I, 10) < 3, 'S', 'N'), 0, IIF(MOD(:I, 50) = 7, 'S', 'N'),
                SUBSTRING('NMAEC' FROM MOD(:I / 100, 5) + 1 FOR 1));
        I = I + 1;
      END
    END
  END
END)";
}

void ensureDatabase(const QString& path) {
    if (QFileInfo::exists(path)) {
        const qint64 have = commitments(path);
        if (have >= kCommitments) {
            say(QStringLiteral("%1 holds %2 commitments; kept.").arg(path).arg(have));
            return;
        }
        QFile::remove(path);
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    QElapsedTimer timer;
    timer.start();
    Installation::createTemplate(part);
    Installation::runBundledScript(part, QStringLiteral("demo_zentavo.sql"));
    setForcedWrites(part, false);
    say(QStringLiteral("filling %1 commitments over %2 advisers...").arg(kCommitments).arg(kAdvisers));
    {
        FbConnection conn;
        openAdmin(conn, part);
        FbTransaction tx(conn);
        FbStatement(tx, QString::fromLatin1(fillBlock())).execute();
        tx.commit();
    }
    setForcedWrites(part, true);
    if (!QFile::rename(part, path))
        throw std::runtime_error(("Cannot rename " + part + " to " + path).toStdString());
    say(QStringLiteral("Made %1 in %2 s.").arg(path).arg(double(timer.elapsed()) / 1000.0, 0, 'f', 1));
}

// One value of the raw row, as the screen's dataset shows it.
QString rawText(const unsigned char* msg, IMessageMetadata* meta, unsigned i, RawStatus& st) {
    short null;
    std::memcpy(&null, msg + meta->getNullOffset(&st, i), sizeof null);
    if (null)
        return {};
    const unsigned char* p = msg + meta->getOffset(&st, i);
    switch (meta->getType(&st, i) & ~1u) {
    case SQL_VARYING: {
        unsigned short len;
        std::memcpy(&len, p, sizeof len);
        return QString::fromUtf8(reinterpret_cast<const char*>(p + 2), len);
    }
    case SQL_TEXT: {
        unsigned len = meta->getLength(&st, i);
        while (len > 0 && p[len - 1] == ' ')
            --len;
        return QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(len));
    }
    case SQL_LONG:
        return QString::number(*reinterpret_cast<const ISC_LONG*>(p));
    case SQL_TYPE_DATE:
        return Value(QDate::fromJulianDay(*reinterpret_cast<const ISC_DATE*>(p) + kJulianOfMjdZero))
            .toString();
    case SQL_TYPE_TIME:
        return Value(QTime::fromMSecsSinceStartOfDay(int(*reinterpret_cast<const ISC_TIME*>(p) / 10)))
            .toString();
    default:
        throw std::runtime_error("column type not handled by the bench");
    }
}

// Prepares, opens and reads the first packet of `sql`, every value into a
// QString; the time runs from the transaction's start to the last row read.
Cost rawRead(IAttachment* att, const QString& sql, QStringList* rows = nullptr) {
    RawStatus st;
    const Stopwatch timer;
    ITransaction* tx = att->startTransaction(&st, sizeof kReadTpb, kReadTpb);
    const QByteArray text = sql.toUtf8();
    IStatement* stmt = att->prepare(&st, tx, 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    const unsigned columns = meta->getCount(&st);
    std::vector<unsigned char> buffer(meta->getMessageLength(&st));
    IResultSet* rs = stmt->openCursor(&st, tx, nullptr, nullptr, meta, 0);
    std::vector<QString> row(columns);
    for (int n = 0; n < kPacket && rs->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK; ++n) {
        for (unsigned i = 0; i < columns; ++i)
            row[i] = rawText(buffer.data(), meta, i, st);
        if (rows)
            *rows << QStringList(row.begin(), row.end()).join(QLatin1Char('|'));
    }
    const Cost cost = timer.elapsed();
    rs->close(&st);
    stmt->free(&st);
    meta->release();
    tx->commit(&st);
    return cost;
}

void settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

[[noreturn]] void fault(const QString& text) { throw std::logic_error(("FAULT: " + text).toStdString()); }

// The screen's first packet must hold what the raw client reads.
void compare(Tfbusccompromhc& screen, IAttachment* att) {
    QStringList raw;
    rawRead(att, screen.sentencia(), &raw);
    const ClientDataSet& ds = *screen.CCompromisos;
    if (ds.recordCount() != raw.size())
        fault(QStringLiteral("the screen shows %1 rows, the raw client %2")
                  .arg(ds.recordCount())
                  .arg(raw.size()));
    for (int r = 0; r < ds.recordCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < ds.fieldCount(); ++c)
            cells << ds.valueAt(r, c).toString();
        if (cells.join(QLatin1Char('|')) != raw[r])
            fault(QStringLiteral("row %1: screen '%2', raw client '%3'")
                      .arg(r)
                      .arg(cells.join(QLatin1Char('|')), raw[r]));
    }
}

struct Pair {
    Cost ours, raw;
};

Pair measure(int runs, const std::function<Cost()>& ours, const std::function<Cost()>& raw) {
    std::vector<qint64> wall[2], cpu[2];
    for (int round = 0; round <= runs; ++round)
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == (round % 2 == 0);
            const Cost c = oursNow ? ours() : raw();
            if (round > 0) {
                wall[oursNow ? 0 : 1].push_back(c.wall);
                cpu[oursNow ? 0 : 1].push_back(c.cpu);
            }
        }
    return {{median(wall[0]), median(cpu[0])}, {median(wall[1]), median(cpu[1])}};
}

bool print(const QString& operation, const Pair& p) {
    const double ratio = double(p.ours.wall) / double(p.raw.wall);
    const double cpuRatio = double(p.ours.cpu) / double(p.raw.cpu);
    std::printf("%-40s | %9.1f ms | %9.1f ms | %6.2fx (cpu %5.2fx) | <= 1.2x %s\n", qPrintable(operation),
                double(p.ours.wall) / 1e6, double(p.raw.wall) / 1e6, ratio, cpuRatio,
                ratio <= 1.2 ? "met" : "MISSED");
    std::fflush(stdout);
    return ratio <= 1.2;
}

int run(const QString& path, int runs) {
    ensureDatabase(path);
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Tfdm dm;
    Tfdmcrm crm;
    Tfdmter ter;
    dm.diraplicacion = [&] { return dir.path(); };
    dm.session.cod_usuario = Installation::adminUser();
    openAdmin(dm.Zentavo, path);
    dm.cargue_configuracion();
    IAttachment* att = dm.Zentavo.attachment();
    const int asesor = kFirstAdviser + 17, otro = kFirstAdviser + 64;
    dm.session.cod_asesor = QString::number(asesor);
    std::printf(
        "database: %s (%lld commitments, %lld of adviser %d due up to today and pending)\n"
        "rounds: 1 warm-up + %d measured, medians shown\nload average: %s\n\n",
        qPrintable(path), dm.valor(QStringLiteral("select count(*) from crm_compromisos")).toInt(),
        dm.valor(
              QStringLiteral("select count(*) from busqueda_compromisos(%1, current_date, 'N')").arg(asesor))
            .toInt(),
        asesor, runs, qPrintable(loadAverage()));
    std::printf("%-40s | %12s | %12s | %22s | target\n", "operation", "screen", "raw client", "ratio");

    // opening: the screen is created and shows the first rows of the user's adviser
    QString sentencia;
    {
        auto* probe = new Tfbusccompromhc;
        probe->show();
        settle();
        compare(*probe, att);
        sentencia = probe->sentencia();
        probe->closeScreen();
        settle();
    }
    bool met = print(QStringLiteral("opening, adviser's first 1000 rows"),
                     measure(
                         runs,
                         [&] {
                             const Stopwatch timer;
                             auto* s = new Tfbusccompromhc;
                             s->show();
                             QApplication::processEvents();
                             const Cost cost = timer.elapsed();
                             s->closeScreen();
                             settle();
                             return cost;
                         },
                         [&] { return rawRead(att, sentencia); }));

    // another adviser chosen in "Encargado:"
    auto* screen = new Tfbusccompromhc;
    screen->show();
    settle();
    const QString nombre = QStringLiteral("ASESOR %1").arg(otro),
                  propio = QStringLiteral("ASESOR %1").arg(asesor);
    screen->LAsesor->setCurrentIndex(screen->LAsesor->findText(nombre));
    settle();
    compare(*screen, att);
    const QString otraSentencia = screen->sentencia();
    bool alterna = false;
    met =
        print(QStringLiteral("another adviser in \"Encargado:\""),
              measure(
                  runs,
                  [&] {
                      // back to the first adviser untimed, so every timed step is a change
                      screen->LAsesor->setCurrentIndex(screen->LAsesor->findText(alterna ? nombre : propio));
                      settle();
                      alterna = !alterna;
                      const Stopwatch timer;
                      screen->LAsesor->setCurrentIndex(screen->LAsesor->findText(alterna ? nombre : propio));
                      QApplication::processEvents();
                      return timer.elapsed();
                  },
                  [&] { return rawRead(att, alterna ? otraSentencia : sentencia); })) &&
        met;
    screen->closeScreen();
    settle();
    if (!dialogs.errors.isEmpty())
        fault(QStringLiteral("the screen reported: ") + dialogs.errors.join(QStringLiteral(" | ")));
    std::printf("load average %s\n", qPrintable(loadAverage()));
    return met ? 0 : 3;
}

} // namespace

int main(int argc, char** argv) {
    FbEnvironment::prepareConfiguration();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString path = args.size() > 1 && !args[1].isEmpty() && args[1] != QStringLiteral("-")
                             ? QFileInfo(args[1]).absoluteFilePath()
                             : dbPath();
    const int runs = args.size() > 2 ? args[2].toInt() : 7;
    if (runs < 1) {
        std::fprintf(stderr, "usage: bench_compromisos [PATH] [RUNS]\n");
        return 2;
    }
    try {
        return run(path, runs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_compromisos: %s\n", e.what());
        return 1;
    }
}
