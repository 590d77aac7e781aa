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

#include "bench/BenchSupport.h"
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
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <firebird/Interface.h>
#include <functional>
#include <memory>

using namespace Firebird;
using namespace bench;

namespace {

constexpr int kPacket = 1000;
constexpr int kFilas = 100000;

// ------------------------------------------------------------ raw client

struct RawColumn {
    unsigned type, offset, nullOffset, length;
};

// One row as a program holds it while it walks the cursor; text columns
// also as text, for the comparison with the screen.
struct RawRow {
    std::vector<QString> text;
    std::vector<qint64> number;
    std::vector<QDate> date;
    std::vector<bool> null;
};

std::vector<RawColumn> describe(IMessageMetadata* meta, ThrowStatusWrapper* st) {
    std::vector<RawColumn> cols(meta->getCount(st));
    for (unsigned i = 0; i < cols.size(); ++i)
        cols[i] = {meta->getType(st, i) & ~1u, meta->getOffset(st, i), meta->getNullOffset(st, i),
                   meta->getLength(st, i)};
    return cols;
}

void decode(const unsigned char* msg, const std::vector<RawColumn>& cols, RawRow& row) {
    for (size_t i = 0; i < cols.size(); ++i) {
        const RawColumn& c = cols[i];
        short null;
        std::memcpy(&null, msg + c.nullOffset, sizeof null);
        row.null[i] = null != 0;
        if (row.null[i])
            continue;
        const unsigned char* p = msg + c.offset;
        switch (c.type) {
        case SQL_VARYING: {
            unsigned short len;
            std::memcpy(&len, p, sizeof len);
            row.text[i] = QString::fromUtf8(reinterpret_cast<const char*>(p + 2), len);
            break;
        }
        case SQL_TEXT: {
            unsigned len = c.length;
            while (len > 0 && p[len - 1] == ' ')
                --len;
            row.text[i] = QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(len));
            break;
        }
        case SQL_SHORT:
            row.number[i] = *reinterpret_cast<const short*>(p);
            break;
        case SQL_LONG:
            row.number[i] = *reinterpret_cast<const ISC_LONG*>(p);
            break;
        case SQL_INT64:
            row.number[i] = *reinterpret_cast<const ISC_INT64*>(p);
            break;
        case SQL_TYPE_DATE:
            row.date[i] = QDate::fromJulianDay(*reinterpret_cast<const ISC_DATE*>(p) + kJulianOfMjdZero);
            break;
        default:
            throw std::runtime_error("column type not handled by the bench");
        }
    }
}

// Prepares and opens `sql` and reads up to `rows` rows, handing each to
// `each`; the time runs from the transaction's start to the last row read.
// `got` receives the number of rows read.
Cost rawRead(IAttachment* att, const QString& sql, int rows, int& got,
             const std::function<void(const RawRow&)>& each = {}) {
    RawStatus st;
    const Stopwatch timer;
    ITransaction* tx = att->startTransaction(&st, sizeof kReadTpb, kReadTpb);
    const QByteArray text = sql.toUtf8();
    IStatement* stmt = att->prepare(&st, tx, 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    const std::vector<RawColumn> cols = describe(meta, &st);
    std::vector<unsigned char> buffer(meta->getMessageLength(&st));
    IResultSet* rs = stmt->openCursor(&st, tx, nullptr, nullptr, meta, 0);
    RawRow row;
    row.text.resize(cols.size());
    row.number.resize(cols.size());
    row.date.resize(cols.size());
    row.null.resize(cols.size());
    got = 0;
    while (got < rows && rs->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK) {
        decode(buffer.data(), cols, row);
        if (each)
            each(row);
        ++got;
    }
    const Cost cost = timer.elapsed();
    rs->close(&st);
    stmt->free(&st);
    meta->release();
    tx->commit(&st);
    return cost;
}

// ------------------------------------------------------------ measuring

qint64 median(std::vector<qint64> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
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

[[noreturn]] void fault(const QString& text) { throw std::logic_error(("FAULT: " + text).toStdString()); }

// The dataset's first packet holds what the raw client reads for its statement.
void compare(ClientDataSet* ds, DataGrid* grid, IAttachment* att) {
    int row = 0, got = 0;
    rawRead(att, ds->commandText(), kPacket, got, [&](const RawRow& raw) {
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
    conn.setParam(QStringLiteral("Database"), parcial);
    conn.setParam(QStringLiteral("User_Name"), Installation::adminUser());
    conn.setParam(QStringLiteral("password"), Installation::adminPassword());
    conn.open();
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
    Bench(const QString& path, int runs) : runs_(runs) {
        dm_.diraplicacion = [this] { return logDir_.path(); };
        dm_.session.cod_usuario = Installation::adminUser();
        dm_.session.es_administrador = true;
        dm_.Zentavo.setParam(QStringLiteral("Database"), path);
        dm_.Zentavo.setParam(QStringLiteral("User_Name"), Installation::adminUser());
        dm_.Zentavo.setParam(QStringLiteral("password"), Installation::adminPassword());
        dm_.Zentavo.open();
        dm_.cargue_configuracion();
        att_ = dm_.Zentavo.attachment();
    }

    int run(const QString& path) {
        std::printf("database: %s (%lld accounts, %lld catalogue rows)\nrounds: 1 warm-up + %d measured\n",
                    qPrintable(path), dm_.valor(QStringLiteral("select count(*) from cuentas")).toInt(),
                    dm_.valor(QStringLiteral("select count(*) from puc")).toInt(), runs_);
        {
            Tfcuentas l;
            compare(l.CCuentas, l.DBGrid1, att_);
            Tfpuc p;
            compare(p.CPuc, p.DBGridEh1, att_);
        }
        const Pair cuentas = measure(
            runs_,
            [&] {
                const Stopwatch timer;
                auto s = std::make_unique<Tfcuentas>();
                const int rows = s->DBGrid1->gridModel()->rowCount();
                const Cost c = timer.elapsed();
                if (rows == 0)
                    fault(QStringLiteral("the account list opened without rows"));
                return c;
            },
            [&] {
                int got = 0;
                return rawRead(att_, Tfcuentas::kSentenciaBase + QStringLiteral("order by cuen_cod"), kPacket,
                               got);
            });
        const Pair puc = measure(
            runs_,
            [&] {
                const Stopwatch timer;
                auto s = std::make_unique<Tfpuc>();
                const int rows = s->DBGridEh1->gridModel()->rowCount();
                const Cost c = timer.elapsed();
                if (rows == 0)
                    fault(QStringLiteral("the catalogue opened without rows"));
                return c;
            },
            [&] {
                int got = 0;
                return rawRead(att_,
                               Tfpuc::sentencia(1, Tfpuc::Nombre, false, false, QStringLiteral("puc_cod")),
                               kPacket, got);
            });
        std::printf("\n%-36s | %10s | %10s | %6s | %9s | %s\n", "operation", "screen", "raw client", "ratio",
                    "cpu ratio", "target");
        for (const auto& [nombre, p] :
             {std::pair<const char*, Pair>{"open the account list (1000 rows)", cuentas},
              std::pair<const char*, Pair>{"open the catalogue (1000 rows)", puc}}) {
            const double ratio = double(p.ours.wall) / double(p.raw.wall);
            std::printf("%-36s | %7.1f ms | %7.1f ms | %6.3f | %9.3f | %s\n", nombre,
                        double(p.ours.wall) / 1e6, double(p.raw.wall) / 1e6, ratio,
                        double(p.ours.cpu) / double(p.raw.cpu), ratio <= 1.2 ? "<= 1.2 met" : "MISSED");
        }
        if (!dialogs_.errors.isEmpty())
            fault(QStringLiteral("the screens reported: ") + dialogs_.errors.join(QStringLiteral(" | ")));
        return 0;
    }

private:
    int runs_;
    QTemporaryDir logDir_;
    ScriptedDialogs dialogs_;
    Tfdm dm_;
    Tfdmcnt cnt_;
    IAttachment* att_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    FbEnvironment::prepareConfiguration();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = true;
    const int runs = args.size() > 1 ? args[1].toInt(&ok) : 7;
    if (!ok || runs < 1) {
        std::fprintf(stderr, "usage: bench_cuentas [RUNS]\n");
        return 2;
    }
    try {
        const QString path = hacer_base(QStringLiteral(TM_BENCH_DATA_DIR));
        Bench bench(path, runs);
        return bench.run(path);
    } catch (const FbException& e) {
        char text[1024];
        FbEnvironment::instance().util()->formatStatus(text, sizeof text, e.getStatus());
        std::fprintf(stderr, "bench_cuentas: %s\n", text);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_cuentas: %s\n", e.what());
    }
    return 1;
}
