#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Base64 with the standard alphabet. By default the text is cut into lines of
// 76 characters separated by CR LF; the CR LF after the last line is dropped,
// except that an input of a non-zero multiple of 57 bytes ends with CR LF.
namespace lh {

enum Base64Flags : int {
    Base64NoPadding = 1,     // no "=" after a short final group
    Base64NoLineBreaks = 2,  // one line, however long
};

// The buffer size to reserve for encoding `count` bytes with these flags; never
// less than the text base64Encode writes.
size_t base64EncodedLength(size_t count, int flags);

// Encodes into `out`, whose capacity is *outLength on entry; on success
// *outLength becomes the number of characters written (no NUL is added).
// False for a null argument, or when the capacity is too small (*outLength then
// holds the size needed).
bool base64Encode(const uint8_t* bytes, size_t count, char* out, size_t* outLength, int flags);

// Decodes, skipping every character outside the alphabet (line breaks, "=" and
// anything else); each complete 8 bits give one byte. `out` holds *outLength
// bytes on entry; on success *outLength is the number of bytes written. False
// for a null argument or a too small buffer.
bool base64Decode(const char* text, size_t length, uint8_t* out, size_t* outLength);

std::string base64Encode(std::string_view bytes, int flags = 0);
std::string base64Decode(std::string_view text);

}  // namespace lh
