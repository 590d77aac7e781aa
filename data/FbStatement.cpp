/*
 * Runs SQL on a transaction and turns rows into Value lists. A statement is prepared once, and its
 * output metadata is turned into a RowLayout that decodes each row. For every execution bind()
 * computes a layout key from the kinds and lengths of the values; if it matches the previous call
 * the cached input metadata is reused, otherwise describeParam builds new metadata. fill() then
 * writes null flags, scalars, length-prefixed text and blob ids into the buffer. FbCursor keeps
 * references to its statement and that statement's transaction, which must outlive it, and a
 * buffer that each fetch overwrites with the next row.
 */
#include "data/FbStatement.h"

#include "data/FbConnection.h"
#include "data/FbStatus.h"
#include "data/FbTransaction.h"

#include <cstring>

using namespace Firebird;

namespace {
// Qt numbers days as Julian days; subtracting this gives the day count stored in ISC_DATE, so a
// date whose Julian day is 2400011 is stored as 10.
constexpr qint64 kJulianOfMjdZero = 2400001;
constexpr unsigned kUtf8 = 4;
// The longest text sent as VARCHAR; longer text to a non-blob parameter raises a truncation error
// instead of being sent.
constexpr int kMaxVarying = 32765;

// The data goes in segments of at most 32768 bytes: 70000 bytes go as 32768, 32768 and 4464, and
// empty data makes an empty blob.
ISC_QUAD writeBlob(IAttachment* att, ITransaction* tx, const QByteArray& data) {
    FbStatus status;
    ISC_QUAD id;
    IBlob* created = att->createBlob(&status, tx, &id, 0, nullptr);
    status.check();
    FbBlob blob(created, true); // cancelled if anything below fails
    for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
        const auto len = unsigned(std::min<qsizetype>(32768, data.size() - pos));
        blob->putSegment(&status, len, data.constData() + pos);
        status.check();
    }
    // Closing finishes the blob before its id is written into the message.
    blob.close();
    return id;
}

// The scale a decimal value carries (its own, without rescaling).
int decimalScale(const Value& v) {
    // The scale is the count of characters after the point in the value's text: "12.34" gives 2,
    // and "5" gives 0.
    const QString text = v.toString();
    const int dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(text.size() - dot - 1);
}

[[noreturn]] void throwTooLong() {
    throw DbError(DbError::Kind::Truncation, {335544321, 335544914}, {},
                  QStringLiteral("arithmetic exception, numeric overflow, or string truncation\n"
                                 "-string right truncation"));
}

// The message layout the values need, two entries a parameter (kind, length),
// with the bytes of text and blob values taken on the way. Text goes as
// VARCHAR of the declared length when it fits, so rows of the same kinds of
// values share one message layout.
void layoutKey(IMessageMetadata* in, const std::vector<Value>& params, std::vector<QByteArray>& texts,
               std::vector<unsigned>& key, FbStatus& status) {
    for (unsigned i = 0; i < unsigned(params.size()); ++i) {
        const Value& v = params[i];
        // The low bit of a type marks it as nullable; masking it leaves the base type to compare.
        const unsigned declared = in->getType(&status, i) & ~1u;
        unsigned length = 0;
        if (v.type() == ValueType::Text || v.type() == ValueType::Blob) {
            texts[i] = v.toBytes();
            // The length is at least 1, and text for a CHAR or VARCHAR column is raised to the
            // declared length, so values of 2 and 4 bytes for a column of 80 bytes both give 80
            // and share one layout.
            length = unsigned(std::max<qsizetype>(1, texts[i].size()));
            if (declared == SQL_VARYING || declared == SQL_TEXT)
                length = std::max(length, in->getLength(&status, i));
        } else if (v.type() == ValueType::Decimal) {
            // Decimals are keyed by scale, so 1.5 and 2.25 need two different layouts.
            length = unsigned(decimalScale(v));
        }
        // Entries 2i and 2i+1 hold the kind and length of parameter i.
        key[2 * i] = unsigned(v.type());
        key[2 * i + 1] = length;
    }
}

// Describes parameter i of the message being built for a value of this kind;
// length is the value's part of the layout key (text length, decimal scale).
void describeParam(IMetadataBuilder* builder, FbStatus& status, unsigned i, const Value& v, unsigned declared,
                   qsizetype textSize, unsigned length) {
    // Adding 1 to the type makes the parameter nullable, so the null flag written by fill() is
    // read.
    const auto fixed = [&](unsigned type, unsigned size, int scale) {
        builder->setType(&status, i, type + 1);
        builder->setLength(&status, i, size);
        builder->setScale(&status, i, scale);
    };
    switch (v.type()) {
    case ValueType::Null:
        // A null keeps the declared type with the nullable bit set; fill() writes only its null
        // flag.
        builder->setType(&status, i, declared | 1u);
        break;
    case ValueType::Integer:
        fixed(SQL_INT64, sizeof(ISC_INT64), 0);
        break;
    case ValueType::Decimal:
        // A decimal goes as a scaled 64-bit integer: 12.34 is sent as 1234 at scale -2.
        fixed(SQL_INT64, sizeof(ISC_INT64), -decimalScale(v));
        break;
    case ValueType::Double:
        fixed(SQL_DOUBLE, sizeof(double), 0);
        break;
    case ValueType::Date:
        fixed(SQL_TYPE_DATE, sizeof(ISC_DATE), 0);
        break;
    case ValueType::Time:
        fixed(SQL_TYPE_TIME, sizeof(ISC_TIME), 0);
        break;
    case ValueType::Timestamp:
        fixed(SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP), 0);
        break;
    case ValueType::Text:
    case ValueType::Blob:
        // The builder already holds the declared blob type, so fill() writes a blob id for this
        // parameter.
        if (declared == SQL_BLOB)
            break; // passed as a blob id of the declared type
        if (textSize > kMaxVarying)
            throwTooLong();
        builder->setType(&status, i, SQL_VARYING + 1);
        builder->setScale(&status, i, 0);
        // The length is capped because a declared length raised by layoutKey can be over the
        // VARCHAR limit.
        builder->setLength(&status, i, std::min<unsigned>(kMaxVarying, length));
        // Blob values sent to a non-blob column go as raw octets; text goes as UTF-8.
        builder->setCharSet(&status, i, v.type() == ValueType::Text ? kUtf8 : 1 /* octets */);
        break;
    }
}

// Writes a value that is neither text nor blob at p, in the message's type for it.
void writeScalar(unsigned char* p, const Value& v, IMessageMetadata* meta, FbStatus& status, unsigned i) {
    switch (v.type()) {
    case ValueType::Integer: {
        const qint64 x = v.toInt();
        std::memcpy(p, &x, sizeof x);
        break;
    }
    case ValueType::Decimal: {
        // The value is rescaled to the message's scale, which Firebird keeps negative; at scale
        // -2, 3.1 is written as 310.
        const Decimal d = v.toDecimal(-meta->getScale(&status, i));
        std::memcpy(p, &d.units, sizeof d.units);
        break;
    }
    case ValueType::Double: {
        const double x = v.toDouble();
        std::memcpy(p, &x, sizeof x);
        break;
    }
    case ValueType::Date: {
        const auto x = ISC_DATE(v.toDate().toJulianDay() - kJulianOfMjdZero);
        std::memcpy(p, &x, sizeof x);
        break;
    }
    case ValueType::Time: {
        // ISC_TIME counts ten-thousandths of a second: 01:00:00 is 3,600,000 ms and is stored as
        // 36,000,000.
        const auto x = ISC_TIME(v.toTime().msecsSinceStartOfDay() * 10);
        std::memcpy(p, &x, sizeof x);
        break;
    }
    case ValueType::Timestamp: {
        const QDateTime dt = v.toDateTime();
        ISC_TIMESTAMP ts;
        ts.timestamp_date = ISC_DATE(dt.date().toJulianDay() - kJulianOfMjdZero);
        ts.timestamp_time = ISC_TIME(dt.time().msecsSinceStartOfDay() * 10);
        std::memcpy(p, &ts, sizeof ts);
        break;
    }
    case ValueType::Null:
    case ValueType::Text:
    case ValueType::Blob:
        break;
    }
}
} // namespace

FbStatement::FbStatement(FbTransaction& tx, const QString& sql) : tx_(tx), sql_(sql) {
    FbStatus status;
    const QByteArray text = sql.toUtf8();
    // Prepared in dialect 3, with the metadata fetched along so the calls below need no further
    // round trips.
    stmt_ = tx.connection().attachment()->prepare(&status, tx.handle(), 0, text.constData(), 3,
                                                  IStatement::PREPARE_PREFETCH_METADATA);
    status.check();
    inMeta_ = stmt_->getInputMetadata(&status);
    status.check();
    outMeta_ = stmt_->getOutputMetadata(&status);
    status.check();
    // The output layout is worked out once here and used by execute() and every cursor.
    output_ = RowLayout(outMeta_);
}

FbStatement::~FbStatement() {
    FbStatus status;
    if (boundMeta_)
        boundMeta_->release();
    if (inMeta_)
        inMeta_->release();
    if (outMeta_)
        outMeta_->release();
    // If free() fails the handle is only released, dropping it without another call to the server.
    if (stmt_)
        stmt_->free(&status);
    if (status.failed() && stmt_)
        stmt_->release();
}

unsigned FbStatement::paramCount() const {
    FbStatus status;
    const unsigned n = inMeta_->getCount(&status);
    status.check();
    return n;
}

bool FbStatement::isSelect() const {
    FbStatus status;
    const unsigned type = stmt_->getType(&status);
    status.check();
    return type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
}

IMessageMetadata* FbStatement::bind(const std::vector<Value>& params, std::vector<unsigned char>& buffer) {
    FbStatus status;
    const unsigned n = inMeta_->getCount(&status);
    status.check();
    // With no parameters no message is built, and callers pass none to the statement.
    if (n == 0)
        return nullptr;
    if (params.size() != n)
        throw std::invalid_argument(QStringLiteral("The statement takes %1 parameters, %2 given")
                                        .arg(n)
                                        .arg(params.size())
                                        .toStdString());
    std::vector<QByteArray> texts(n);
    std::vector<unsigned> key(2 * size_t(n));
    layoutKey(inMeta_, params, texts, key, status);
    status.check();
    // On a cache hit only the buffer is new; addRef gives the caller its own reference to the
    // shared metadata.
    if (boundMeta_ && key == boundKey_) {
        buffer.assign(boundMeta_->getMessageLength(&status), 0);
        status.check();
        fill(params, texts, boundMeta_, buffer);
        boundMeta_->addRef();
        return boundMeta_;
    }
    FbRef<IMetadataBuilder> builder(inMeta_->getBuilder(&status));
    status.check();
    for (unsigned i = 0; i < n; ++i)
        describeParam(builder.get(), status, i, params[i], inMeta_->getType(&status, i) & ~1u,
                      texts[i].size(), key[2 * i + 1]);
    status.check();
    FbRef<IMessageMetadata> meta(builder->getMetadata(&status));
    status.check();
    buffer.assign(meta->getMessageLength(&status), 0);
    status.check();
    fill(params, texts, meta.get(), buffer);
    if (boundMeta_)
        boundMeta_->release();
    // boundMeta_ takes over the builder's reference and keeps the metadata for the next call with
    // the same key.
    boundMeta_ = meta.take();
    boundKey_ = std::move(key);
    // One reference stays in boundMeta_ and the one added here goes to the caller, who releases
    // it.
    boundMeta_->addRef();
    return boundMeta_;
}

void FbStatement::fill(const std::vector<Value>& params, const std::vector<QByteArray>& texts,
                       IMessageMetadata* meta, std::vector<unsigned char>& buffer) {
    FbStatus status;
    const unsigned n = unsigned(params.size());
    for (unsigned i = 0; i < n; ++i) {
        const Value& v = params[i];
        const unsigned offset = meta->getOffset(&status, i);
        const unsigned nullOffset = meta->getNullOffset(&status, i);
        status.check(); // the offsets are used right away
        unsigned char* p = buffer.data() + offset;
        auto* null = reinterpret_cast<short*>(buffer.data() + nullOffset);
        *null = v.isNull() ? -1 : 0;
        if (v.isNull())
            continue;
        if (v.type() != ValueType::Text && v.type() != ValueType::Blob) {
            writeScalar(p, v, meta, status, i);
        } else if ((meta->getType(&status, i) & ~1u) == SQL_BLOB) {
            // The blob is written in the statement's transaction before the statement runs, so the
            // id is valid for it.
            const ISC_QUAD id = writeBlob(tx_.connection().attachment(), tx_.handle(), texts[i]);
            std::memcpy(p, &id, sizeof id);
        } else {
            // A VARCHAR is a two-byte byte count followed by the bytes.
            const auto len = static_cast<unsigned short>(texts[i].size());
            std::memcpy(p, &len, sizeof len);
            std::memcpy(p + 2, texts[i].constData(), len);
        }
    }
    status.check();
}

std::vector<Value> FbStatement::execute(const std::vector<Value>& params) {
    std::vector<unsigned char> in;
    // FbRef takes bind's returned reference and releases it once the call is done.
    FbRef<IMessageMetadata> meta(bind(params, in));
    FbStatus status;
    std::vector<unsigned char> out(output_.messageLength());
    // With no output columns no output message is passed, as for an update.
    stmt_->execute(&status, tx_.handle(), meta.get(), meta.get() ? in.data() : nullptr,
                   output_.columns().empty() ? nullptr : outMeta_,
                   output_.columns().empty() ? nullptr : out.data());
    status.check();
    std::vector<Value> result;
    // Each column of the single returned row is decoded, reading blob columns through the
    // transaction.
    for (size_t i = 0; i < output_.columns().size(); ++i)
        result.push_back(output_.decode(out.data(), i, tx_.connection().attachment(), tx_.handle(),
                                        tx_.connection().trimChar()));
    return result;
}

qint64 FbStatement::affectedRows() const {
    FbStatus status;
    // The count refers to the statement's last execution.
    const ISC_UINT64 n = stmt_->getAffectedRecords(&status);
    status.check();
    return qint64(n);
}

std::unique_ptr<FbCursor> FbStatement::openCursor(const std::vector<Value>& params) {
    std::vector<unsigned char> in;
    FbRef<IMessageMetadata> meta(bind(params, in));
    FbStatus status;
    IResultSet* rs =
        stmt_->openCursor(&status, tx_.handle(), meta.get(), meta.get() ? in.data() : nullptr, outMeta_, 0);
    status.check();
    return std::unique_ptr<FbCursor>(new FbCursor(*this, rs));
}

FbCursor::FbCursor(FbStatement& statement, IResultSet* rs)
    : stmt_(statement), rs_(rs), layout_(statement.output()), buffer_(statement.output().messageLength()),
      trim_(statement.transaction().connection().trimChar()) {}

FbCursor::~FbCursor() { close(); }

bool FbCursor::fetch() {
    if (!rs_)
        return false;
    FbStatus status;
    const int rc = rs_->fetchNext(&status, buffer_.data());
    status.check();
    // Only RESULT_OK means a row was fetched; any other result ends the rows.
    return rc == IStatus::RESULT_OK;
}

Value FbCursor::value(size_t column) const {
    // Decodes from the buffer of the last fetch, so it is meaningful only after fetch() returned
    // true.
    return layout_.decode(buffer_.data(), column, stmt_.transaction().connection().attachment(),
                          stmt_.transaction().handle(), trim_);
}

std::vector<Value> FbCursor::values() const {
    std::vector<Value> v;
    v.reserve(layout_.columns().size());
    for (size_t i = 0; i < layout_.columns().size(); ++i)
        v.push_back(value(i));
    return v;
}

void FbCursor::pack(PackedRowBuilder& builder) const {
    layout_.pack(buffer_.data(), builder, stmt_.transaction().connection().attachment(),
                 stmt_.transaction().handle(), trim_);
}

void FbCursor::close() {
    if (!rs_)
        return;
    FbStatus status;
    rs_->close(&status);
    // As with the statement, a failed close only releases the handle, so rs_ can still be cleared.
    if (status.failed())
        rs_->release();
    rs_ = nullptr;
}
