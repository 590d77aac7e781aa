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
#include "bench/BenchDatabase.h"
#include "bench/BenchSupport.h"
#include "bench/RawClient.h"
#include "bench/ScreenSession.h"
#include "common/ScriptedDialogs.h"
#include "data/ClientDataSet.h"
#include "data/dm.h"
#include "patients/dmter.h"

#include <QApplication>
#include <QComboBox>

#ifndef TM_BENCH_DATA_DIR
#error "TM_BENCH_DATA_DIR names the build directory's bench-data/ (set by bench/CMakeLists.txt)"
#endif

using namespace Firebird;
using namespace bench;

namespace {

constexpr int kPacket = 1000;
constexpr qint64 kCommitments = 1000000;
constexpr int kAdvisers = 100;
constexpr int kFirstAdviser = 1001;

QString dbPath() { return QStringLiteral(TM_BENCH_DATA_DIR "/compromisos_1m.fdb"); }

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
    bench::ensureDatabase(path, {QStringLiteral("CRM_COMPROMISOS"), kCommitments,
                                 QStringLiteral("commitments"), fillBlock(), [](double) {
                                     return QStringLiteral("filling %1 commitments over %2 advisers...")
                                         .arg(kCommitments)
                                         .arg(kAdvisers);
                                 }});
}

// Reads the first packet of `sql` with the raw client, every value also into
// the text the screen shows; `rows`, when given, receives each row's values
// joined by '|'. The time runs from the transaction's start to the last row read.
Cost rawPacket(IAttachment* att, const QString& sql, QStringList* rows = nullptr) {
    std::vector<QString> cells;
    return rawRead(att, sql, kPacket, [&](const RawRow& row) {
        cells.resize(row.null.size());
        for (size_t c = 0; c < cells.size(); ++c)
            cells[c] = row.shown(c);
        if (rows)
            *rows << QStringList(cells.begin(), cells.end()).join(QLatin1Char('|'));
    });
}

// The screen's first packet must hold what the raw client reads.
void compare(Tfbusccompromhc& screen, IAttachment* att) {
    QStringList raw;
    rawPacket(att, screen.sentencia(), &raw);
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
    ScreenSession session;
    Tfdmcrm crm{session.dm};
    Tfdmter ter{session.dm};
    IAttachment* att = session.signIn(path, false, true);
    Tfdm& dm = session.dm;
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
        auto* probe = new Tfbusccompromhc(dm.session);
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
                             auto* s = new Tfbusccompromhc(dm.session);
                             s->show();
                             QApplication::processEvents();
                             const Cost cost = timer.elapsed();
                             s->closeScreen();
                             settle();
                             return cost;
                         },
                         [&] { return rawPacket(att, sentencia); }));

    // another adviser chosen in "Encargado:"
    auto* screen = new Tfbusccompromhc(dm.session);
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
                  [&] { return rawPacket(att, alterna ? otraSentencia : sentencia); })) &&
        met;
    screen->closeScreen();
    settle();
    if (!session.dialogs.errors.isEmpty())
        fault(QStringLiteral("the screen reported: ") + session.dialogs.errors.join(QStringLiteral(" | ")));
    std::printf("load average %s\n", qPrintable(loadAverage()));
    return met ? 0 : 3;
}

} // namespace

int main(int argc, char** argv) {
    return benchMain<QApplication>(argc, argv, "bench_compromisos", "[PATH] [RUNS]", dbPath(), 7, run);
}
