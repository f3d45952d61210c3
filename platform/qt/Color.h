#pragma once

#include <cstdint>

namespace lh {

// A packed colour 0x00BBGGRR: red in the low byte. Two values above every real
// colour are markers that elements give meaning to.
using Color = uint32_t;

constexpr Color kColorDefault =
    0xFFFFFFFFu;  // -1: "the default" (window colour, the canvas's text colour)
constexpr Color kColorNone = 0xFFFFFFFEu;  // -2: "nothing" (no background)

constexpr Color rgb(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<Color>(r) | static_cast<Color>(g) << 8 | static_cast<Color>(b) << 16;
}
constexpr uint8_t redOf(Color c) {
    return c & 0xFF;
}
constexpr uint8_t greenOf(Color c) {
    return (c >> 8) & 0xFF;
}
constexpr uint8_t blueOf(Color c) {
    return (c >> 16) & 0xFF;
}

// The chroma key of masked artwork strips: pixels of this colour are not drawn.
constexpr Color kMaskKey = rgb(8, 216, 3);

// The fixed colours the program uses for the desktop's system colours, so that
// what is drawn does not depend on the user's theme.
enum SystemColor {
    kSysWindow,
    kSysWindowText,
    kSysButtonFace,
    kSysButtonShadow,
    kSysHighlight,
    kSysHighlightText,
    kSysGrayText,
};

constexpr Color systemColor(SystemColor which) {
    switch (which) {
        case kSysWindow:
            return rgb(255, 255, 255);
        case kSysWindowText:
            return rgb(0, 0, 0);
        case kSysButtonFace:
            return rgb(240, 240, 240);
        case kSysButtonShadow:
            return rgb(160, 160, 160);
        case kSysHighlight:
            return rgb(0, 120, 215);
        case kSysHighlightText:
            return rgb(255, 255, 255);
        case kSysGrayText:
            return rgb(109, 109, 109);
    }
    return 0;
}

}  // namespace lh
