/*
 * Describes the columns of a Firebird message buffer and converts its rows into packed rows. The
 * constructor copies each column's type, size and buffer offsets from IMessageMetadata. pack()
 * walks the columns in order, reads each null indicator and value at those offsets, and adds one
 * builder column for each, reading blobs whole through the attachment and transaction it is given.
 * ColumnInfo::format() tells PackedRow how to read back what packValue() stored, so the two
 * switches must agree type by type; decode() reuses pack() for a single value.
 */
#include "data/RowLayout.h"

#include "data/FbStatus.h"

#include <QDate>

#include <cstring>

using namespace Firebird;

namespace {
constexpr unsigned kUtf8 = 4;

// Firebird dates count days from 17 Nov 1858 (MJD); times in 1/10000 s.
constexpr qint64 kJulianOfMjdZero = 2400001;

QByteArray readBlob(IAttachment* att, ITransaction* tx, const unsigned char* id) {
    FbStatus status;
    ISC_QUAD quad;
    // The blob id is copied out of the buffer, which may not be aligned for ISC_QUAD.
    std::memcpy(&quad, id, sizeof quad);
    IBlob* opened = att->openBlob(&status, tx, &quad, 0, nullptr);
    status.check();
    FbBlob blob(opened, false); // closed and released also when reading fails
    QByteArray data;
    char chunk[32768];
    for (;;) {
        unsigned got = 0;
        // Reads up to 32768 bytes per call; RESULT_SEGMENT marks a partial segment whose rest
        // comes in the next call, so both results append and continue.
        const int rc = blob->getSegment(&status, sizeof chunk, chunk, &got);
        if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT) {
            data.append(chunk, int(got));
            continue;
        }
        break;
    }
    // The loop also stops at the end of the blob; only a failed status is reported.
    if (status.failed())
        status.check();
    blob.close();
    return data;
}

// A fixed-length UTF-8 value arrives padded to four bytes per character; cut
// it back to its declared length in characters (or all blanks when trimming).
QByteArray fixedText(const char* p, unsigned bytes, unsigned charSet, bool trim) {
    int len = int(bytes);
    // Trimming drops every trailing space, so an all-blank value becomes empty.
    if (trim) {
        while (len > 0 && p[len - 1] == ' ')
            --len;
        return QByteArray(p, len);
    }
    if ((charSet & 0xff) == kUtf8) {
        // The message reserves four bytes per character: CHAR(3) arrives as 12 bytes, and for 'ab'
        // padded with spaces the walk stops after 3 characters, which is 3 bytes.
        const unsigned chars = bytes / 4;
        // walk the UTF-8 sequence to find the byte length of `chars` characters
        unsigned count = 0;
        int i = 0;
        while (i < len && count < chars) {
            const auto c = static_cast<unsigned char>(p[i]);
            // The lead byte gives the sequence length; std::min keeps a truncated last sequence
            // inside the value.
            i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            ++count;
        }
        return QByteArray(p, std::min(i, len));
    }
    return QByteArray(p, len);
}

// Adds the value of column c, not null, found at p.
void packValue(const ColumnInfo& c, const unsigned char* p, PackedRowBuilder& b, IAttachment* att,
               ITransaction* tx, bool trimChar) {
    // The low bit of the SQL type only flags a nullable column, so it is cleared before matching.
    switch (c.sqlType & ~1u) {
    case SQL_VARYING: {
        // VARCHAR values carry a 2-byte length before their bytes.
        unsigned short len;
        std::memcpy(&len, p, sizeof len);
        b.addBytes(p + 2, len);
        break;
    }
    case SQL_TEXT: {
        const QByteArray t = fixedText(reinterpret_cast<const char*>(p), c.length, c.charSet, trimChar);
        b.addBytes(t.constData(), unsigned(t.size()));
        break;
    }
    case SQL_SHORT:
        // Every integer type is widened to int64 to share Storage::Int64 with format().
        b.addInt64(*reinterpret_cast<const int16_t*>(p));
        break;
    case SQL_LONG:
        b.addInt64(*reinterpret_cast<const int32_t*>(p));
        break;
    case SQL_INT64:
        b.addInt64(*reinterpret_cast<const int64_t*>(p));
        break;
    // Booleans are stored as 0 or 1 in the Int64 slot.
    case SQL_BOOLEAN:
        b.addInt64(*p ? 1 : 0);
        break;
    case SQL_FLOAT:
        b.addDouble(*reinterpret_cast<const float*>(p));
        break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        b.addDouble(*reinterpret_cast<const double*>(p));
        break;
    case SQL_TYPE_DATE:
        // Adding 2400001 turns the server's day count into a Julian day, the form PackedRow's
        // unpackDate reads; day 0 becomes Julian day 2400001.
        b.addInt32(int32_t(*reinterpret_cast<const ISC_DATE*>(p) + kJulianOfMjdZero));
        break;
    case SQL_TYPE_TIME:
        // Dividing by 10 turns 1/10000 s into milliseconds: one hour, 36000000 units, becomes
        // 3600000.
        b.addInt32(int32_t(*reinterpret_cast<const ISC_TIME*>(p) / 10));
        break;
    case SQL_TIMESTAMP: {
        const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(p);
        b.addInt32Pair(int32_t(ts->timestamp_date + kJulianOfMjdZero), int32_t(ts->timestamp_time / 10));
        break;
    }
    case SQL_BLOB: {
        const QByteArray data = readBlob(att, tx, p);
        b.addBytes(data.constData(), unsigned(data.size()));
        break;
    }
    // Types not handled here are stored as null columns.
    default:
        b.addNull();
        break;
    }
}
} // namespace

ColumnFormat ColumnInfo::format() const {
    ColumnFormat f;
    switch (sqlType & ~1u) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        f.storage = Storage::Int64;
        // Firebird's negative scale becomes a positive count of decimals: NUMERIC(9,2) has scale
        // -2 and reads back as a decimal with 2 digits.
        f.scale = -scale;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        f.storage = Storage::Double;
        break;
    case SQL_TYPE_DATE:
        f.storage = Storage::Date;
        break;
    case SQL_TYPE_TIME:
        f.storage = Storage::Time;
        break;
    case SQL_TIMESTAMP:
        f.storage = Storage::Timestamp;
        break;
    case SQL_BLOB:
        f.storage = Storage::Bytes;
        // Sub-type 1 blobs are text and read back as strings; all others come back as bytes.
        f.blob = subType != 1;
        break;
    case SQL_BOOLEAN:
        f.storage = Storage::Int64;
        break;
    default:
        f.storage = Storage::Text;
        break;
    }
    return f;
}

int ColumnInfo::displaySize() const {
    switch (sqlType & ~1u) {
    case SQL_TEXT:
    case SQL_VARYING:
        // UTF-8 columns reserve four bytes per character, so the byte length divided by 4 gives
        // the character count.
        return (charSet & 0xff) == kUtf8 ? int(length / 4) : int(length);
    case SQL_SHORT:
        // Digits plus a sign: -32768 has 6 characters, -2147483648 has 11, and the smallest int64
        // has 20.
        return 6;
    case SQL_LONG:
        return 11;
    case SQL_INT64:
        return 20;
    default:
        return 0;
    }
}

RowLayout::RowLayout(IMessageMetadata* meta) {
    FbStatus status;
    // Every metadata call shares one status, which is checked once after all columns are read.
    const unsigned n = meta->getCount(&status);
    columns_.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        ColumnInfo c;
        c.name = QString::fromUtf8(meta->getAlias(&status, i));
        c.origin = QString::fromUtf8(meta->getField(&status, i));
        c.relation = QString::fromUtf8(meta->getRelation(&status, i));
        c.sqlType = meta->getType(&status, i);
        c.subType = meta->getSubType(&status, i);
        c.length = meta->getLength(&status, i);
        c.scale = meta->getScale(&status, i);
        c.charSet = meta->getCharSet(&status, i);
        c.offset = meta->getOffset(&status, i);
        c.nullOffset = meta->getNullOffset(&status, i);
        c.nullable = meta->isNullable(&status, i);
        // Expressions without an alias take the field name instead.
        if (c.name.isEmpty())
            c.name = c.origin;
        columns_.push_back(c);
    }
    length_ = meta->getMessageLength(&status);
    status.check();
}

// Matches the column name case-insensitively; the first match wins, and -1 means none.
int RowLayout::indexOf(const QString& name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void RowLayout::pack(const unsigned char* buf, PackedRowBuilder& b, IAttachment* att, ITransaction* tx,
                     bool trimChar) const {
    // begin() resets the builder, so one builder can be reused for every row.
    b.begin(unsigned(columns_.size()));
    for (const ColumnInfo& c : columns_) {
        // A nonzero null indicator marks the column null, and its value bytes are not read.
        if (*reinterpret_cast<const short*>(buf + c.nullOffset))
            b.addNull();
        else
            packValue(c, buf + c.offset, b, att, tx, trimChar);
    }
}

Value RowLayout::decode(const unsigned char* buf, size_t column, IAttachment* att, ITransaction* tx,
                        bool trimChar) const {
    // Decoding goes through the packed form of a one-column row so both paths
    // agree on every type.
    const ColumnInfo& c = columns_[column];
    // The one-column layout keeps the column's offsets, so it reads the same place in the full
    // buffer.
    RowLayout single;
    single.columns_.push_back(c);
    single.length_ = length_;
    PackedRowBuilder b;
    single.pack(buf, b, att, tx, trimChar);
    return b.finish().value(0, c.format());
}
