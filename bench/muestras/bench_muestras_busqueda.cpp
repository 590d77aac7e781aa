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
#include <QTemporaryDir>

#include <cstring>
#include <functional>

using namespace Firebird;
using namespace bench;
using namespace muestras_bench;

namespace {

constexpr int kPacket = 1000;

struct RawColumn {
    unsigned type, offset, nullOffset, length;
};

// One row as a program holds it while it walks the cursor.
struct RawRow {
    std::vector<QString> text;
    std::vector<qint64> number;
    std::vector<QDate> date;
    std::vector<bool> null;
    std::vector<unsigned> type;
};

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

// Prepares, opens and reads up to `rows` rows of `sql`; the time runs from
// the transaction's start to the last row read.
Cost rawRead(IAttachment* att, const QString& sql, int rows,
             const std::function<void(const RawRow&)>& each = {}) {
    RawStatus st;
    const Stopwatch timer;
    ITransaction* tx = att->startTransaction(&st, sizeof kReadTpb, kReadTpb);
    const QByteArray text = sql.toUtf8();
    IStatement* stmt = att->prepare(&st, tx, 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    std::vector<RawColumn> cols(meta->getCount(&st));
    for (unsigned i = 0; i < cols.size(); ++i)
        cols[i] = {meta->getType(&st, i) & ~1u, meta->getOffset(&st, i), meta->getNullOffset(&st, i),
                   meta->getLength(&st, i)};
    std::vector<unsigned char> buffer(meta->getMessageLength(&st));
    IResultSet* rs = stmt->openCursor(&st, tx, nullptr, nullptr, meta, 0);
    RawRow row;
    row.text.resize(cols.size());
    row.number.resize(cols.size());
    row.date.resize(cols.size());
    row.null.resize(cols.size());
    for (const RawColumn& c : cols)
        row.type.push_back(c.type);
    int n = 0;
    while (n < rows && rs->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK) {
        decode(buffer.data(), cols, row);
        if (each)
            each(row);
        ++n;
    }
    const Cost cost = timer.elapsed();
    rs->close(&st);
    stmt->free(&st);
    meta->release();
    tx->commit(&st);
    (void)n; // a search may match fewer rows than a packet
    return cost;
}

QString plan(IAttachment* att, const QString& sql) {
    RawStatus st;
    ITransaction* tx = att->startTransaction(&st, sizeof kReadTpb, kReadTpb);
    const QByteArray text = sql.toUtf8();
    IStatement* stmt = att->prepare(&st, tx, 0, text.constData(), 3, 0);
    const QString out = QString::fromUtf8(stmt->getPlan(&st, false)).trimmed();
    stmt->free(&st);
    tx->commit(&st);
    return out;
}

void settle() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

[[noreturn]] void fault(const QString& text) { throw std::logic_error(("FAULT: " + text).toStdString()); }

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
            QString expected;
            if (!raw.null[size_t(c)]) {
                if (raw.type[size_t(c)] == SQL_TYPE_DATE)
                    expected = Value(raw.date[size_t(c)]).toString();
                else if (raw.type[size_t(c)] == SQL_VARYING || raw.type[size_t(c)] == SQL_TEXT)
                    expected = raw.text[size_t(c)];
                else
                    expected = QString::number(raw.number[size_t(c)]);
            }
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

struct Line {
    QString operation;
    Pair p;
};

bool printTable(const std::vector<Line>& lines) {
    std::printf("\n%-44s | %12s | %14s | %8s | %s\n", "operation", "screen", "plain, raw", "speed-up",
                "target");
    std::printf("%s\n", std::string(44 + 3 + 12 + 3 + 14 + 3 + 8 + 3 + 22, '-').c_str());
    bool met = true;
    for (const Line& l : lines) {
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
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    Tfdm dm;
    TFdmips ips;
    dm.diraplicacion = [&] { return dir.path(); };
    dm.session.cod_usuario = Installation::adminUser();
    openAdmin(dm.Zentavo, path);
    dm.cargue_configuracion();
    IAttachment* att = dm.Zentavo.attachment();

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

    std::vector<Line> lines;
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
    FbEnvironment::prepareConfiguration();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // an empty PATH or "-" takes the default file
    const QString path = args.size() > 1 && !args[1].isEmpty() && args[1] != QStringLiteral("-")
                             ? QFileInfo(args[1]).absoluteFilePath()
                             : defaultPath();
    const int runs = args.size() > 2 ? args[2].toInt() : 7;
    if (runs < 1) {
        std::fprintf(stderr, "usage: bench_muestras_busqueda [PATH] [RUNS]\n");
        return 2;
    }
    try {
        return run(path, runs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_muestras_busqueda: %s\n", e.what());
        return 1;
    }
}
