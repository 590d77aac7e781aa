// bench_dataset PATH [RUNS]
//
// Puts the data layer (query object, provider, client dataset) side by side
// with a program written straight against the Firebird client API, on a
// database made by bench_make_db. Both sides run on the same attachment,
// interleaved, one warm-up round and then RUNS measured rounds (default 7);
// the table shows the medians of the elapsed times and their ratio, and the
// ratio of the thread's CPU times beside it: the embedded engine works on the
// calling thread, so that one shows the cost of the work itself when other
// programs load the machine.
//
//   first packet     open the patient search and read its first 1000 rows
//   fetch 100000     read the first 100000 rows of the same search
//   insert 10000     store 10000 new third parties in one transaction
//   memory per row   heap bytes the dataset keeps per fetched row, and the
//                    process's resident growth per row, against the row's data
//
// The raw side does the work a real program does with the rows: every column
// is read out of the message buffer into a QString, integer or date. Before
// timing, the first packet is compared value by value between the two sides,
// and so is the size of the data of the 100000 rows; a difference is a fault
// and ends the run with status 1.

#include "bench/BenchDatabase.h"
#include "bench/BenchSupport.h"
#include "bench/RawClient.h"
#include "data/ClientDataSet.h"
#include "data/FbConnection.h"
#include "data/FbEnvironment.h"
#include "data/FbStatement.h"
#include "data/FbTransaction.h"
#include "data/Installation.h"
#include "data/Provider.h"
#include "data/QueryObject.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <firebird/Interface.h>
#include <functional>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

using namespace Firebird;
using namespace bench;

namespace {

const QString kSearch = QStringLiteral(
    "select T.TERC_NIT, TERC_NOM, TERC_CONTACTO, TERC_TEL, TERC_CIU, TERC_CLIE, TERC_PROV, TERC_EMPL, "
    "TERC_ESTADO, HICL_ID from terceros T left OUTER JOIN REGISTRO R ON (R.terc_nit = T.terc_nit)order by "
    "terc_nom");

// The columns the insert round fills, in the order of the raw statement.
const char* const kInsertColumns[] = {"TERC_NIT", "TERC_TIPOID", "TERC_NOM",  "TERC_TEL",
                                      "CIUD_COD", "TERC_CIU",    "TERC_ANIV", "TERC_ESTADO"};
constexpr unsigned kInsertCount = sizeof kInsertColumns / sizeof kInsertColumns[0];
constexpr unsigned kAnivColumn = 6;
// Characters of the text columns above (0 for the date).
constexpr unsigned kInsertChars[kInsertCount] = {20, 1, 60, 40, 5, 40, 0, 1};

constexpr int kPacket = 1000;
constexpr int kFetchRows = 100000;
constexpr int kInserts = 10000;
// Identifications of the inserted rows: 10 digits starting with 8; the
// generated third parties start with 7.
constexpr qint64 kInsertBase = 8000000000;
const QString kInsertedRange = QStringLiteral("TERC_NIT between '8000000000' and '8999999999'");

constexpr unsigned kUtf8 = 4;

// ------------------------------------------------------------ raw reading

// Opens the search on the raw API and reads up to `rows` rows through
// decode(), handing each row to `each`. Returns the time from the
// transaction's start to the last row read; closing is not timed.
template <typename Each> Cost rawRead(IAttachment* att, int rows, Each each) {
    int n = 0;
    const Cost cost = bench::rawRead(att, kSearch, rows, each, &n);
    if (n != rows)
        throw std::runtime_error(
            QStringLiteral("The search gave %1 rows, %2 wanted").arg(n).arg(rows).toStdString());
    return cost;
}

// ------------------------------------------------------------ dataset reading

struct Search {
    explicit Search(FbConnection& conn)
        : query(QStringLiteral("QTerceros"), conn), provider(QStringLiteral("PTerceros"), query),
          ds(QStringLiteral("CTerceros")) {
        ds.setProvider(&provider);
        ds.setCommandText(kSearch);
        ds.packetRecords = kPacket;
    }
    QueryObject query;
    Provider provider;
    ClientDataSet ds;
};

// Opens the search and fetches packets until `rows` rows are in; returns the
// time taken. The dataset stays open for the caller to look at.
Cost datasetRead(ClientDataSet& ds, int rows) {
    const Stopwatch timer;
    ds.open();
    while (ds.recordCount() < rows && !ds.allFetched())
        ds.fetchPacket();
    const Cost cost = timer.elapsed();
    if (ds.recordCount() < rows)
        throw std::runtime_error(QStringLiteral("The dataset got %1 rows, %2 wanted")
                                     .arg(ds.recordCount())
                                     .arg(rows)
                                     .toStdString());
    return cost;
}

// Bytes of a value as the database delivers it, by the same rule as RawRow.
size_t valueBytes(const Value& v) {
    switch (v.type()) {
    case ValueType::Null:
        return 0;
    case ValueType::Text:
        return size_t(v.toString().toUtf8().size());
    case ValueType::Date:
    case ValueType::Time:
        return 4;
    case ValueType::Blob:
        return size_t(v.toBytes().size());
    default:
        return 8;
    }
}

// ------------------------------------------------------------ inserts

struct NewThirdParty {
    QString values[kInsertCount];
    QDate aniv;
};

std::vector<NewThirdParty> newThirdParties(qint64 base, int count) {
    static const char* const names[] = {"ANA",  "ANDRES",  "CAMILO", "CAROLINA", "DANIEL", "DIANA", "FELIPE",
                                        "JUAN", "JULIANA", "LAURA",  "LUIS",     "MARIA",  "PEDRO", "SOFIA"};
    static const char* const surnames[] = {"ACOSTA", "CASTRO", "DIAZ",  "GARCIA",  "GOMEZ", "LOPEZ",
                                           "MUÑOZ",  "NIÑO",   "PEREZ", "RAMIREZ", "ROJAS", "TORRES"};
    static const char* const cities[][2] = {
        {"11001", "BOGOTA D.C."}, {"05001", "MEDELLIN"}, {"76001", "CALI"}};
    const int nn = int(std::size(names)), ns = int(std::size(surnames));
    std::vector<NewThirdParty> rows(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        NewThirdParty& r = rows[size_t(i)];
        const auto pick = [i](int k, int n) { return (i * 7919 + k * 104729) % n; };
        r.values[0] = QString::number(base + i);
        r.values[1] = QStringLiteral("C");
        r.values[2] = QString::fromUtf8(surnames[pick(1, ns)]) + QLatin1Char(' ') +
                      QString::fromUtf8(surnames[pick(2, ns)]) + QLatin1Char(' ') +
                      QString::fromUtf8(names[pick(3, nn)]);
        r.values[3] = QStringLiteral("601%1").arg(1000000 + i % 9000000);
        r.values[4] = QString::fromLatin1(cities[i % 3][0]);
        r.values[5] = QString::fromLatin1(cities[i % 3][1]);
        r.aniv = QDate(1950, 1, 1).addDays(i % 20000);
        r.values[7] = i % 20 == 0 ? QStringLiteral("N") : QStringLiteral("S");
    }
    return rows;
}

Cost datasetInsert(FbConnection& conn, const std::vector<NewThirdParty>& rows) {
    QueryObject query(QStringLiteral("QTerceros"), conn);
    Provider provider(QStringLiteral("PTerceros"), query);
    ClientDataSet ds(QStringLiteral("CTerceros"));
    ds.setProvider(&provider);
    QStringList cols;
    for (const char* c : kInsertColumns)
        cols << QLatin1String(c);
    // a new-patient form: the dataset opens on a key that is not there
    ds.setCommandText(
        QStringLiteral("select %1 from TERCEROS where TERC_NIT = :NIT").arg(cols.join(QStringLiteral(", "))));
    ds.setParam(QStringLiteral("NIT"), Value(QStringLiteral("-")));
    ds.open();
    if (ds.recordCount() != 0)
        throw std::runtime_error("third party '-' exists");
    const Stopwatch timer;
    for (const NewThirdParty& r : rows) {
        ds.append();
        for (unsigned c = 0; c < kInsertCount; ++c)
            ds.setValue(cols[int(c)], c == kAnivColumn ? Value(r.aniv) : Value(r.values[c]));
        ds.post();
    }
    const int refused = ds.applyUpdates(0);
    const Cost cost = timer.elapsed();
    if (refused != 0 || ds.changeCount() != 0)
        throw std::runtime_error("The dataset's inserts were refused");
    return cost;
}

Cost rawInsert(IAttachment* att, const std::vector<NewThirdParty>& rows) {
    RawStatus st;
    const Stopwatch timer;
    ITransaction* tx = att->startTransaction(&st, sizeof kWriteTpb, kWriteTpb);
    QStringList cols, marks;
    for (const char* c : kInsertColumns) {
        cols << QLatin1String(c);
        marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO TERCEROS (%1) VALUES (%2)")
                               .arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                               .toUtf8();
    IStatement* stmt = att->prepare(&st, tx, 0, sql.constData(), 3, 0);
    IMetadataBuilder* builder = master()->getMetadataBuilder(&st, kInsertCount);
    for (unsigned i = 0; i < kInsertCount; ++i) {
        if (i == kAnivColumn) {
            builder->setType(&st, i, SQL_TYPE_DATE + 1);
            builder->setLength(&st, i, sizeof(ISC_DATE));
        } else {
            builder->setType(&st, i, SQL_VARYING + 1);
            builder->setCharSet(&st, i, kUtf8);
            builder->setLength(&st, i, kInsertChars[i] * 4);
        }
    }
    IMessageMetadata* meta = builder->getMetadata(&st);
    builder->release();
    std::vector<unsigned char> buffer(meta->getMessageLength(&st));
    unsigned offset[kInsertCount], nullOffset[kInsertCount];
    for (unsigned i = 0; i < kInsertCount; ++i) {
        offset[i] = meta->getOffset(&st, i);
        nullOffset[i] = meta->getNullOffset(&st, i);
    }
    for (const NewThirdParty& r : rows) {
        for (unsigned i = 0; i < kInsertCount; ++i) {
            unsigned char* p = buffer.data() + offset[i];
            const short notNull = 0;
            std::memcpy(buffer.data() + nullOffset[i], &notNull, sizeof notNull);
            if (i == kAnivColumn) {
                const auto d = ISC_DATE(r.aniv.toJulianDay() - kJulianOfMjdZero);
                std::memcpy(p, &d, sizeof d);
                continue;
            }
            const QByteArray text = r.values[i].toUtf8();
            if (unsigned(text.size()) > kInsertChars[i] * 4)
                throw std::runtime_error("text longer than its column");
            const auto len = static_cast<unsigned short>(text.size());
            std::memcpy(p, &len, sizeof len);
            std::memcpy(p + 2, text.constData(), len);
        }
        stmt->execute(&st, tx, meta, buffer.data(), nullptr, nullptr);
    }
    stmt->free(&st);
    meta->release();
    tx->commit(&st);
    return timer.elapsed();
}

// Removes the inserted rows and reads over them once, so their versions are
// collected before the next round.
void removeInserted(FbConnection& conn) {
    {
        FbTransaction tx(conn);
        FbStatement(tx, QStringLiteral("delete from TERCEROS where ") + kInsertedRange).execute();
        tx.commit();
    }
    FbTransaction tx(conn, FbTransaction::Mode::ReadOnly);
    FbStatement count(tx, QStringLiteral("select count(*) from TERCEROS where ") + kInsertedRange);
    if (count.execute().at(0).toInt() != 0)
        throw std::runtime_error("inserted rows left behind");
    tx.commit();
}

// ------------------------------------------------------------ measuring

long residentBytes() {
    long size = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Data layer against raw client; the target is a ratio of the two.
void printTable(const std::vector<Line>& lines) {
    bench::printTable({36, "dataset layer", 13, 5, "target", 14,
                       [](const Line& l) {
                           return QStringLiteral("<= %1 %2")
                               .arg(l.target, 0, 'f', 1)
                               .arg(QLatin1String(l.ratio <= l.target ? "met" : "MISSED"));
                       }},
                      lines);
}

// The first packet must hold the same values on both sides.
void compareFirstPacket(FbConnection& conn) {
    Search s(conn);
    datasetRead(s.ds, kPacket);
    int row = 0;
    rawRead(conn.attachment(), kPacket, [&](const RawRow& raw) {
        for (int c = 0; c < s.ds.fieldCount(); ++c) {
            const Value v = s.ds.valueAt(row, c);
            const QString expected = raw.null[size_t(c)] ? QString() : raw.text[size_t(c)];
            if (v.isNull() != raw.null[size_t(c)] || v.toString() != expected)
                fault(QStringLiteral("row %1, %2: dataset '%3', raw client '%4'")
                          .arg(row)
                          .arg(s.ds.field(c).name, v.toString(), expected));
        }
        ++row;
    });
}

int run(const QString& path, int runs) {
    FbConnection conn;
    openAdmin(conn, path);
    IAttachment* att = conn.attachment();

    qint64 thirdParties = 0;
    {
        FbTransaction tx(conn, FbTransaction::Mode::ReadOnly);
        thirdParties =
            FbStatement(tx, QStringLiteral("select count(*) from TERCEROS")).execute().at(0).toInt();
    }
    if (thirdParties < kFetchRows)
        throw std::runtime_error(QStringLiteral("%1 holds %2 third parties; the bench needs at least %3")
                                     .arg(path)
                                     .arg(thirdParties)
                                     .arg(kFetchRows)
                                     .toStdString());
    removeInserted(conn); // left by an interrupted run
    std::printf("database: %s (%lld third parties)\nrounds: 1 warm-up + %d measured, medians shown\n"
                "search plan: %s\nload average: %s\n",
                qPrintable(path), thirdParties, runs, qPrintable(plan(att, kSearch)),
                qPrintable(loadAverage()));
    std::fflush(stdout);

    compareFirstPacket(conn);
    std::vector<Line> lines;
    QElapsedTimer total;
    total.start();

    // a) first packet
    const Pair first = measure(
        runs,
        [&](int) {
            Search s(conn);
            return datasetRead(s.ds, kPacket);
        },
        [&](int) { return rawRead(att, kPacket, [](const RawRow&) {}); });
    lines.push_back(timeLine(QStringLiteral("first packet (%1 rows)").arg(kPacket), first, 1.2));
    printTable({lines.back()});

    // b) 100000 rows
    size_t rawBytes = 0;
    const Pair fetch = measure(
        runs,
        [&](int) {
            Search s(conn);
            return datasetRead(s.ds, kFetchRows);
        },
        [&](int) {
            size_t bytes = 0;
            const Cost cost = rawRead(att, kFetchRows, [&](const RawRow& r) { bytes += r.bytes; });
            rawBytes = bytes;
            return cost;
        });
    lines.push_back(
        timeLine(QStringLiteral("fetch %1 rows, packets of %2").arg(kFetchRows).arg(kPacket), fetch, 1.2));
    printTable({lines.back()});

    // c) 10000 inserts
    std::vector<std::vector<NewThirdParty>> batches;
    for (int i = 0; i < 2 * (runs + 1); ++i)
        batches.push_back(newThirdParties(kInsertBase + qint64(i) * kInserts, kInserts));
    const Pair insert = measure(
        runs, [&](int round) { return datasetInsert(conn, batches[size_t(2 * round)]); },
        [&](int round) { return rawInsert(att, batches[size_t(2 * round + 1)]); },
        [&] { removeInserted(conn); });
    lines.push_back(timeLine(QStringLiteral("insert %1 third parties").arg(kInserts), insert, 1.5));
    printTable({lines.back()});

    // d) memory of the fetched rows
    malloc_trim(0);
    const long before = residentBytes();
    {
        Search s(conn);
        datasetRead(s.ds, kFetchRows);
        const long after = residentBytes();
        const int rows = s.ds.recordCount();
        size_t ownBytes = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < s.ds.fieldCount(); ++c)
                ownBytes += valueBytes(s.ds.valueAt(r, c));
        if (rows != kFetchRows || ownBytes != rawBytes)
            fault(QStringLiteral("the dataset's %1 rows hold %2 bytes of data, the raw client's %3 rows %4")
                      .arg(rows)
                      .arg(ownBytes)
                      .arg(kFetchRows)
                      .arg(rawBytes));
        const double data = double(rawBytes) / kFetchRows;
        const double heap = double(s.ds.rowBytes()) / rows;
        const double resident = double(after - before) / rows;
        const auto bytes = [](double b) { return QStringLiteral("%1 B").arg(b, 0, 'f', 1); };
        lines.push_back({QStringLiteral("row memory: dataset heap / data"), bytes(heap), bytes(data),
                         heap / data, -1, 2.0});
        lines.push_back({QStringLiteral("row memory: RSS growth / data"), bytes(resident), bytes(data),
                         resident / data, -1, 2.0});
        printTable({lines[lines.size() - 2], lines.back()});
    }

    std::printf(
        "\nSummary: medians of %d rounds; memory in bytes per row, the raw column being the row's data\n",
        runs);
    printTable(lines);
    std::printf("measuring took %.0f s; load average %s\n", double(total.elapsed()) / 1000.0,
                qPrintable(loadAverage()));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    FbEnvironment::prepareConfiguration();
    QCoreApplication app(argc, argv);
    QString path;
    int runs = 0;
    if (!databaseAndRuns(app.arguments(), "bench_dataset", path, runs))
        return 2;
    return guarded("bench_dataset", [&] { return run(path, runs); });
}
