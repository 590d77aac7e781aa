// bench_cuentas [RUNS]
//
// The account list and the account catalogue on 100 000 rows each, against a
// program written straight on the Firebird client API running the same
// statement on the same attachment and reading the same first 1000 rows,
// every column decoded into a QString, integer or date. The database,
// build/bench-data/cuentas_100k.fdb, is made once: a company from the bundled
// scripts with the demo data, then 100 000 accounts and 100 000 catalogue rows
// of the company's catalogue type. One warm-up round, then RUNS measured
// rounds (default 7), the sides alternating which goes first; medians of the
// elapsed times, their ratio, and the ratio of thread CPU times.
//
//   open the account list   constructing Tfcuentas (maintenance) to its first
//                           rows in the grid's model
//   open the catalogue      constructing Tfpuc to its first rows in the grid's model
//
// Target: each within 1.2x of the raw client. Before timing, the first packet
// of each screen is compared value by value with the raw client's.

#include "bench/BenchDatabase.h"
#include "bench/BenchSupport.h"
#include "bench/RawClient.h"
#include "bench/ScreenSession.h"
#include "common/ScriptedDialogs.h"
#include "data/ClientDataSet.h"
#include "data/FbConnection.h"
#include "data/FbEnvironment.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/Installation.h"
#include "data/dm.h"
#include "masters/cuentas.h"
#include "masters/dmcnt.h"
#include "masters/puc.h"
#include "ui/DataGrid.h"
#include "ui/GridModel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <firebird/Interface.h>
#include <memory>

using namespace Firebird;
using namespace bench;

namespace {

constexpr int kPacket = 1000;
constexpr int kFilas = 100000;

// The dataset's first packet holds what the raw client reads for its statement.
void compare(ClientDataSet* ds, DataGrid* grid, IAttachment* att) {
    int row = 0;
    rawRead(att, ds->commandText(), kPacket, [&](const RawRow& raw) {
        for (int c = 0; c < ds->fieldCount() && row < ds->recordCount(); ++c) {
            const Value v = ds->valueAt(row, c);
            if (v.isNull() != raw.null[size_t(c)] ||
                (raw.text[size_t(c)].size() && v.toString() != raw.text[size_t(c)]))
                fault(
                    QStringLiteral("%1 row %2, %3 differs").arg(ds->name()).arg(row).arg(ds->field(c).name));
        }
        ++row;
    });
    if (row != ds->recordCount() || grid->gridModel()->rowCount() != row || row == 0)
        fault(QStringLiteral("%1: %2 rows from the raw client, %3 in the dataset, %4 in the grid")
                  .arg(ds->name())
                  .arg(row)
                  .arg(ds->recordCount())
                  .arg(grid->gridModel()->rowCount()));
}

QString hacer_base(const QString& dir) {
    const QString path = dir + QStringLiteral("/cuentas_100k.fdb");
    if (QFileInfo::exists(path))
        return path;
    QDir().mkpath(dir);
    const QString parcial = path + QStringLiteral(".part");
    QFile::remove(parcial);
    Installation::createTemplate(parcial);
    Installation::runBundledScript(parcial, QStringLiteral("demo_zentavo.sql"));
    FbConnection conn(QStringLiteral("bench"));
    openAdmin(conn, parcial);
    const QString bloque =
        QStringLiteral(
            "execute block as declare i integer = 0; begin "
            "while (i < %1) do begin "
            "insert into cuentas (cuen_cod, cuen_nom, cuen_tercero, cuen_centro, cuen_retencion, cuen_tipo, "
            "cuen_basemin, cuen_porc, cuen_ajusdb) values ('9' || lpad(:i, 9, '0'), 'CUENTA DE PRUEBA ' || "
            ":i, "
            "iif(mod(:i, 3) = 0, 'S', 'N'), 'N', iif(mod(:i, 7) = 0, 'S', 'N'), 'N', 0, 0, 'S'); "
            "insert into puc (tipu_cod, puc_cod, puc_nom, puc_terc, puc_reten, puc_ajdb) values "
            "(1, '9' || lpad(:i, 9, '0'), 'CUENTA DEL CATALOGO ' || :i, iif(mod(:i, 3) = 0, 'S', 'N'), 'N', "
            "'S'); "
            "i = i + 1; end end")
            .arg(kFilas);
    {
        FbTransaction tx(conn);
        FbStatement st(tx, bloque);
        st.execute();
        tx.commit();
    }
    conn.close();
    QFile::rename(parcial, path);
    return path;
}

class Bench {
public:
    Bench(const QString& path, int runs) : runs_(runs) { att_ = session_.signIn(path, true, true); }

    int run(const QString& path) {
        std::printf("database: %s (%lld accounts, %lld catalogue rows)\nrounds: 1 warm-up + %d measured\n",
                    qPrintable(path),
                    session_.dm.valor(QStringLiteral("select count(*) from cuentas")).toInt(),
                    session_.dm.valor(QStringLiteral("select count(*) from puc")).toInt(), runs_);
        {
            Tfcuentas l(session_.dm.session);
            compare(l.CCuentas, l.DBGrid1, att_);
            Tfpuc p(session_.dm.session);
            compare(p.CPuc, p.DBGridEh1, att_);
        }
        const Pair cuentas = measure(
            runs_,
            [&] {
                const Stopwatch timer;
                auto s = std::make_unique<Tfcuentas>(session_.dm.session);
                const int rows = s->DBGrid1->gridModel()->rowCount();
                const Cost c = timer.elapsed();
                if (rows == 0)
                    fault(QStringLiteral("the account list opened without rows"));
                return c;
            },
            [&] { return rawRead(att_, Tfdmcnt::kCuentas, kPacket); });
        const Pair puc = measure(
            runs_,
            [&] {
                const Stopwatch timer;
                auto s = std::make_unique<Tfpuc>(session_.dm.session);
                const int rows = s->DBGridEh1->gridModel()->rowCount();
                const Cost c = timer.elapsed();
                if (rows == 0)
                    fault(QStringLiteral("the catalogue opened without rows"));
                return c;
            },
            [&] {
                return rawRead(
                    att_, Tfdmcnt::sentencia_puc(1, Tfdmcnt::Nombre, false, false, QStringLiteral("puc_cod")),
                    kPacket);
            });
        printTable(
            {36, "screen", 10, 6, "target", 0,
             [](const Line& l) { return QString::fromLatin1(l.ratio <= 1.2 ? "<= 1.2 met" : "MISSED"); }},
            {timeLine(QStringLiteral("open the account list (1000 rows)"), cuentas, 1.2),
             timeLine(QStringLiteral("open the catalogue (1000 rows)"), puc, 1.2)});
        if (!session_.dialogs.errors.isEmpty())
            fault(QStringLiteral("the screens reported: ") +
                  session_.dialogs.errors.join(QStringLiteral(" | ")));
        return 0;
    }

private:
    int runs_;
    ScreenSession session_;
    Tfdmcnt cnt_{session_.dm};
    IAttachment* att_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    prepareOffscreen();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = true;
    const int runs = args.size() > 1 ? args[1].toInt(&ok) : 7;
    if (!ok || runs < 1) {
        std::fprintf(stderr, "usage: bench_cuentas [RUNS]\n");
        return 2;
    }
    return guarded("bench_cuentas", [&] {
        const QString path = hacer_base(QStringLiteral(TM_BENCH_DATA_DIR));
        Bench bench(path, runs);
        return bench.run(path);
    });
}
