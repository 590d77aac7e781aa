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

// A statement and the texts bound to its '?' parameters, in their order.
struct RawQuery {
    QString sql;
    std::vector<QString> texts;
    RawQuery(const QString& statement) : sql(statement) {}
    RawQuery(QString statement, std::vector<QString> bound)
        : sql(std::move(statement)), texts(std::move(bound)) {}
};

// The input message of a statement whose parameters are all texts.
inline std::vector<unsigned char> bindTexts(Firebird::IMessageMetadata* in, Firebird::ThrowStatusWrapper* st,
                                            const std::vector<QString>& texts) {
    std::vector<unsigned char> msg(in->getMessageLength(st));
    if (in->getCount(st) != texts.size())
        throw std::runtime_error("the statement's parameters are not the texts given");
    for (unsigned i = 0; i < texts.size(); ++i) {
        const QByteArray text = texts[i].toUtf8();
        if ((in->getType(st, i) & ~1u) != SQL_VARYING || unsigned(text.size()) > in->getLength(st, i))
            throw std::runtime_error("a parameter the bench cannot bind");
        const short notNull = 0;
        std::memcpy(msg.data() + in->getNullOffset(st, i), &notNull, sizeof notNull);
        const auto len = static_cast<unsigned short>(text.size());
        std::memcpy(msg.data() + in->getOffset(st, i), &len, sizeof len);
        std::memcpy(msg.data() + in->getOffset(st, i) + sizeof len, text.constData(), size_t(text.size()));
    }
    return msg;
}

// Prepares and opens `sql` and reads up to `rows` rows through decode(),
// handing each to `each`; the time runs from the transaction's start to the
// last row read, closing is not timed. `got`, when given, receives the number
// of rows read.
template <typename Each = NoEach>
Cost rawRead(Firebird::IAttachment* att, const RawQuery& query, int rows, Each&& each = {},
             int* got = nullptr) {
    using namespace Firebird;
    RawStatus st;
    const Stopwatch timer;
    ITransaction* tx = att->startTransaction(&st, sizeof kReadTpb, kReadTpb);
    const QByteArray text = query.sql.toUtf8();
    IStatement* stmt = att->prepare(&st, tx, 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    const std::vector<RawColumn> cols = describe(meta, &st);
    std::vector<unsigned char> buffer(meta->getMessageLength(&st));
    // a statement without parameters is opened with no input message
    IMessageMetadata* in = query.texts.empty() ? nullptr : stmt->getInputMetadata(&st);
    std::vector<unsigned char> input = in ? bindTexts(in, &st, query.texts) : std::vector<unsigned char>();
    IResultSet* rs = stmt->openCursor(&st, tx, in, in ? input.data() : nullptr, meta, 0);
    if (in)
        in->release();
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
