/*
 * XORs data in place with a key stream drawn from a 128-entry table that is built anew from the
 * key on each call. The only shared state is the default key, which a mutex guards.
 */
#include "shared/crypto/StreamScrambler.h"

#include <mutex>

namespace lh {
namespace {

std::mutex& keyMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& configuredKey() {
    static std::string key(StreamScrambler::kBuiltInKey);
    return key;
}

}  // namespace

void StreamScrambler::setDefaultKey(std::string_view key) {
    std::lock_guard<std::mutex> lock(keyMutex());
    configuredKey() = key.empty() ? std::string(kBuiltInKey) : std::string(key);
}

std::string StreamScrambler::defaultKey() {
    std::lock_guard<std::mutex> lock(keyMutex());
    // The copy is made under the lock, so a later setDefaultKey cannot disturb a scramble already
    // running.
    return configuredKey();
}

void StreamScrambler::scramble(uint8_t* buffer, size_t length, const uint8_t* key,
                               size_t keyLength) const {
    if (length == 0 || !buffer) return;
    // Declared out here because `key` may point into it until the table has been filled.
    std::string fallback;
    if (keyLength == 0 || !key) {
        fallback = defaultKey();
        key = reinterpret_cast<const uint8_t*>(fallback.data());
        keyLength = fallback.size();
    }
    uint8_t s[128];
    uint8_t k[128];
    for (int i = 0; i < 128; ++i) {
        s[i] = static_cast<uint8_t>(i);
        // Short keys repeat: with 5 bytes, entry 127 takes key byte 2.
        k[i] = key[i % keyLength];
    }
    unsigned j = 0;
    for (int i = 0; i < 128; ++i) {
        uint8_t c = s[i];
        j = (j + c + k[i]) & 0x7F;
        // Setup does a true exchange, so S remains a permutation of 0 to 127.
        s[i] = s[j];
        s[j] = c;
    }
    unsigned i = 0;
    j = 0;
    for (size_t n = 0; n < length; ++n) {
        i = (i + 1) & 0x7F;
        uint8_t d = s[i];
        j = (j + d) & 0x7F;
        // Not an exchange: the old S[i] goes to K[j], so S[i] and S[j] end up equal.
        s[i] = s[j];
        k[j] = d;
        // Both entries now hold the same value, so the index is twice that value modulo 128: 100
        // gives 200 & 0x7F = 72.
        unsigned t = (s[i] + s[j]) & 0x7F;
        buffer[n] ^= s[t];
    }
}

void StreamScrambler::scramble(std::string& buffer, std::string_view key) const {
    scramble(reinterpret_cast<uint8_t*>(buffer.data()), buffer.size(),
             reinterpret_cast<const uint8_t*>(key.data()), key.size());
}

}  // namespace lh
