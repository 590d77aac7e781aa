// bench_muestras_busqueda [PATH|-] [RUNS]
//
// The sample search on 1,000,000 samples: the screen (its indexed statement
// read through the data layer, first packet of 1000 rows shown) against the
// plain join of samples and exam types the list used to send, run by a
// program written straight on the Firebird client API on the same embedded
// attachment (prepare, open, read up to 1000 rows, every column into a
// QString, integer or date). Cases: opening (every sample, newest first); a
// patient's full identification; a day and a month; a common name part
// ("ana") and a full name.
//
// Before timing, every case's rows on the screen are compared value by value
// with what the plain statement gives (the same rows in the same order); a
// difference ends the run with status 1. Then one warm-up round and RUNS
// rounds (default 7), medians of elapsed and thread CPU times. Targets: the
// screen's first rows in under 100 ms, none over 300 ms.

#include "bench/BenchSupport.h"
#include "bench/RawClient.h"
#include "bench/ScreenSession.h"
#include "bench/muestras/muestras_db.h"
#include "common/ScriptedDialogs.h"
#include "data/ClientDataSet.h"
#include "data/dm.h"
#include "samples/buscmuestra.h"
#include "samples/dmips.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Firebird;
using namespace bench;
using namespace muestras_bench;

namespace {

constexpr int kPacket = 1000;

void checkNoErrors(const ScriptedDialogs& dialogs) {
    if (!dialogs.errors.isEmpty())
        fault(QStringLiteral("the screen reported: ") + dialogs.errors.join(QStringLiteral(" | ")));
}

// The screen's first packet must hold what the raw client reads.
void compareFirstPacket(Tfbuscmuestra& screen, IAttachment* att) {
    ClientDataSet& ds = *screen.CMuestras;
    int r = 0;
    rawRead(att, screen.consulta_directa(), kPacket, [&](const RawRow& raw) {
        if (r >= ds.recordCount())
            fault(QStringLiteral("the screen shows %1 rows, the plain statement more").arg(ds.recordCount()));
        for (int c = 0; c < int(raw.null.size()); ++c) {
            const Value v = ds.valueAt(r, c);
            const QString expected = raw.shown(size_t(c));
            if (v.isNull() != raw.null[size_t(c)] || v.toString() != expected)
                fault(QStringLiteral("row %1, %2: screen '%3', raw client '%4'")
                          .arg(r)
                          .arg(ds.field(c).name, v.toString(), expected));
        }
        ++r;
    });
    if (r != ds.recordCount())
        fault(
            QStringLiteral("the screen shows %1 rows, the plain statement %2").arg(ds.recordCount()).arg(r));
}

struct Result {
    QString operation;
    Pair p;
};

bool printTable(const std::vector<Result>& lines) {
    std::printf("\n%-44s | %12s | %14s | %8s | %s\n", "operation", "screen", "plain, raw", "speed-up",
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
    QRadioButton* Tfbuscmuestra::*choice;
    QString text;
    bool anywhere;
};

int run(const QString& path, int runs) {
    ensureDatabase(path);
    ScreenSession session;
    TFdmips ips;
    IAttachment* att = session.signIn(path, false, true);
    Tfdm& dm = session.dm;
    const ScriptedDialogs& dialogs = session.dialogs;

    const qint64 total = dm.valor(QStringLiteral("select count(*) from toma_muestra")).toInt();
    // a patient with few samples, the newest day and month, a full name
    const QString nit = dm.valor(QStringLiteral("select toma_nit from toma_muestra where toma_id = "
                                                "(select max(toma_id) / 2 from toma_muestra)"))
                            .toString();
    const QDate dia = dm.valor(QStringLiteral("select max(toma_fecha) from toma_muestra")).toDate();
    const QString nombre = dm.valor(QStringLiteral("select toma_nom from toma_muestra where toma_id = "
                                                   "(select max(toma_id) / 3 from toma_muestra)"))
                               .toString();
    std::printf(
        "database: %s (%lld samples)\nrounds: 1 warm-up + %d measured, medians shown\nload average: %s\n",
        qPrintable(path), total, runs, qPrintable(loadAverage()));
    const std::vector<Case> cases = {
        {QStringLiteral("opening, newest first"), nullptr, {}, true},
        {QStringLiteral("identification ") + nit, &Tfbuscmuestra::RBNumero, nit, true},
        {QStringLiteral("day ") + dia.toString(Qt::ISODate), &Tfbuscmuestra::RBFecha,
         dia.toString(Qt::ISODate), true},
        {QStringLiteral("month ") + dia.toString(QStringLiteral("yyyy-MM")), &Tfbuscmuestra::RBFecha,
         dia.toString(QStringLiteral("yyyy-MM")), true},
        {QStringLiteral("name 'ana' anywhere"), &Tfbuscmuestra::RBPaciente, QStringLiteral("ana"), true},
        {QStringLiteral("name from 'MORENO' onwards"), &Tfbuscmuestra::RBPaciente, QStringLiteral("MORENO"),
         false},
        {QStringLiteral("name ") + nombre.trimmed(), &Tfbuscmuestra::RBPaciente, nombre.trimmed(), true},
    };

    std::vector<Result> lines;
    for (const Case& c : cases) {
        // the screen as the user has it: open, criteria typed, "&Buscar"
        const auto apply = [&](Tfbuscmuestra& screen) {
            if (!c.choice)
                return;
            (screen.*c.choice)->setChecked(true);
            screen.TxBuscar->setText(c.text);
            screen.ckPosicion->setChecked(c.anywhere);
            screen.SBBuscarClick();
        };
        QString plain, indexed;
        {
            auto* probe = new Tfbuscmuestra;
            probe->show();
            apply(*probe);
            plain = probe->consulta_directa();
            indexed = probe->query();
            compareFirstPacket(*probe, att);
            std::printf("\n%s: %d rows in the first packet, identical to the plain statement's\n  plan: %s\n",
                        qPrintable(c.name), probe->CMuestras->recordCount(), qPrintable(plan(att, indexed)));
            probe->closeScreen();
        }
        settle();
        checkNoErrors(dialogs);
        auto* screen = c.choice ? new Tfbuscmuestra : nullptr;
        if (screen)
            screen->show();
        settle();
        const Pair p = measure(
            runs,
            [&] {
                const Stopwatch timer;
                if (!screen) { // opening: the screen is created and shows its first rows
                    auto* s = new Tfbuscmuestra;
                    s->show();
                    QApplication::processEvents();
                    const Cost cost = timer.elapsed();
                    s->closeScreen();
                    settle();
                    return cost;
                }
                apply(*screen);
                QApplication::processEvents();
                return timer.elapsed();
            },
            [&] { return rawRead(att, plain, kPacket); });
        if (screen)
            screen->closeScreen();
        settle();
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
