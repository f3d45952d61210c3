#pragma once

#include <string>
#include <string_view>

namespace lh {

// A text codec for byte fields: scramble then toBase64 on the way out,
// fromBase64 then unscramble on the way in. The base answers empty results.
class DataCodec {
public:
    virtual ~DataCodec();

    virtual std::string scramble(std::string_view bytes) const;
    virtual std::string toBase64(std::string_view bytes) const;
    virtual std::string unscramble(std::string_view bytes) const;
    virtual std::string fromBase64(std::string_view text) const;
};

}  // namespace lh
