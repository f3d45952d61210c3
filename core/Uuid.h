#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

namespace lh {

// The 16-byte identifier of every item, record, task and thumbnail.
//
// The bytes lie exactly as a GUID keeps them: a 32-bit field, two 16-bit
// fields (each little-endian, whatever the host) and eight single bytes. Files
// store these 16 bytes as they are, and the key order of every map and sorted
// view is memcmp over them, so the first field orders least significant byte
// first, not as a number.
class Uuid {
public:
    static constexpr std::size_t kSize = 16;

    // The nil identifier, 16 zero bytes.
    constexpr Uuid() noexcept : bytes_{} {}

    // An identifier from its fields, as its text form spells them.
    constexpr Uuid(uint32_t data1, uint16_t data2, uint16_t data3,
                   const std::array<uint8_t, 8>& data4) noexcept
        : bytes_{static_cast<uint8_t>(data1),
                 static_cast<uint8_t>(data1 >> 8),
                 static_cast<uint8_t>(data1 >> 16),
                 static_cast<uint8_t>(data1 >> 24),
                 static_cast<uint8_t>(data2),
                 static_cast<uint8_t>(data2 >> 8),
                 static_cast<uint8_t>(data3),
                 static_cast<uint8_t>(data3 >> 8),
                 data4[0],
                 data4[1],
                 data4[2],
                 data4[3],
                 data4[4],
                 data4[5],
                 data4[6],
                 data4[7]} {}

    // The identifier whose stored form is the 16 bytes at `bytes`.
    static Uuid fromBytes(const void* bytes) noexcept {
        Uuid id;
        std::memcpy(id.bytes_.data(), bytes, kSize);
        return id;
    }

    // A new random identifier (version 4). Throws Exception("Could not generate
    // unique ID") when the system has no random bytes to give.
    static Uuid create();

    // Reads the 36-character form "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", hex
    // digits in either case. Anything else, braces included, throws
    // Exception("Invalid UUID string").
    static Uuid parse(std::string_view text);

    // The 36-character form in lower case, without braces.
    std::string toString() const;

    bool isNil() const noexcept {
        for (uint8_t b : bytes_)
            if (b != 0) return false;
        return true;
    }
    void clear() noexcept { bytes_ = {}; }

    // Copies this identifier into `target` and returns `target`.
    Uuid& copyTo(Uuid& target) const noexcept {
        target = *this;
        return target;
    }

    // The 16 bytes in stored order.
    const uint8_t* data() const noexcept { return bytes_.data(); }

    friend bool operator==(const Uuid& a, const Uuid& b) noexcept {
        return std::memcmp(a.bytes_.data(), b.bytes_.data(), kSize) == 0;
    }
    friend std::strong_ordering operator<=>(const Uuid& a, const Uuid& b) noexcept {
        return std::memcmp(a.bytes_.data(), b.bytes_.data(), kSize) <=> 0;
    }

private:
    std::array<uint8_t, kSize> bytes_;
};

static_assert(sizeof(Uuid) == Uuid::kSize);

}  // namespace lh

template <>
struct std::hash<lh::Uuid> {
    std::size_t operator()(const lh::Uuid& id) const noexcept {
        uint64_t a, b;
        std::memcpy(&a, id.data(), 8);
        std::memcpy(&b, id.data() + 8, 8);
        return std::hash<uint64_t>()(a ^ (b * 0x9E3779B97F4A7C15ull));
    }
};
