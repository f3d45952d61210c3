#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lh {

// The system's own symmetric stream cipher for small data that must not be
// readable at a glance: the built-in configuration, the discount-usage value
// and the order document on photo CDs. It is an RC4-like construction over 128
// states whose key-stream step overwrites instead of exchanging; the ordering
// service and readers of photo CDs apply the same steps, so they are fixed bit
// for bit. It hides; it does not protect against anyone who has the key.
//
// Scrambling twice with the same key restores the data. State is local to each
// call, so calls from several threads are safe.
class StreamScrambler {
public:
    virtual ~StreamScrambler() = default;

    // Combines `length` bytes in place with the key stream of the key; a
    // keyLength of 0 selects the default key. Only the first 128 key bytes count.
    void scramble(uint8_t* buffer, size_t length, const uint8_t* key, size_t keyLength) const;
    // The same over a byte string; an empty key selects the default key.
    void scramble(std::string& buffer, std::string_view key = {}) const;

    // The default key that peers expect unless the setting names another.
    static constexpr std::string_view kBuiltInKey = "Tq5wNc8Ld2KpVr6Fj9Hs4Bm7Gx3Zt1Ye";
    // The name of the setting a program reads at start to replace the default
    // key (absent or empty: the built-in key). Never offered in the interface.
    static constexpr std::string_view kKeySetting = "ScramblerKey";

    // Replaces the process's default key; an empty key restores the built-in one.
    static void setDefaultKey(std::string_view key);
    static std::string defaultKey();
};

}  // namespace lh
