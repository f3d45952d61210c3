#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/Counted.h"
#include "core/ListenerSet.h"
#include "platform/qt/AccessSource.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/Color.h"
#include "platform/qt/Cursor.h"
#include "platform/qt/Font.h"
#include "platform/qt/Rect.h"
#include "ui/Borders.h"
#include "ui/ElementListener.h"
#include "ui/Margins.h"
#include "ui/Side.h"
#include "ui/WeakPtr.h"

namespace lh {

class ContainerElement;
class Window;

// The base of every element of the program's windows. An element has an id
// (at once its command id, tooltip tool id and default string id), a place in
// its host container, layout properties (alignment, margins, size limits),
// borders, colours, a font, a text, a cursor and the tooltips it has set. It
// paints itself in three layers (background, border, content) and tells its
// change listeners when its geometry, visibility or layout properties change.
//
// Elements are counted (held through RefPtr) and live on the user-interface
// thread. WindowElement and WindowlessElement provide the geometry.
class UiElement : public Counted, public Trackable {
public:
    UiElement(int32_t id, bool transparent);
    ~UiElement() override;
    UiElement(const UiElement&) = delete;
    UiElement& operator=(const UiElement&) = delete;

    ListenerSet<ElementListener>& changeListeners() { return changeListeners_; }

    // Geometry: the rectangle in the host's client coordinates, on the screen,
    // and at 0, 0. Every size change is clamped by clampSize first.
    virtual Rect getRect() const = 0;
    virtual Rect getScreenRect() const = 0;
    virtual Rect getClientRect() const = 0;
    virtual void setRect(const Rect& rect) = 0;
    virtual void setScreenBounds(int32_t x, int32_t y, int32_t width, int32_t height);
    virtual void setScreenRect(const Rect& screen) = 0;
    virtual void setSize(int32_t width, int32_t height) = 0;
    virtual void moveTo(int32_t x, int32_t y) = 0;
    // The element's own window; null when it is windowless.
    virtual Window* getWindow() const = 0;
    virtual void show(bool shown) = 0;
    virtual void hide() = 0;
    virtual bool isHidden() const = 0;
    // Paints `area` (null: all) now.
    virtual void redraw(bool buffered, const Rect* area) = 0;
    // Paints `area` (null: all) at the next paint event.
    virtual void invalidate(const Rect* area) = 0;
    // The client rectangle less the four outer border widths.
    virtual Rect getInnerRect() const;
    virtual void setHost(ContainerElement* host);
    // An element put into a dialog (DialogElementHost) and everything below
    // it: its windows that take the focus join the dialog's Tab order, as
    // the dialog's own controls have no other way to hand the focus on.
    void setDialogRoot(bool on);
    bool isInDialog() const;
    virtual void joinTabOrder(bool on) { (void)on; }

    virtual int32_t getBorderWidth(int32_t side) const { return borders_.getWidth(side); }
    virtual void setBorderWidth(int32_t width, int32_t sides);
    virtual Color getBorderColor(int32_t side) const { return borders_.getColor(side); }
    // Takes effect at the next paint.
    virtual void setBorderColor(Color color, int32_t sides) { borders_.setColor(color, sides); }
    virtual void setBorder(int32_t width, Color color, int32_t sides);

    // Painting at the element's own coordinates (0, 0 is its top-left corner).
    virtual void paintContent(Canvas& canvas);
    virtual void paintBorder(Canvas& canvas);
    virtual void paintBackground(Canvas& canvas);
    virtual void paint(Canvas& canvas);

    // A cursor for where the pointer is now; null leaves the cursor field in charge.
    virtual Cursor currentCursor() { return {}; }

    // Tooltips: the element keeps what it set (unless registerOnly) and
    // registers it with the tooltip control of its host tree. Tool id 0 does
    // nothing; for removeTooltip -1 names the element's id. A null rectangle
    // means the whole element.
    virtual void addTooltip(const std::string& text, int32_t toolId, const Rect* rect,
                            bool registerOnly);
    // The tooltip is the part of string `stringId` after its first line break;
    // a string without one sets no tooltip.
    virtual void addTooltipFromResource(int32_t stringId, int32_t toolId, const Rect* rect,
                                        bool registerOnly);
    virtual void removeTooltip(int32_t toolId, bool unregisterOnly);
    virtual void removeAllTooltips();
    virtual void registerTooltips();
    virtual void unregisterTooltips();
    virtual void refreshTooltips();
    // -1: the element's id.
    virtual void setTooltipFromResource(int32_t stringId = -1);
    virtual void setTooltip(const std::string& text);

    virtual bool acceptsFocus() const { return false; }

    // What a screen reader learns of the element. kNone: no node of its own
    // (a layout, a button's face); its parts stand in its place.
    virtual AccessRole accessRole() const { return AccessRole::kNone; }
    // A name the pane gave wins; else the text, else the caption of the
    // string the tooltip came from, else the tooltip.
    virtual std::string accessName() const;
    virtual void setAccessName(const std::string& name) { accessName_ = name; }
    // The caption (first line) of resource string `stringId` as the name.
    void setAccessNameFromResource(int32_t stringId);
    // AccessState bits and AccessAction bits.
    virtual uint32_t accessStates() const { return 0; }
    virtual uint32_t accessActions() const { return 0; }
    // Does what the click or key of `action` (one AccessAction) does; false
    // when the element has no such action.
    virtual bool accessDo(uint32_t action) {
        (void)action;
        return false;
    }
    // The element as its host's window shows it: role, name, tooltip as the
    // description, states, actions and rectangle.
    AccessPart accessDescribe() const;

    virtual void onSizeChanged() {}
    virtual void onMoved() {}
    virtual void onContentChanged() {}

    // A non-zero code replaces the axis's alignment; raises kElementLayout.
    void setAlignment(int32_t h, int32_t v);
    Alignment getAlignment() const { return alignment_; }
    // Raises kElementLayout.
    void setMargin(int32_t value, int32_t sides);
    int32_t getMargin(int32_t side) const { return margins_.get(side); }
    Margins getMargins() const { return margins_; }
    // kColorDefault: the window colour; kColorNone: no background.
    void setBackgroundColor(Color color);
    Color getBackgroundColor() const { return backgroundColor_; }
    // A null font and kColorDefault leave the canvas's own.
    void setFont(const Font& font, Color textColor);
    Font getFont() const { return font_; }
    Color getTextColor() const { return textColor_; }
    void setId(int32_t id) { id_ = id; }
    int32_t getId() const { return id_; }
    ContainerElement* getHost() const;
    void setCursor(const Cursor& cursor) { cursor_ = cursor; }
    Cursor getCursor() const { return cursor_; }
    bool isTransparent() const { return transparent_; }
    Borders getBorders() const { return borders_; }

    // 0 on an axis: no limit.
    void setMinSize(int32_t width, int32_t height) { minSize_ = {width, height}; }
    Size getMinSize() const { return minSize_; }
    void setMaxSize(int32_t width, int32_t height) { maxSize_ = {width, height}; }
    Size getMaxSize() const { return maxSize_; }
    // Per axis: up to a non-zero minimum, then down to a non-zero maximum.
    Size clampSize(Size size) const;
    // Keeps left and top and gives the rectangle the clamped size.
    Rect clampRect(const Rect& rect) const;
    Point clampToInner(Point point) const;
    Size getSize() const { return getRect().size(); }
    // What the last layout that cut the element to fit its place took away:
    // the size the element had and the size it was left with. Placement gives
    // the size back while the element still has the cut size (nothing else
    // sized it since), so a place that grows again shows the element whole.
    struct LayoutCut {
        Size whole;
        Size cut;
    };
    const LayoutCut& layoutCut() const { return layoutCut_; }
    void setLayoutCut(const LayoutCut& cut) { layoutCut_ = cut; }
    void setBounds(int32_t x, int32_t y, int32_t width, int32_t height) {
        setRect(Rect::fromSize(x, y, width, height));
    }

    const std::string& getText() const { return text_; }
    // With firstLineOnly, only the part before the first line break is kept.
    void setText(const std::string& text, bool firstLineOnly = false);
    // A missing string leaves the text as it is.
    void setTextFromResource(int32_t stringId, bool firstLineOnly = false);

    struct StoredTooltip {
        Rect rect;  // empty: the whole element
        std::string text;
    };
    const std::map<int32_t, StoredTooltip>& tooltips() const { return tooltips_; }

protected:
    void raiseChange(int32_t code);

private:
    ListenerSet<ElementListener> changeListeners_;
    bool transparent_;
    Alignment alignment_;
    Margins margins_;
    Color backgroundColor_ = kColorDefault;
    int32_t id_;
    WeakPtr<ContainerElement> host_;
    Cursor cursor_;
    Font font_;
    Color textColor_ = kColorDefault;
    Size maxSize_;
    Size minSize_;
    LayoutCut layoutCut_;
    Borders borders_;
    std::map<int32_t, StoredTooltip> tooltips_;
    std::string text_;
    std::string caption_;  // first line of the string of the element's own tooltip
    std::string accessName_;
    bool dialogRoot_ = false;
};

}  // namespace lh
