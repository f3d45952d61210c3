#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "core/Uuid.h"

namespace lh {

// One typed value of a property record, in the byte form the record files
// store: null (no bytes), binary, string (UTF-16LE text and a NUL unit),
// 32-bit integer, date-time (seven 16-bit fields) or identifier (16 bytes).
// A value owns a copy of its bytes, except one made by `view`, which refers to
// bytes someone else keeps alive.
class PropertyValue {
public:
    enum Kind : int32_t { kNull = 0, kBinary = 1, kString = 2, kInt = 3, kDateTime = 4, kUuid = 5 };

    PropertyValue() = default;
    PropertyValue(const PropertyValue& other);
    PropertyValue(PropertyValue&& other) noexcept;
    PropertyValue& operator=(const PropertyValue& other);
    PropertyValue& operator=(PropertyValue&& other) noexcept;
    ~PropertyValue() = default;

    static PropertyValue fromInt(int32_t value);
    static PropertyValue fromString(std::string_view text);
    static PropertyValue fromDateTime(const DateTime& value);
    static PropertyValue fromUuid(const Uuid& value);
    // A null pointer gives an empty binary value.
    static PropertyValue fromBinary(const void* bytes, int32_t size);
    // Refers to `bytes` without copying; copying the view makes an owning value.
    static PropertyValue view(const void* bytes, int32_t size, int32_t kind);

    PropertyValue& operator=(int32_t value) { return *this = fromInt(value); }
    PropertyValue& operator=(std::string_view text) { return *this = fromString(text); }
    PropertyValue& operator=(const char* text) { return *this = fromString(text); }
    PropertyValue& operator=(const DateTime& value) { return *this = fromDateTime(value); }
    PropertyValue& operator=(const Uuid& value) { return *this = fromUuid(value); }
    void clear();

    int32_t kind() const { return kind_; }
    bool isNull() const { return kind_ == kNull; }
    bool isBinary() const { return kind_ == kBinary; }
    bool isString() const { return kind_ == kString; }
    bool isInt() const { return kind_ == kInt; }
    bool isDateTime() const { return kind_ == kDateTime; }
    bool isUuid() const { return kind_ == kUuid; }
    const uint8_t* data() const { return data_; }
    int32_t size() const { return size_; }
    bool owns() const { return data_ == nullptr || data_ == storage_.data(); }

    // Identifier text, decimal number, the date alone in the user's short form,
    // or the text; empty for null and binary values.
    std::string toString() const;
    // The number; the text's leading number for strings; 0 otherwise.
    int32_t toInt() const;
    DateTime toDateTime() const;
    Uuid toUuid() const;

    // The left operand's kind decides how both sides are read, so the text "5"
    // equals the integer 5 from either side.
    bool equals(const PropertyValue& right) const;
    bool notEquals(const PropertyValue& right) const { return !equals(right); }
    bool less(const PropertyValue& right) const;
    bool greater(const PropertyValue& right) const { return !less(right) && !equals(right); }

private:
    void take(const void* bytes, int32_t size, int32_t kind);

    int32_t kind_ = kNull;
    const uint8_t* data_ = nullptr;
    int32_t size_ = 0;
    std::vector<uint8_t> storage_;
};

}  // namespace lh
