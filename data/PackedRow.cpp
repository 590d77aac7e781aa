/*
 * Packs a row's values into one malloc'd block and decodes them back column by column.
 * PackedRowBuilder collects each column's bytes in payload_ and its end offset in ends_, with
 * kNullBit marking nulls. finish() then picks the offset width and writes the header, null bits,
 * offsets and payload into a block that PackedRow owns and frees with free(). PackedRow reads
 * through viewOf() and endAt(), which recompute where each part starts from the width byte and
 * column count on every access. begin() comes before the add calls, and the column count written
 * is the number of adds since then.
 */
#include "data/PackedRow.h"

#include <cstdlib>

namespace {
// Set on an end offset in the builder to mark the column null; finish() moves it into the null
// bitmap and strips it, so an end offset itself must stay below 2^31.
constexpr uint32_t kNullBit = 0x80000000u;

// Dates are kept as Julian day numbers, times as milliseconds of the day.
int32_t packDate(const QDate& d) { return int32_t(d.toJulianDay()); }
QDate unpackDate(int32_t v) { return QDate::fromJulianDay(v); }
// A millisecond of the day is at most 86,399,999, which fits in int32.
int32_t packTime(const QTime& t) { return t.msecsSinceStartOfDay(); }
QTime unpackTime(int32_t v) { return QTime::fromMSecsSinceStartOfDay(v); }
} // namespace

// Row layout: uint8 width of the offsets (1, 2 or 4 bytes, the least that
// holds the payload size), uint16 column count, one null bit per column, one
// end offset per column in that width, then the payload.
namespace {
constexpr size_t kFixed = 3;
// Rounds up to whole bytes: 9 columns need 2 bytes of null bits.
inline size_t nullBytes(uint32_t n) { return (n + 7) / 8; }
struct RowView {
    uint32_t n;
    unsigned width;
    const uint8_t* nulls;
    const uint8_t* ends;
    const uint8_t* payload;
};
// For 3 columns of width 1, the null bits start at byte 3, the end offsets at byte 4 and the
// payload at byte 7.
inline RowView viewOf(const uint8_t* p) {
    RowView v;
    v.width = p[0];
    uint16_t n;
    std::memcpy(&n, p + 1, sizeof n);
    v.n = n;
    v.nulls = p + kFixed;
    v.ends = v.nulls + nullBytes(n);
    v.payload = v.ends + size_t(n) * v.width;
    return v;
}
// Ends are relative to the payload start; memcpy avoids unaligned reads, and any width other than
// 1 or 2 is read as 4 bytes.
inline uint32_t endAt(const RowView& v, uint32_t c) {
    switch (v.width) {
    case 1:
        return v.ends[c];
    case 2: {
        uint16_t e;
        std::memcpy(&e, v.ends + 2 * size_t(c), sizeof e);
        return e;
    }
    default: {
        uint32_t e;
        std::memcpy(&e, v.ends + 4 * size_t(c), sizeof e);
        return e;
    }
    }
}
} // namespace

uint32_t PackedRow::columnCount() const {
    if (!data_)
        return 0;
    uint16_t n;
    std::memcpy(&n, data_.get() + 1, sizeof n);
    return n;
}

// Reads bit column % 8 of null byte column / 8; value() checks the column against columnCount()
// before calling.
bool PackedRow::isNull(uint32_t column) const {
    return (data_.get()[kFixed + column / 8] >> (column % 8)) & 1u;
}

const uint8_t* PackedRow::bytes(uint32_t column, uint32_t* length) const {
    const RowView v = viewOf(data_.get());
    const uint32_t end = endAt(v, column);
    // A column starts where the previous one ends, and column 0 starts at 0; a null column was
    // given the previous end, so its length is 0.
    const uint32_t start = column == 0 ? 0 : endAt(v, column - 1);
    *length = end - start;
    return v.payload + start;
}

// Gives a null Value for an empty row, an out-of-range column or a null column; otherwise the
// bytes are read by the format's storage, which must match how the column was packed.
Value PackedRow::value(uint32_t column, const ColumnFormat& format) const {
    if (!data_ || column >= columnCount() || isNull(column))
        return Value();
    uint32_t len = 0;
    const uint8_t* p = bytes(column, &len);
    switch (format.storage) {
    case Storage::Int64: {
        int64_t v;
        std::memcpy(&v, p, sizeof v);
        // A positive scale makes the stored integer a count of units: 12345 with scale 2 reads as
        // the decimal 123.45.
        if (format.scale > 0)
            return Value(Decimal{v, format.scale});
        return Value(qint64(v));
    }
    case Storage::Double: {
        double v;
        std::memcpy(&v, p, sizeof v);
        return Value(v);
    }
    case Storage::Text:
        return Value(QString::fromUtf8(reinterpret_cast<const char*>(p), int(len)));
    case Storage::Date: {
        int32_t v;
        std::memcpy(&v, p, sizeof v);
        return Value(unpackDate(v));
    }
    case Storage::Time: {
        int32_t v;
        std::memcpy(&v, p, sizeof v);
        return Value(unpackTime(v));
    }
    // Date in the first 4 bytes, milliseconds of the day in the next 4, as addInt32Pair wrote
    // them.
    case Storage::Timestamp: {
        int32_t d, t;
        std::memcpy(&d, p, sizeof d);
        std::memcpy(&t, p + sizeof d, sizeof t);
        return Value(QDateTime(unpackDate(d), unpackTime(t)));
    }
    case Storage::Bytes:
        // Blob columns come back as bytes, text blobs as UTF-8 strings.
        if (format.blob)
            return Value(QByteArray(reinterpret_cast<const char*>(p), int(len)));
        return Value(QString::fromUtf8(reinterpret_cast<const char*>(p), int(len)));
    }
    return Value();
}

size_t PackedRow::byteSize() const {
    if (!data_)
        return 0;
    const RowView v = viewOf(data_.get());
    // Header size plus the last column's end, which equals the payload length; a row with zero
    // columns is its header only.
    return size_t(v.payload - data_.get()) + (v.n ? endAt(v, v.n - 1) : 0);
}

// Copies exactly byteSize() bytes into a new malloc'd block; an invalid row gives an invalid copy.
PackedRow PackedRow::clone() const {
    PackedRow copy;
    if (data_) {
        const size_t n = byteSize();
        auto* p = static_cast<uint8_t*>(std::malloc(n));
        std::memcpy(p, data_.get(), n);
        copy.data_.reset(p);
    }
    return copy;
}

// formats needs at least as many entries as values; column i is packed with formats[i].
PackedRow PackedRow::fromValues(const std::vector<Value>& values, const std::vector<ColumnFormat>& formats) {
    PackedRowBuilder b;
    b.begin(uint32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        b.addValue(values[i], formats[i]);
    return b.finish();
}

void PackedRowBuilder::begin(uint32_t columns) {
    ends_.clear();
    ends_.reserve(columns);
    payload_.clear();
}

// Records the current payload end with kNullBit set, so the column takes no payload bytes.
void PackedRowBuilder::addNull() { ends_.push_back(uint32_t(payload_.size()) | kNullBit); }

void PackedRowBuilder::addRaw(const void* data, uint32_t length) {
    const auto* p = static_cast<const uint8_t*>(data);
    payload_.insert(payload_.end(), p, p + length);
    ends_.push_back(uint32_t(payload_.size()));
}

// Null values become null columns whatever the format; other values are converted to the format's
// storage so value() can read them back with the same format.
void PackedRowBuilder::addValue(const Value& value, const ColumnFormat& format) {
    if (value.isNull()) {
        addNull();
        return;
    }
    switch (format.storage) {
    case Storage::Int64:
        // Decimals store their units at the format's scale, plain integers their integer value.
        addInt64(format.scale > 0 ? value.toDecimal(format.scale).units : value.toInt());
        return;
    case Storage::Double:
        addDouble(value.toDouble());
        return;
    case Storage::Date:
        addInt32(packDate(value.toDate()));
        return;
    case Storage::Time:
        addInt32(packTime(value.toTime()));
        return;
    case Storage::Timestamp: {
        const QDateTime dt = value.toDateTime();
        addInt32Pair(packDate(dt.date()), packTime(dt.time()));
        return;
    }
    case Storage::Text:
    // Text and Bytes both store the value's bytes; value() tells them apart by the format's blob
    // flag.
    case Storage::Bytes: {
        const QByteArray b = value.toBytes();
        addBytes(b.constData(), uint32_t(b.size()));
        return;
    }
    }
}

PackedRow PackedRowBuilder::finish() {
    const auto n = uint16_t(ends_.size());
    const auto payload = uint32_t(payload_.size());
    // Smallest width that holds the payload size: 200 bytes of payload give width 1, 300 give 2,
    // 70000 give 4; no end offset exceeds the payload size, so every end fits.
    const unsigned width = payload < 0x100 ? 1 : payload < 0x10000 ? 2 : 4;
    // For 10 columns at width 2 the header is 3 + 2 + 20 = 35 bytes.
    const size_t head = kFixed + nullBytes(n) + size_t(n) * width;
    auto* p = static_cast<uint8_t*>(std::malloc(head + payload));
    p[0] = uint8_t(width);
    std::memcpy(p + 1, &n, sizeof n);
    uint8_t* nulls = p + kFixed;
    // Null bits start cleared; only columns whose recorded end carries kNullBit get their bit set.
    std::memset(nulls, 0, nullBytes(n));
    uint8_t* ends = nulls + nullBytes(n);
    for (uint32_t c = 0; c < n; ++c) {
        const uint32_t e = ends_[c] & ~kNullBit;
        if (ends_[c] & kNullBit)
            nulls[c / 8] |= uint8_t(1u << (c % 8));
        if (width == 1)
            ends[c] = uint8_t(e);
        else if (width == 2) {
            const auto e16 = uint16_t(e);
            std::memcpy(ends + 2 * size_t(c), &e16, sizeof e16);
        } else
            std::memcpy(ends + 4 * size_t(c), &e, sizeof e);
    }
    if (payload)
        std::memcpy(p + head, payload_.data(), payload);
    PackedRow row;
    // The row takes ownership of the block; the builder keeps its vectors until the next begin().
    row.data_.reset(p);
    return row;
}
