#pragma once

// What the files of CollectionView (layout, state and source, commands) share; no one else
// includes it.

#include <cstdint>
#include <string>

#include "platform/qt/Color.h"
#include "ui/ImageButton.h"
#include "ui/ResourceStrings.h"
#include "ui/Side.h"
#include "ui/TextLabel.h"

namespace lh::collection_view {

inline constexpr int32_t kMask = static_cast<int32_t>(kMaskKey);
inline constexpr int32_t kRemoveBitmap = 707;
inline constexpr int32_t kGridBitmap = 473;
inline constexpr int32_t kGlyphRoom = 26;
// Range strings for ratings 0 to 3.
inline constexpr int32_t kRatingStrings[] = {749, 746, 747, 748};

inline std::string loadString(int32_t id) {
    std::string text;
    ResourceStrings::load(id, text);
    return text;
}

inline std::string captionOf(int32_t id) {
    return ResourceStrings::captionPart(loadString(id));
}

// Captions stand right of the glyph at the left end of the button.
inline void setCaption(ImageButton* button, int32_t stringId) {
    button->setText(captionOf(stringId), 1);
    if (TextLabel* label = button->textLabel()) label->setMargin(kGlyphRoom, kSideLeft);
}

}  // namespace lh::collection_view
