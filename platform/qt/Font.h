#pragma once

#include <memory>
#include <string>

#include "platform/qt/Rect.h"

namespace lh {

// What a font is made of. `height` follows the old logical-font rule: below 0
// the character height in pixels, above 0 the cell height (ascent + descent) in
// pixels, 0 the default size. Pixels are at a fixed 96 dots per inch whatever
// the screen, so layouts come out the same everywhere.
struct FontSpec {
    std::string face;
    int32_t height = 0;
    int32_t weight = 400;  // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
};

// A shared, unchangeable font. The null font means "leave the canvas's font".
class Font {
public:
    Font() = default;
    explicit Font(FontSpec spec);

    bool isNull() const { return !spec_; }
    const FontSpec& spec() const;
    // The extent of a single line of `text` in this font (the default font when null).
    Size textExtent(const std::string& text) const;

    // A line's height (ascent + descent) and the part of it above the
    // characters' own size (the internal leading), in pixels.
    struct Metrics {
        int32_t height = 0;
        int32_t internalLeading = 0;
    };
    Metrics metrics() const;

    bool operator==(const Font& other) const { return spec_ == other.spec_; }

private:
    std::shared_ptr<const FontSpec> spec_;
};

}  // namespace lh
