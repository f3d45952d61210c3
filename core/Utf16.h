#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lh {

// Text is UTF-8 inside the program; some file formats store UTF-16LE.
// A byte that is not part of valid UTF-8 (a file name from a disk written in
// another encoding) is kept as the unpaired surrogate U+DC80 to U+DCFF and
// comes back as the same byte, so such names survive being stored. Other
// unpaired surrogates come back as U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
// Reads UTF-16LE code units from `bytes` (any alignment), stopping at the
// first NUL unit or after `byteCount` bytes; an odd last byte is ignored.
std::string utf16leToUtf8(const void* bytes, size_t byteCount);
// Appends `text` as UTF-16LE bytes followed by a NUL unit.
void appendUtf16le(std::string& out, std::u16string_view text);

}  // namespace lh
