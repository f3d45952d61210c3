/*
 * Builds, copies, reads back and compares typed values held as raw bytes plus a kind number. The
 * typed factories lay their bytes out in a fixed order and hand them to take(), which makes the
 * private copy, while view() only points at the caller's bytes. The readers check kind and size
 * before touching data_, because a value can carry a kind yet have no bytes. Comparisons go
 * through those same readers, so bytes of an unexpected kind or length fall back to a default
 * instead of being read past their end.
 */
#include "library/PropertyValue.h"

#include <cstdlib>
#include <cstring>

#include "core/Utf16.h"
#include "core/WordSort.h"

namespace lh {

// A memberwise copy would leave data_ pointing into the other value's storage_; going through
// take() gives the copy its own bytes, even when the source is a view.
PropertyValue::PropertyValue(const PropertyValue& other) {
    take(other.data_, other.size_, other.kind_);
}

PropertyValue::PropertyValue(PropertyValue&& other) noexcept {
    *this = std::move(other);
}

PropertyValue& PropertyValue::operator=(const PropertyValue& other) {
    if (this != &other) take(other.data_, other.size_, other.kind_);
    return *this;
}

PropertyValue& PropertyValue::operator=(PropertyValue&& other) noexcept {
    // Without this test a self-move would reach the resets below and wipe the value.
    if (this == &other) return *this;
    // A moved vector keeps its buffer, so data_ stays valid for owned bytes too.
    kind_ = other.kind_;
    size_ = other.size_;
    storage_ = std::move(other.storage_);
    data_ = other.data_;
    // The source becomes null, so it keeps no pointer to bytes that now belong to this value. A
    // moved view stays a view.
    other.kind_ = kNull;
    other.data_ = nullptr;
    other.size_ = 0;
    other.storage_.clear();
    return *this;
}

void PropertyValue::take(const void* bytes, int32_t size, int32_t kind) {
    kind_ = kind;
    // Empty input keeps its kind: a zero-length binary is still binary, not null, but its data_ is
    // null.
    if (!bytes || size <= 0) {
        storage_.clear();
        data_ = nullptr;
        size_ = 0;
        return;
    }
    // The copy is made before storage_ changes, since the bytes may lie in storage_ itself, as
    // when a value is assigned from a view of its own data.
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(bytes),
                              static_cast<const uint8_t*>(bytes) + size);
    storage_ = std::move(copy);
    data_ = storage_.data();
    size_ = size;
}

void PropertyValue::clear() {
    take(nullptr, 0, kNull);
}

PropertyValue PropertyValue::fromInt(int32_t value) {
    uint8_t bytes[4];
    // Low byte first on any machine: 258 becomes 02 01 00 00. The unsigned cast makes the shifts
    // well defined for negatives, so -1 gives four FF bytes.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(uint32_t(value) >> (8 * i));
    PropertyValue v;
    v.take(bytes, 4, kInt);
    return v;
}

PropertyValue PropertyValue::fromString(std::string_view text) {
    std::string bytes;
    appendUtf16le(bytes, utf8ToUtf16(text));
    PropertyValue v;
    v.take(bytes.data(), static_cast<int32_t>(bytes.size()), kString);
    return v;
}

PropertyValue PropertyValue::fromDateTime(const DateTime& value) {
    const int16_t fields[7] = {value.year,   value.month,  value.day,        value.hour,
                               value.minute, value.second, value.millisecond};
    uint8_t bytes[14];
    // Each field takes two bytes, low byte first: the year 2024 (0x07E8) is stored as E8 07.
    for (int i = 0; i < 7; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(uint16_t(fields[i]));
        bytes[2 * i + 1] = static_cast<uint8_t>(uint16_t(fields[i]) >> 8);
    }
    PropertyValue v;
    v.take(bytes, 14, kDateTime);
    return v;
}

PropertyValue PropertyValue::fromUuid(const Uuid& value) {
    PropertyValue v;
    v.take(value.data(), 16, kUuid);
    return v;
}

PropertyValue PropertyValue::fromBinary(const void* bytes, int32_t size) {
    PropertyValue v;
    v.take(bytes, bytes ? size : 0, kBinary);
    return v;
}

PropertyValue PropertyValue::view(const void* bytes, int32_t size, int32_t kind) {
    PropertyValue v;
    // The kind is taken unchecked, so a value read from a file may carry a number outside Kind;
    // the switches below send it to their default.
    v.kind_ = kind;
    if (bytes && size > 0) {
        v.data_ = static_cast<const uint8_t*>(bytes);
        v.size_ = size;
    }
    return v;
}

std::string PropertyValue::toString() const {
    switch (kind_) {
        case kUuid:
            return toUuid().toString();
        case kInt:
            return std::to_string(toInt());
        case kDateTime:
            return toDateTime().shortDateText();
        case kString:
            return data_ ? utf16leToUtf8(data_, size_t(size_)) : std::string();
        default:
            return std::string();
    }
}

int32_t PropertyValue::toInt() const {
    if (kind_ == kInt && size_ >= 4)
        return static_cast<int32_t>(uint32_t(data_[0]) | uint32_t(data_[1]) << 8 |
                                    uint32_t(data_[2]) << 16 | uint32_t(data_[3]) << 24);
    if (kind_ == kString) return std::atoi(toString().c_str());
    return 0;
}

DateTime PropertyValue::toDateTime() const {
    if (kind_ != kDateTime || size_ < 14) return DateTime();
    int16_t f[7];
    // The narrowing cast restores the sign: FF FF combines to 65535 and becomes -1.
    for (int i = 0; i < 7; ++i) f[i] = static_cast<int16_t>(data_[2 * i] | data_[2 * i + 1] << 8);
    return DateTime(f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
}

Uuid PropertyValue::toUuid() const {
    if (kind_ != kUuid || size_ < 16) return Uuid();
    return Uuid::fromBytes(data_);
}

bool PropertyValue::equals(const PropertyValue& right) const {
    switch (kind_) {
        case kNull:
            return right.kind_ == kNull;
        case kDateTime:
            return toDateTime() == right.toDateTime();
        case kInt:
            return toInt() == right.toInt();
        case kString:
            return compareWords(toString(), right.toString()) == 0;
        case kUuid:
            return toUuid() == right.toUuid();
        case kBinary:
            return size_ == right.size_ &&
                   (size_ == 0 || std::memcmp(data_, right.data_, size_t(size_)) == 0);
        default:
            return false;
    }
}

bool PropertyValue::less(const PropertyValue& right) const {
    switch (kind_) {
        // Null ranks as the other kind's empty value: it is less than 3 but not less than 0 or -3,
        // and less than "a" but not less than empty text. Every date-time ranks above it.
        case kNull:
            switch (right.kind_) {
                case kDateTime:
                    return true;
                case kInt:
                    return right.toInt() > 0;
                case kString:
                    return !right.toString().empty();
                case kUuid:
                    return !right.toUuid().isNil();
                default:
                    return false;
            }
        case kDateTime:
            return toDateTime() < right.toDateTime();
        case kInt:
            return toInt() < right.toInt();
        case kString:
            return compareWords(toString(), right.toString()) < 0;
        case kUuid:
            return toUuid() < right.toUuid();
        default:
            return false;
    }
}

}  // namespace lh
