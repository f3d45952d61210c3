/*
 * Copies the input and runs StreamScrambler over the copy without naming a key, so the current
 * default key applies.
 */
#include "shared/crypto/ScramblerCodec.h"

#include "core/Base64.h"
#include "shared/crypto/StreamScrambler.h"

namespace lh {

std::string ScramblerCodec::scramble(std::string_view bytes) const {
    std::string copy(bytes);
    StreamScrambler().scramble(copy);
    return copy;
}

std::string ScramblerCodec::toBase64(std::string_view bytes) const {
    return base64Encode(bytes, Base64NoLineBreaks);
}

std::string ScramblerCodec::unscramble(std::string_view bytes) const {
    // XOR with the same key stream undoes itself, provided the default key has not changed in
    // between.
    return scramble(bytes);
}

std::string ScramblerCodec::fromBase64(std::string_view text) const {
    return base64Decode(text);
}

}  // namespace lh
