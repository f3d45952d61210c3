#pragma once

#include "ui/CommandHandler.h"
#include "ui/ContainerElement.h"
#include "ui/GridLayout.h"
#include "ui/Slider.h"

namespace lh {

// A container of one content element that scrolls it by whole scroll units.
// With a scroll bar (up button, slider, down button stacked along the right
// edge) the bar is shown only while the content is taller than the view;
// hiding it scrolls the content back to the top.
class ScrollView : public ContainerElement {
public:
    enum Flags : int32_t {
        kOwnHeight = 1,  // the content keeps its height and scrolls vertically
        kOwnWidth = 2,   // the content keeps its width
        kHasBar = 4,     // set by the constructor that takes a slider
        kNoTrim = 8,     // the view's height is not trimmed to whole units
    };

    // Slider and buttons are required.
    ScrollView(Slider* slider, InputElement* upButton, InputElement* downButton, int32_t flags,
               bool transparent);
    explicit ScrollView(int32_t flags);
    ~ScrollView() override;

    // The element becomes the content, left in place at the top-left corner.
    void addChild(UiElement* element) override;
    void removeChild(UiElement* element) override;
    void removeAllChildren() override;
    void layoutChild(UiElement* child) override;
    void onSizeChanged() override;

    // Pixels per slider step; 0 or less is refused.
    void setScrollUnit(int32_t pixels);
    int32_t scrollUnit() const { return scrollUnit_; }
    UiElement* getContent() const { return content_.get(); }
    // x pixels, y scroll units.
    void scrollContentTo(int32_t x, int32_t y);
    bool isBarShown() const { return barShown_; }
    GridLayout* bar() const { return bar_.get(); }
    Slider* slider() const { return slider_.get(); }

protected:
    void onChildEvent(UiElement* source, int32_t code) override;

private:
    class ScrollHandler : public CommandHandler {
    public:
        explicit ScrollHandler(ScrollView* owner) : owner_(owner) {}
        bool handleCommand(UiElement* sender, int32_t code) override;

    private:
        ScrollView* owner_;
    };

    void updateBar();

    ScrollHandler scrollHandler_{this};
    int32_t flags_;
    RefPtr<Slider> slider_;
    RefPtr<InputElement> upButton_;
    RefPtr<InputElement> downButton_;
    RefPtr<GridLayout> bar_;
    bool barShown_ = false;
    WeakPtr<UiElement> content_;
    int32_t scrollUnit_ = 1;
    int32_t contentHeight_ = 0;
};

}  // namespace lh
