#pragma once

#include <cstdint>
#include <string>

namespace lh {
class Dib;
}

// The one photo writer of the tests.
namespace lh::test {

// The colour (red in the low byte) of pixel (x, y) of the photos: smooth
// ramps without edges, which JPEG keeps well and which scaling has something
// to work on.
uint32_t smoothColour(int32_t x, int32_t y);

// Writes a JPEG photo of `width` by `height` pixels of smoothColour at `path`
// with our codec; the test fails when the file cannot be written. Answers
// `path`.
std::string writePhoto(const std::string& path, int32_t width, int32_t height, int quality = 90);

// Writes `image` as a JPEG photo at `path` with our codec, failing the test
// when the file cannot be written. Answers `path`.
std::string writePhoto(const std::string& path, Dib& image, int quality = 90);

}  // namespace lh::test
