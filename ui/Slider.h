#pragma once

#include <memory>

#include "ui/ButtonElement.h"
#include "ui/ResourceImageList.h"

namespace lh {

// A skinned vertical scroll bar: a track image tiled down its length and a
// thumb of a top, a tiled middle and a bottom image, each in the frame of the
// button state. The thumb can be dragged and the track paged with auto-repeat.
// Every value change raises command 0; releasing a thumb drag raises the
// button's click command (1, or 2 after a double click). A scroll target
// also gets kMsgVScroll posted with the new value.
class Slider : public ButtonElement {
public:
    // Throws as ResourceImageList does when a strip cannot be loaded. Thumb
    // strips hold 3 frames, the track 1.
    Slider(int32_t id, int32_t thumbTopId, int32_t thumbBottomId, int32_t thumbMiddleId,
           int32_t trackId, CommandHandler* handler, int32_t maskColour, bool transparent);

    // Outside [minimum, maximum] or unchanged: nothing.
    void setValue(int32_t value);
    int32_t getValue() const { return value_; }
    // A maximum below the minimum is taken as the minimum. A value of -1
    // becomes the minimum quietly; one at or above the maximum becomes
    // maximum - 1 (the minimum for an empty range) through setValue.
    void setRange(int32_t minimum, int32_t maximum);
    int32_t minimum() const { return minimum_; }
    int32_t maximum() const { return maximum_; }
    void setPageSize(int32_t n) { pageSize_ = n; }
    int32_t pageSize() const { return pageSize_; }
    void setScrollTarget(InputElement* target) { scrollTarget_ = target; }

    int32_t thumbLength() const;
    // 0 when the track leaves the thumb no room to move (or before the first layout).
    double valuesPerPixel() const;
    // Empty when the thumb cannot move: nothing is painted and nothing dragged.
    Rect thumbRect() const;
    bool isDragging() const { return dragging_; }

    void paintContent(Canvas& canvas) override;
    void onClick(int32_t code) override;
    void onMouseState(int32_t code) override;
    void fireCommand() override;
    void onStateChanged() override;

    // The program's sliders scroll grids and lists: a scroll bar, moved with
    // the keys of what it scrolls, so it takes no focus of its own.
    bool acceptsFocus() const override { return false; }
    AccessRole accessRole() const override { return AccessRole::kScrollBar; }
    uint32_t accessActions() const override { return 0; }

private:
    int32_t thumbFrame() const;

    std::unique_ptr<ResourceImageList> thumbTop_;
    std::unique_ptr<ResourceImageList> thumbBottom_;
    std::unique_ptr<ResourceImageList> thumbMiddle_;
    std::unique_ptr<ResourceImageList> track_;
    int32_t minimum_ = 0;
    int32_t maximum_ = 0;
    int32_t value_ = -1;
    int32_t thumbFrame_ = 0;
    int32_t pageSize_ = 0;
    bool dragging_ = false;
    int32_t dragStartValue_ = 0;
    WeakPtr<InputElement> scrollTarget_;
};

}  // namespace lh
