/*
 * Keeps ready-made fonts with an extra value under style numbers and answers lookups by number.
 * The application-wide table is a plain pointer that is not owned here, so it must outlive its use
 * or be replaced with null first.
 */
#include "ui/FontTable.h"

#include "core/Utf8.h"

namespace lh {

namespace {

constexpr int32_t kDotsPerInch = 96;
constexpr size_t kMaxFaceBytes = 31;

// size * kDotsPerInch / 72 rounded half away from zero.
int32_t pointsToPixels(int32_t points) {
    int64_t scaled = static_cast<int64_t>(points) * kDotsPerInch;
    // Adding 36, half of 72, rounds to nearest: 11 points give 1056 + 36 = 1092, which divides to
    // 15 pixels.
    return static_cast<int32_t>((scaled + 36) / 72);
}

}  // namespace

int32_t FontTable::heightForSize(int32_t size) {
    // The sign flips both ways: 12 points become -16, and a size of -20 becomes a height of 20.
    return size < 0 ? -size : -pointsToPixels(size);
}

void FontTable::add(int32_t id, const std::string& face, int32_t size, bool italic, bool bold,
                    uint32_t extra) {
    FontSpec spec;
    spec.face = cutToBytes(face, kMaxFaceBytes);
    spec.height = heightForSize(size);
    spec.weight = bold ? 700 : 400;
    spec.italic = italic;
    styles_[id] = {Font(spec), extra};
}

std::pair<Font, uint32_t> FontTable::get(int32_t id) const {
    auto it = styles_.find(id);
    return it == styles_.end() ? std::pair<Font, uint32_t>{Font(), 0} : it->second;
}

namespace {
FontTable* gAppStyles = nullptr;
}

void FontTable::installAppStyles(FontTable* table) {
    gAppStyles = table;
}
FontTable* FontTable::appStyles() {
    return gAppStyles;
}

std::pair<Font, uint32_t> FontTable::appStyle(int32_t id) {
    if (!gAppStyles) return {Font(), 0};
    return gAppStyles->get(id);
}

}  // namespace lh
