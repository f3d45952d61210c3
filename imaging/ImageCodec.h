#pragma once

namespace lh {

// The root of the codecs: what every image provider is handed as.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;
};

}  // namespace lh
