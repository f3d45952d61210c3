#pragma once

#include <cstdint>

namespace lh {

// Describes pixels that the caller owns; the correction engine reads and
// writes through it but never frees the pixels.
//
// Layout 0 stores three channels blue, green, red; layout 1 red, green, blue;
// layout 2 one grey channel. Samples are bytes (wide 0) or 16-bit words
// (wide 1). The engine's channel order is blue, green, red: `gains` follow it
// whatever the layout.
struct EngineImage {
    int32_t kind = 0;
    int32_t layout = 0;
    int32_t wide = 0;
    float gains[3] = {0.0f, 0.0f, 0.0f};
    int32_t maxValue = 255;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    void* pixels = nullptr;
    int32_t reserved = 0;

    int channels() const { return layout == 2 ? 1 : 3; }
    int sampleBytes() const { return wide ? 2 : 1; }
    int pixelBytes() const { return channels() * sampleBytes(); }
    bool isColour() const { return layout == 0 || layout == 1; }

    // True when the description can be walked without leaving its rows:
    // a known layout and depth, a positive size, pixels, and rows at least
    // as long as their samples.
    bool isUsable() const {
        return (layout >= 0 && layout <= 2) && (wide == 0 || wide == 1) && width > 0 &&
               height > 0 && pixels != nullptr && stride >= width * pixelBytes();
    }

    uint8_t* row(int y) const {
        return static_cast<uint8_t*>(pixels) + static_cast<int64_t>(y) * stride;
    }
};

}  // namespace lh
