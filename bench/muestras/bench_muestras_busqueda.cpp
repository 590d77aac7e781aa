// bench_muestras_busqueda [PATH|-] [RUNS]
//
// The sample search on 1,000,000 samples: the search service (the statement
// it composes for the list, read through the list's dataset, first packet of
// 1000 rows) against the plain join of samples and exam types the list used
// to send, run by a
// program written straight on the Firebird client API on the same embedded
// attachment (prepare, open, read up to 1000 rows, every column into a
// QString, integer or date). Cases: opening (every sample, newest first); a
// patient's full identification; a day and a month; a common name part
// ("ana") and a full name.
//
// Before timing, every case's rows in the list are compared value by value
// with what the plain statement gives (the same rows in the same order); a
// difference ends the run with status 1. Then one warm-up round and RUNS
// rounds (default 7), medians of elapsed and thread CPU times. Targets: the
// list's first rows in under 100 ms, none over 300 ms.

#include "bench/BenchSupport.h"
#include "bench/RawClient.h"
#include "bench/ScreenSession.h"
#include "bench/muestras/muestras_db.h"
#include "common/ScriptedDialogs.h"
#include "data/ClientDataSet.h"
#include "data/Provider.h"
#include "data/dm.h"
#include "samples/ServicioBusquedaMuestras.h"
#include "samples/dmips.h"

#include <QApplication>

using namespace Firebird;
using namespace bench;
using namespace muestras_bench;

namespace {

constexpr int kPacket = 1000;

void checkNoErrors(const ScriptedDialogs& dialogs) {
    if (!dialogs.errors.isEmpty())
        fault(QStringLiteral("the data module reported: ") + dialogs.errors.join(QStringLiteral(" | ")));
}

// A statement of the service as the raw client sends it: '?' and its texts.
RawQuery raw(const SentenciaMuestras& s) {
    std::vector<QString> texts;
    for (const Value& v : s.valores())
        texts.push_back(v.toString());
    return {s.posicional(), texts};
}

// The list's first packet must hold what the raw client reads.
void compareFirstPacket(ClientDataSet& ds, const SentenciaMuestras& plain, IAttachment* att) {
    int r = 0;
    rawRead(att, raw(plain), kPacket, [&](const RawRow& row) {
        if (r >= ds.recordCount())
            fault(QStringLiteral("the list holds %1 rows, the plain statement more").arg(ds.recordCount()));
        for (int c = 0; c < int(row.null.size()); ++c) {
            const Value v = ds.valueAt(r, c);
            const QString expected = row.shown(size_t(c));
            if (v.isNull() != row.null[size_t(c)] || v.toString() != expected)
                fault(QStringLiteral("row %1, %2: list '%3', raw client '%4'")
                          .arg(r)
                          .arg(ds.field(c).name, v.toString(), expected));
        }
        ++r;
    });
    if (r != ds.recordCount())
        fault(QStringLiteral("the list holds %1 rows, the plain statement %2").arg(ds.recordCount()).arg(r));
}

struct Result {
    QString operation;
    Pair p;
};

bool printTable(const std::vector<Result>& lines) {
    std::printf("\n%-44s | %12s | %14s | %8s | %s\n", "operation", "service", "plain, raw", "speed-up",
                "target");
    std::printf("%s\n", std::string(44 + 3 + 12 + 3 + 14 + 3 + 8 + 3 + 22, '-').c_str());
    bool met = true;
    for (const Result& l : lines) {
        const double ms = double(l.p.ours.wall) / 1e6;
        met = met && ms < 300;
        std::printf("%-44s | %9.1f ms | %11.1f ms | %7.1fx | < 100 ms %s, < 300 %s\n",
                    qPrintable(l.operation), ms, double(l.p.raw.wall) / 1e6,
                    double(l.p.raw.wall) / double(l.p.ours.wall), ms < 100 ? "met" : "MISSED",
                    ms < 300 ? "met" : "MISSED");
    }
    std::fflush(stdout);
    return met;
}

struct Case {
    QString name;
    CriteriosMuestras criterios;
};

// The cases: opening (every sample, newest first); a patient with few samples,
// the newest day and month, a common name part, names from one onwards, a full name.
std::vector<Case> casos(Tfdm& dm) {
    const QString nit = dm.valor(QStringLiteral("select toma_nit from toma_muestra where toma_id = "
                                                "(select max(toma_id) / 2 from toma_muestra)"))
                            .toString();
    const QDate dia = dm.valor(QStringLiteral("select max(toma_fecha) from toma_muestra")).toDate();
    const QString nombre = dm.valor(QStringLiteral("select toma_nom from toma_muestra where toma_id = "
                                                   "(select max(toma_id) / 3 from toma_muestra)"))
                               .toString()
                               .trimmed();
    const QString numero = QStringLiteral("toma_nit"), fecha = QStringLiteral("toma_fecha"),
                  paciente = QStringLiteral("toma_nom");
    return {
        {QStringLiteral("opening, newest first"), {paciente, {}, true, QStringLiteral("toma_id")}},
        {QStringLiteral("identification ") + nit, {numero, nit, true, {}}},
        {QStringLiteral("day ") + dia.toString(Qt::ISODate), {fecha, dia.toString(Qt::ISODate), true, {}}},
        {QStringLiteral("month ") + dia.toString(QStringLiteral("yyyy-MM")),
         {fecha, dia.toString(QStringLiteral("yyyy-MM")), true, {}}},
        {QStringLiteral("name 'ana' anywhere"), {paciente, QStringLiteral("ana"), true, {}}},
        {QStringLiteral("name from 'MORENO' onwards"), {paciente, QStringLiteral("MORENO"), false, {}}},
        {QStringLiteral("name ") + nombre, {paciente, nombre, true, {}}},
    };
}

int run(const QString& path, int runs) {
    ensureDatabase(path);
    ScreenSession session;
    TFdmips ips{session.dm};
    IAttachment* att = session.signIn(path, false, true);
    Tfdm& dm = session.dm;
    const ScriptedDialogs& dialogs = session.dialogs;
    // the list as the search screen has it: its dataset over the sample query, wired by the data module
    QObject lista;
    auto* provider = new Provider(QStringLiteral("PMuestras"), ips.QMuestras, &lista);
    auto* ds = new ClientDataSet(QStringLiteral("CMuestras"), &lista);
    ds->setProvider(provider);
    dm.ConfigurarProviders(&lista);
    const ServicioBusquedaMuestras servicio(dm);

    const qint64 total = dm.valor(QStringLiteral("select count(*) from toma_muestra")).toInt();
    std::printf(
        "database: %s (%lld samples)\nrounds: 1 warm-up + %d measured, medians shown\nload average: %s\n",
        qPrintable(path), total, runs, qPrintable(loadAverage()));

    std::vector<Result> lines;
    for (const Case& c : casos(dm)) {
        const SentenciaMuestras plain =
            servicio.sentencia(c.criterios, ServicioBusquedaMuestras::Forma::Directa);
        // what "&Buscar" does: the statement composed from the criteria, the list opened with it
        ServicioBusquedaMuestras::abrir(*ds, servicio.sentencia(c.criterios));
        compareFirstPacket(*ds, plain, att);
        std::printf("\n%s: %d rows in the first packet, identical to the plain statement's\n  plan: %s\n",
                    qPrintable(c.name), ds->recordCount(),
                    qPrintable(plan(att, servicio.sentencia(c.criterios).posicional())));
        checkNoErrors(dialogs);
        const Pair p = measure(
            runs,
            [&] {
                const Stopwatch timer;
                ServicioBusquedaMuestras::abrir(*ds, servicio.sentencia(c.criterios));
                return timer.elapsed();
            },
            [&] { return rawRead(att, raw(plain), kPacket); });
        checkNoErrors(dialogs);
        lines.push_back({c.name, p});
        printTable({lines.back()});
    }

    std::printf("\nSummary (medians of %d rounds):", runs);
    const bool met = printTable(lines);
    std::printf("load average %s\n", qPrintable(loadAverage()));
    return met ? 0 : 3;
}

} // namespace

int main(int argc, char** argv) {
    return benchMain<QApplication>(argc, argv, "bench_muestras_busqueda", "[PATH] [RUNS]", defaultPath(), 7,
                                   run);
}
