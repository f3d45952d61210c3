#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// Writes a landscape of `sky` above green hills, `width` by `height`, at
// `path`: photos a person looking at a screenshot tells apart by their sky.
std::string writeHillsPhoto(const std::string& path, int32_t width, int32_t height, uint32_t sky);

// A progressive colour JPEG, as many cameras and editors write them, written
// by libjpeg itself: pixel (x, y) of `colour` (red in the low byte). With
// `dcOnly` its one scan carries the first coefficient of each block and
// nothing more, so a decoder must take every other coefficient as zero.
std::vector<uint8_t> progressiveJpeg(int32_t width, int32_t height,
                                     const std::function<uint32_t(int32_t, int32_t)>& colour,
                                     bool dcOnly = false);

}  // namespace lh::test
