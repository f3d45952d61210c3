#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/Counted.h"
#include "platform/qt/TooltipControl.h"
#include "ui/ElementListener.h"
#include "ui/InputElement.h"

namespace lh {

// An input element that holds children. It keeps them in order (the order of
// layout, painting and hit testing), places each inside its layout area by the
// child's alignment and margins, lays them all out again when one changes its
// geometry or layout properties, paints its windowless children after itself,
// turns presses on windowless children into commands, lends the cursor of the
// child under the pointer, and gives the first focusable child window the
// focus. One tooltip control serves a whole tree: enableTooltips on the top
// container creates it, and every element below registers its tools there.
class ContainerElement : public InputElement {
public:
    static constexpr int32_t kDefaultTipWidth = 170;

    ContainerElement(int32_t id, bool transparent);
    // The root element of a top-level window.
    explicit ContainerElement(Window* parent);
    // Lets go of the children (a child that lives on is parked, without host).
    ~ContainerElement() override;

    // Holds the child, sets its host, registers its tooltips, places it and shows it.
    virtual void addChild(UiElement* child);
    // Hides the child, unregisters its tooltips, clears its host and lets it go.
    // An element that is not a child changes nothing.
    virtual void removeChild(UiElement* child);
    virtual void removeAllChildren();
    virtual int32_t childCount() const { return static_cast<int32_t>(children_.size()); }
    // Null out of range.
    virtual UiElement* childAt(int32_t index) const;
    virtual UiElement* findChild(int32_t id) const;
    // The last shown child whose rectangle holds the point; null when none.
    virtual UiElement* childAtPoint(Point point) const;
    virtual void layoutChild(UiElement* child);
    virtual void layoutAll();
    // The inner rectangle; subclasses may narrow it.
    virtual Rect getLayoutArea() const { return getInnerRect(); }

    // Callers that change several children at once set it around the changes
    // and call layoutAll afterwards; nestable.
    void setLayoutBusy(bool busy) { layoutBusy_ += busy ? 1 : -1; }
    bool isLayoutBusy() const { return layoutBusy_ != 0; }

    // Creates the tree's tooltip control here, unless this container or one up
    // the host chain already has one; off destroys this container's control.
    // maxWidth 0 means kDefaultTipWidth.
    void enableTooltips(bool on, int32_t maxWidth = 0);
    void setTooltipDelay(uint32_t ms);
    // The control of this container only, and the nearest one up the chain.
    TooltipControl* ownTooltipControl() const { return tooltips_.get(); }
    TooltipControl* findTooltipControl() const;
    // Adds or removes a tool in the nearest control; nothing when there is none.
    // A null rectangle means the window's whole client area.
    void addTool(Window* window, const std::string& text, int32_t toolId, const Rect* rect);
    void removeTool(Window* window, int32_t toolId);

    void paint(Canvas& canvas) override;
    void registerTooltips() override;
    void unregisterTooltips() override;
    void refreshTooltips() override;
    void onSizeChanged() override;
    void onFocusChanged(bool gained) override;
    bool onSetCursor() override;
    void onClick(int32_t code) override;

protected:
    // The shown children, in order: child windows, and windowless children
    // that have a role. A container whose own role is a control's (a button)
    // lists none: its children are its face.
    int32_t accessPartCount() override;
    AccessPart accessPart(int32_t index) override;
    bool accessPerform(int32_t part, uint32_t action) override;

    // A child's change event (ElementEvent code): lays all children out again
    // after a geometry or layout change, unless a layout is running.
    virtual void onChildEvent(UiElement* source, int32_t code);

private:
    class ChildListener : public ElementListener {
    public:
        explicit ChildListener(ContainerElement* owner) : owner_(owner) {}
        void onEvent(UiElement* source, const int32_t* code) override;

    private:
        ContainerElement* owner_;
    };

    // One child: holds it and keeps the container's listener registered in it.
    class ChildEntry {
    public:
        ChildEntry(UiElement* child, ContainerElement* owner);
        ~ChildEntry();
        ChildEntry(const ChildEntry&) = delete;
        ChildEntry& operator=(const ChildEntry&) = delete;
        UiElement* child() const { return child_.get(); }

    private:
        RefPtr<UiElement> child_;
        ContainerElement* owner_;
    };

    std::vector<UiElement*> accessChildren() const;

    ChildListener childListener_{this};
    std::vector<std::unique_ptr<ChildEntry>> children_;
    int32_t layoutBusy_ = 0;
    std::unique_ptr<TooltipControl> tooltips_;
};

}  // namespace lh
