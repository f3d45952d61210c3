// Base64 text from outside (SOAP binary fields, order documents): decoding
// takes any text; every byte string survives an encode and decode under every
// flag combination, within the length the encoder promises.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Base64.h"
#include "fuzz/FuzzSupport.h"

using namespace lh;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = fuzz::text(data, size);

    const std::string decoded = base64Decode(input);
    // One byte more, so that even an empty result has a buffer to go to.
    std::vector<uint8_t> buffer(decoded.size() + 1);
    size_t length = decoded.size();
    fuzz::check(base64Decode(input.data(), input.size(), buffer.data(), &length),
                "a buffer of the decoded size is enough");
    fuzz::check(std::string(buffer.begin(), buffer.begin() + length) == decoded,
                "both decoders agree");
    if (!decoded.empty()) {
        length = decoded.size() - 1;
        fuzz::check(!base64Decode(input.data(), input.size(), buffer.data(), &length),
                    "a buffer too small is refused");
        fuzz::check(length == decoded.size(), "the size needed is reported");
    }

    for (int flags = 0; flags < 4; ++flags) {
        if (size == 0) break;  // no buffer to encode from
        const std::string encoded = base64Encode(input, flags);
        fuzz::check(encoded.size() <= base64EncodedLength(size, flags),
                    "the encoded length stays within base64EncodedLength");
        fuzz::check(base64Decode(encoded) == input, "encoding round-trips");
        std::vector<char> text(base64EncodedLength(size, flags));
        length = text.size();
        fuzz::check(base64Encode(data, size, text.data(), &length, flags),
                    "the promised length is enough");
        fuzz::check(std::string(text.data(), length) == encoded, "both encoders agree");
    }
    return 0;
}
