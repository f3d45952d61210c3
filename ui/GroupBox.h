#pragma once

#include "ui/CommandHandler.h"
#include "ui/ContainerElement.h"

namespace lh {

// A framed section of a panel: a heading image at the top centre and an etched
// two-colour line around the content, interrupted by the heading. A
// collapsible box has a heading button whose click folds the box to its
// heading and unfolds it to exactly its former size.
class GroupBox : public ContainerElement {
public:
    // The id is the heading bitmap's. A collapsible box's heading is a
    // three-frame button strip, a fixed box's a plain image.
    GroupBox(int32_t headerBitmapId, Color outerColour, Color innerColour, bool collapsible,
             bool transparent);

    void setPadding(int32_t pixels);
    int32_t padding() const { return padding_; }
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return collapsed_; }
    UiElement* header() const { return header_.get(); }

    // The inner rectangle less padding + 2 on every side, its top below the heading.
    Rect getLayoutArea() const override;
    // The heading is placed in the whole inner rectangle, the rest in the layout area.
    void layoutChild(UiElement* child) override;
    void paintContent(Canvas& canvas) override;
    // Tooltips belong to the heading.
    void setTooltip(const std::string& text) override;
    void setTooltipFromResource(int32_t stringId = -1) override;

private:
    class ToggleHandler : public CommandHandler {
    public:
        explicit ToggleHandler(GroupBox* owner) : owner_(owner) {}
        bool handleCommand(UiElement*, int32_t) override;

    private:
        GroupBox* owner_;
    };

    ToggleHandler handler_{this};
    RefPtr<UiElement> header_;
    Color outer_;
    Color inner_;
    int32_t padding_ = 3;
    bool collapsed_ = false;
    Size savedSize_;
};

}  // namespace lh
