#pragma once

#include <string>
#include <string_view>

#include "shared/crypto/DataCodec.h"

namespace lh {

// Scrambles with the stream scrambler's default key and writes Base64 on one
// line (with padding). Used for the card number sent to the ordering service.
class ScramblerCodec : public DataCodec {
public:
    std::string scramble(std::string_view bytes) const override;
    std::string toBase64(std::string_view bytes) const override;
    std::string unscramble(std::string_view bytes) const override;
    std::string fromBase64(std::string_view text) const override;
};

}  // namespace lh
