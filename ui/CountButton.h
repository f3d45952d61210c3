#pragma once

#include "ui/ImageButton.h"

namespace lh {

// An image button with a number badge in its top-left corner.
class CountButton : public ImageButton {
public:
    // The application's text style of the count.
    static constexpr int32_t kCountStyle = 11;

    CountButton(int32_t id, int32_t badgeBitmapId, int32_t bitmapId, CommandHandler* handler,
                int32_t style, int32_t frameCount, int32_t maskColour);

    // Shows n on the badge; n 0 (or showCount off) hides the badge.
    void setCount(int32_t n);
    // Takes effect at the next setCount.
    void setShowCount(bool show) { showCount_ = show; }
    void onStateChanged() override;

    ContainerElement* badge() const { return badge_.get(); }
    TextLabel* countLabel() const { return label_.get(); }

private:
    RefPtr<ContainerElement> badge_;
    RefPtr<ImageElement> badgeImage_;
    RefPtr<TextLabel> label_;
    bool showCount_ = true;
};

}  // namespace lh
