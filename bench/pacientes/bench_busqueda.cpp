// bench_busqueda_pacientes PATH [RUNS]
//
// The patient search against a program written straight on the Firebird
// client API, on a database made by bench_make_db (a million patients). The
// opening builds the screen offscreen, as the program builds it, over the
// shared data module's attachment; the searches plan their statement with
// the search service and read it into a dataset, as the screen does, without
// widgets. The raw side runs the very statements on the same attachment and
// reads the same first 1000 rows, every column decoded into a QString,
// integer or date as a real program would. One warm-up round, then RUNS measured rounds (default 7), the two
// sides alternating which goes first; the table shows the medians of the
// elapsed times, their ratio, and the ratio of the thread's CPU times (the
// embedded engine works on the calling thread).
//
//   open, maintenance    from constructing the screen (as the main window's
//                        "&Pacientes" does) to its first rows in the grid's
//                        model, against the raw client's first packet
//   open, selection      the same as sample taking opens it (active patients only)
//   search "..."         words in any position (names: common, rare, a full
//                        name, none; an identification; a record number): the
//                        statement the list reads, planned by
//                        ServicioBusquedaTerceros and opened in a dataset of
//                        packets of 1000 rows, against the search statement
//                        itself run by the raw client with the same values
//                        bound; the first packets hold the same rows in the
//                        same order
//                        (third parties of equal value in the ordering column
//                        compared as a group). Target: first rows in under
//                        100 ms, under 300 ms at worst.
//
// Before timing, the rows of each statement are compared value by value
// between the dataset and the raw client; a difference ends the run with
// status 1, and so does any error the screen reports.

#include "bench/BenchDatabase.h"
#include "bench/BenchSupport.h"
#include "bench/RawClient.h"
#include "bench/ScreenSession.h"
#include "common/ScriptedDialogs.h"
#include "data/ClientDataSet.h"
#include "data/FbConnection.h"
#include "data/FbEnvironment.h"
#include "data/Installation.h"
#include "data/Provider.h"
#include "data/dm.h"
#include "patients/ServicioBusquedaTerceros.h"
#include "patients/dmter.h"
#include "patients/tercerostm.h"
#include "ui/DataGrid.h"
#include "ui/GridModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <firebird/Interface.h>
#include <memory>

using namespace Firebird;
using namespace bench;

namespace {

constexpr int kPacket = 1000;

// Screen against raw client; the target is the screen's first rows in time.
void printTable(const std::vector<Line>& lines) {
    bench::printTable({44, "screen", 13, 7, "target (first rows < 100 ms, worst < 300 ms)", 30,
                       [](const Line& l) {
                           return QString::fromLatin1(l.oursMs < 100   ? "< 100 ms met"
                                                      : l.oursMs < 300 ? "< 300 ms met"
                                                                       : "MISSED");
                       }},
                      lines);
}

// The screen has what the raw client reads for the same statement: its
// dataset holds the same rows (less the inactive ones in selection mode)
// and its grid shows every one of them.
void compare(Tftercerostm& s, IAttachment* att, bool activeOnly) {
    ClientDataSet* ds = s.CTerceros;
    const int estado = ds->fieldIndex(QStringLiteral("TERC_ESTADO"));
    int row = 0;
    rawRead(att, ds->commandText(), kPacket, [&](const RawRow& raw) {
        if (activeOnly && raw.text[size_t(estado)] != QLatin1String("S"))
            return;
        if (row >= ds->recordCount())
            fault(QStringLiteral("the screen has %1 rows, the raw client more").arg(ds->recordCount()));
        for (int c = 0; c < ds->fieldCount(); ++c) {
            const Value v = ds->valueAt(row, c);
            const QString expected = raw.null[size_t(c)] ? QString() : raw.text[size_t(c)];
            if (v.isNull() != raw.null[size_t(c)] || v.toString() != expected)
                fault(QStringLiteral("row %1, %2: screen '%3', raw client '%4'")
                          .arg(row)
                          .arg(ds->field(c).name, v.toString(), expected));
        }
        ++row;
    });
    if (row != ds->recordCount() || s.DBGridEh1->gridModel()->rowCount() != row || row == 0)
        fault(QStringLiteral("%1 rows from the raw client, %2 in the screen's dataset, %3 in its grid")
                  .arg(row)
                  .arg(ds->recordCount())
                  .arg(s.DBGridEh1->gridModel()->rowCount()));
}

// Rows of a packet as text, third parties with the same value in the ordering column
// (`orden`) sorted among themselves: the statement's order says nothing about them. A full
// packet loses its last group, which the packet may cut anywhere.
QStringList enOrden(const std::vector<QStringList>& filas, int orden, bool lleno) {
    QStringList out;
    size_t i = 0;
    while (i < filas.size()) {
        size_t j = i;
        while (j < filas.size() && filas[j][orden] == filas[i][orden])
            ++j;
        if (lleno && j == filas.size())
            break;
        QStringList grupo;
        for (size_t k = i; k < j; ++k)
            grupo << filas[k].join(QLatin1Char('|'));
        grupo.sort();
        out << grupo;
        i = j;
    }
    return out;
}

// rawRead with the search's values bound to the statement's `?`s (each one a
// VARCHAR the service cast it to).
template <typename Each = NoEach>
Cost rawReadBound(IAttachment* att, const QString& sql, const std::vector<Value>& values, int rows,
                  Each&& each = {}, int* got = nullptr) {
    std::vector<QString> texts;
    for (const Value& v : values)
        texts.push_back(v.toString());
    return rawRead(att, RawQuery(sql, std::move(texts)), rows, std::forward<Each>(each), got);
}

// The dataset's first packet holds what the search statement itself gives, read by the raw
// client: the same third parties in the same order.
void compareWith(ClientDataSet& ds, IAttachment* att, const SentenciaTerceros& directa, int orden) {
    std::vector<QStringList> ours, raws;
    for (int r = 0; r < std::min(ds.recordCount(), kPacket); ++r) {
        QStringList cells;
        for (int c = 0; c < ds.fieldCount(); ++c)
            cells << (ds.valueAt(r, c).isNull() ? QStringLiteral("<null>") : ds.valueAt(r, c).toString());
        ours.push_back(cells);
    }
    int got = 0;
    rawReadBound(
        att, directa.posicional(), directa.valores(), kPacket,
        [&](const RawRow& raw) {
            QStringList cells;
            for (size_t c = 0; c < raw.null.size(); ++c)
                cells << (raw.null[c] ? QStringLiteral("<null>") : raw.text[c]);
            raws.push_back(cells);
        },
        &got);
    const bool lleno = got == kPacket;
    if (int(ours.size()) != got || enOrden(ours, orden, lleno) != enOrden(raws, orden, lleno))
        fault(QStringLiteral("the search's %1 rows differ from the %2 of the search statement")
                  .arg(ours.size())
                  .arg(got));
}

class Bench {
public:
    Bench(const QString& path, int runs) : runs_(runs) { att_ = session_.signIn(path, true, false); }

    int run(const QString& path) {
        const qint64 patients = session_.dm.valor(QStringLiteral("select count(*) from terceros")).toInt();
        std::printf("database: %s (%lld third parties)\nrounds: 1 warm-up + %d measured, medians shown\n"
                    "load average: %s\n",
                    qPrintable(path), patients, runs_, qPrintable(loadAverage()));
        std::fflush(stdout);
        std::vector<Line> lines;
        QElapsedTimer total;
        total.start();

        lines.push_back(opening(true));
        printTable({lines.back()});
        lines.push_back(opening(false));
        printTable({lines.back()});
        // a full name of the register, and one that matches nobody
        const QString nombre =
            session_.dm.valor(QStringLiteral("select terc_nom from terceros where terc_nit = '7000500000'"))
                .toString()
                .simplified();
        for (const QString& words : {QStringLiteral("garcia"), QStringLiteral("garcia an"),
                                     QStringLiteral("ana"), QStringLiteral("zapata sofia ortiz"), nombre,
                                     QStringLiteral("ñu lu"), QStringLiteral("ximena")}) {
            lines.push_back(searching(CriteriosTerceros::Nombre, words));
            printTable({lines.back()});
        }
        for (const QString& words : {QStringLiteral("7000500000"), QStringLiteral("B000500000")}) {
            lines.push_back(searching(words.startsWith(QLatin1Char('B')) ? CriteriosTerceros::Historia
                                                                         : CriteriosTerceros::Identificacion,
                                      words));
            printTable({lines.back()});
        }

        std::printf("\nSummary: medians of %d rounds\n", runs_);
        printTable(lines);
        std::printf("measuring took %.0f s; load average %s\n", double(total.elapsed()) / 1000.0,
                    qPrintable(loadAverage()));
        if (!session_.dialogs.errors.isEmpty())
            fault(QStringLiteral("the screen reported: ") +
                  session_.dialogs.errors.join(QStringLiteral(" | ")));
        return 0;
    }

private:
    // Opening the search: construction to the first rows in the grid's model.
    Line opening(bool maintenance) {
        {
            Tftercerostm s(session_.dm.session, maintenance ? ModoBusquedaTerceros::Mantenimiento
                                                            : ModoBusquedaTerceros::Seleccion);
            compare(s, att_, !maintenance);
        }
        const QString sql = ServicioBusquedaTerceros(session_.dm.Zentavo).sentencia_inicial().sql;
        const Pair p = measure(
            runs_,
            [&] {
                const Stopwatch timer;
                auto s = std::make_unique<Tftercerostm>(session_.dm.session);
                const int rows = s->DBGridEh1->gridModel()->rowCount();
                const Cost cost = timer.elapsed();
                if (rows == 0)
                    fault(QStringLiteral("the screen opened without rows"));
                return cost;
            },
            [&] { return rawRead(att_, sql, kPacket); });
        return timeLine(maintenance ? QStringLiteral("open, maintenance (first 1000 rows)")
                                    : QStringLiteral("open, selection (active of 1000)"),
                        p, 1.2);
    }

    // Words in any position: the statement the list reads, planned by the search service and
    // opened in a dataset as the screen opens it, against the search statement itself, run by
    // the raw client with the same values.
    Line searching(CriteriosTerceros::Columna columna, const QString& words) {
        const CriteriosTerceros criterios{columna, words, true};
        const ServicioBusquedaTerceros servicio(session_.dm.Zentavo);
        const SentenciaTerceros directa = servicio.sentencia_busqueda(criterios);
        Provider provider(QStringLiteral("PTerceros"), ter_.QTerceros);
        ClientDataSet ds(QStringLiteral("CTerceros"));
        ds.setProvider(&provider);
        ds.packetRecords = session_.dm.registros_paquete;
        const auto buscar = [&] {
            const SentenciaTerceros s = servicio.sentencia_lista(criterios);
            ds.close();
            ds.setCommandText(s.sql);
            ds.params() = s.parametros;
            ds.open();
        };
        buscar();
        std::printf("\n\"%s\": %s\n", qPrintable(words),
                    ds.commandText() == directa.sql ? "the search statement itself"
                                                    : "through the search indexes");
        compareWith(ds, att_, directa,
                    columna == CriteriosTerceros::Nombre     ? 1
                    : columna == CriteriosTerceros::Historia ? 9
                                                             : 0);
        const Pair p = measure(
            runs_,
            [&] {
                const Stopwatch timer;
                buscar();
                return timer.elapsed();
            },
            [&] { return rawReadBound(att_, directa.posicional(), directa.valores(), kPacket); });
        return timeLine(QStringLiteral("search \"%1\" (%2 rows)").arg(words).arg(ds.recordCount()), p, 1.2);
    }

    int runs_;
    ScreenSession session_;
    Tfdmter ter_{session_.dm};
    IAttachment* att_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    prepareOffscreen();
    QApplication app(argc, argv);
    QString path;
    int runs = 0;
    if (!databaseAndRuns(app.arguments(), "bench_busqueda_pacientes", path, runs))
        return 2;
    return guarded("bench_busqueda_pacientes", [&] {
        Bench bench(path, runs);
        return bench.run(path);
    });
}
