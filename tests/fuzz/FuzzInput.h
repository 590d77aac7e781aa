#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

// Takes typed values off the front of a fuzz input. Past the end every value reads as zero or
// empty, so any input, even an empty one, decodes to something.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }

    uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint16_t u16() { return uint16_t(u8() | (uint16_t(u8()) << 8)); }
    int32_t i32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(u8()) << (8 * i);
        int32_t r;
        std::memcpy(&r, &v, sizeof r);
        return r;
    }
    // A flag byte, then the value when the flag is odd.
    std::optional<int> optInt() {
        if ((u8() & 1) == 0)
            return std::nullopt;
        return i32();
    }
    // A length of up to 255 and that many bytes, as UTF-8.
    QString text() { return QString::fromUtf8(bytes(u8())); }
    QByteArray bytes(size_t n) {
        n = std::min(n, size_ - std::min(pos_, size_));
        QByteArray b(reinterpret_cast<const char*>(data_ + pos_), qsizetype(n));
        pos_ += n;
        return b;
    }
    QByteArray rest() { return bytes(size_); }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};
