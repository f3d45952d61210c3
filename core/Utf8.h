#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 as the program keeps all of its text: one decoder, and the two ways
// of shortening text that never leave half a character behind. Shortening
// counts a byte that is not a continuation byte, with the continuation bytes
// after it, as one character; it does not check that the text is valid.
namespace lh {

// Length of the valid UTF-8 sequence at `p` (1 to 4 of the `n` bytes there,
// `n` at least 1) and its code point in `cp`; 0 when the bytes there are no
// valid UTF-8 (overlong forms and surrogates included).
size_t decodeUtf8(const unsigned char* p, size_t n, uint32_t& cp);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view text);

// The first `count` characters of `text`.
std::string cutToCharacters(std::string_view text, size_t count);

// The longest start of `text` of at most `bytes` bytes that ends before a
// character, not inside one.
std::string cutToBytes(std::string_view text, size_t bytes);

}  // namespace lh
