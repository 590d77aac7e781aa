#pragma once

// Reading a statement the way a program written straight on the Firebird
// client API does: prepare, open, fetch into the message buffer and take
// every column out of it into a QString, integer, date or time.

#include "bench/BenchSupport.h"
#include "data/Value.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

#include <cstring>
#include <firebird/Interface.h>
#include <stdexcept>
#include <vector>

namespace bench {

struct RawColumn {
    unsigned type, offset, nullOffset, length;
};

// One row as a program holds it while it walks the cursor.
struct RawRow {
    std::vector<QString> text;
    std::vector<qint64> number;
    std::vector<QDate> date;
    std::vector<QTime> time;
    std::vector<bool> null;
    std::vector<unsigned> type;
    // Bytes of the row's data as delivered: text without padding, 8 for
    // numbers, 4 for dates and times.
    size_t bytes = 0;

    // Column `i` as the data layer's Value shows it; empty for a null.
    QString shown(size_t i) const {
        if (null[i])
            return {};
        switch (type[i]) {
        case SQL_VARYING:
        case SQL_TEXT:
            return text[i];
        case SQL_TYPE_DATE:
            return Value(date[i]).toString();
        case SQL_TYPE_TIME:
            return Value(time[i]).toString();
        default:
            return QString::number(number[i]);
        }
    }
};

inline std::vector<RawColumn> describe(Firebird::IMessageMetadata* meta, Firebird::ThrowStatusWrapper* st) {
    std::vector<RawColumn> cols(meta->getCount(st));
    for (unsigned i = 0; i < cols.size(); ++i)
        cols[i] = {meta->getType(st, i) & ~1u, meta->getOffset(st, i), meta->getNullOffset(st, i),
                   meta->getLength(st, i)};
    return cols;
}

inline void decode(const unsigned char* msg, const std::vector<RawColumn>& cols, RawRow& row) {
    row.bytes = 0;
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
            row.bytes += len;
            break;
        }
        case SQL_TEXT: { // padded with blanks to four bytes a character
            unsigned len = c.length;
            while (len > 0 && p[len - 1] == ' ')
                --len;
            row.text[i] = QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(len));
            row.bytes += len;
            break;
        }
        case SQL_SHORT:
            row.number[i] = *reinterpret_cast<const short*>(p);
            row.bytes += 8;
            break;
        case SQL_LONG:
            row.number[i] = *reinterpret_cast<const ISC_LONG*>(p);
            row.bytes += 8;
            break;
        case SQL_INT64:
            row.number[i] = *reinterpret_cast<const ISC_INT64*>(p);
            row.bytes += 8;
            break;
        case SQL_TYPE_DATE:
            row.date[i] = QDate::fromJulianDay(*reinterpret_cast<const ISC_DATE*>(p) + kJulianOfMjdZero);
            row.bytes += 4;
            break;
        case SQL_TYPE_TIME: // ten-thousandths of a second
            row.time[i] = QTime::fromMSecsSinceStartOfDay(int(*reinterpret_cast<const ISC_TIME*>(p) / 10));
            row.bytes += 4;
            break;
        default:
            throw std::runtime_error("column type not handled by the bench");
        }
    }
}

// No per-row work beyond decoding.
struct NoEach {
    void operator()(const RawRow&) const {}
};

// Prepares and opens `sql` and reads up to `rows` rows through decode(),
// handing each to `each`; the time runs from the transaction's start to the
// last row read, closing is not timed. `got`, when given, receives the number
// of rows read.
template <typename Each = NoEach>
Cost rawRead(Firebird::IAttachment* att, const QString& sql, int rows, Each&& each = {}, int* got = nullptr) {
    using namespace Firebird;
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
    row.time.resize(cols.size());
    row.null.resize(cols.size());
    for (const RawColumn& c : cols)
        row.type.push_back(c.type);
    int n = 0;
    while (n < rows && rs->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK) {
        decode(buffer.data(), cols, row);
        each(row);
        ++n;
    }
    const Cost cost = timer.elapsed();
    rs->close(&st);
    stmt->free(&st);
    meta->release();
    tx->commit(&st);
    if (got)
        *got = n;
    return cost;
}

// The plan the engine chooses for `sql`.
inline QString plan(Firebird::IAttachment* att, const QString& sql) {
    using namespace Firebird;
    RawStatus st;
    ITransaction* tx = att->startTransaction(&st, sizeof kReadTpb, kReadTpb);
    const QByteArray text = sql.toUtf8();
    IStatement* stmt = att->prepare(&st, tx, 0, text.constData(), 3, 0);
    const QString out = QString::fromUtf8(stmt->getPlan(&st, false)).trimmed();
    stmt->free(&st);
    tx->commit(&st);
    return out;
}

} // namespace bench
