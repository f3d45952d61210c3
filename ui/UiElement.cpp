/*
 * Implements the part of an element that does not depend on how its geometry is kept: borders,
 * background, tooltips, text, size limits and what a screen reader is told. Painting works from
 * getClientRect and getInnerRect, which rest on geometry supplied by derived classes. Several
 * setters store a value and then raise a layout change, invalidate, or call a hook that is empty
 * in the base. Tooltips are stored by tool id apart from their registration with the host, so they
 * can be withdrawn and registered again without being lost.
 */
#include "ui/UiElement.h"

#include <algorithm>

#include "ui/ContainerElement.h"
#include "ui/ResourceStrings.h"

namespace lh {

UiElement::UiElement(int32_t id, bool transparent) : transparent_(transparent), id_(id) {}

UiElement::~UiElement() = default;

void UiElement::setScreenBounds(int32_t x, int32_t y, int32_t width, int32_t height) {
    setScreenRect({x, y, x + width, y + height});
}

// With a client rectangle of {0, 0, 100, 50} and outer widths of 2 on every side this gives {2, 2,
// 98, 48}.
Rect UiElement::getInnerRect() const {
    Rect r = getClientRect();
    Rect w = borders_.outerWidths();
    return {r.left + w.left, r.top + w.top, r.right - w.right, r.bottom - w.bottom};
}

void UiElement::setHost(ContainerElement* host) {
    host_ = host;
}

// The host is held weakly, so this turns null once the host is destroyed as well as before one is
// set; callers must check it.
ContainerElement* UiElement::getHost() const {
    return host_.get();
}

void UiElement::setBorderWidth(int32_t width, int32_t sides) {
    borders_.setWidth(width, sides);
    // The outer size is unchanged, but the inner rectangle is not, so content that was fitted to
    // it has to be fitted again.
    onSizeChanged();
}

void UiElement::setBorder(int32_t width, Color color, int32_t sides) {
    borders_.set(width, color, sides);
    onSizeChanged();
}

void UiElement::paintContent(Canvas&) {}

void UiElement::paintBorder(Canvas& canvas) {
    Rect w = borders_.outerWidths();
    if (w.left == 0 && w.top == 0 && w.right == 0 && w.bottom == 0) return;
    Rect r = getClientRect();
    // The side strips run the full height and the top and bottom strips, painted later, the full
    // width. Where colours differ, a corner therefore takes the top or bottom colour.
    if (w.left > 0)
        canvas.fillRect({r.left, r.top, r.left + w.left, r.bottom}, borders_.getColor(kSideLeft));
    if (w.right > 0)
        canvas.fillRect({r.right - w.right, r.top, r.right, r.bottom},
                        borders_.getColor(kSideRight));
    if (w.top > 0)
        canvas.fillRect({r.left, r.top, r.right, r.top + w.top}, borders_.getColor(kSideTop));
    if (w.bottom > 0)
        canvas.fillRect({r.left, r.bottom - w.bottom, r.right, r.bottom},
                        borders_.getColor(kSideBottom));
}

void UiElement::paintBackground(Canvas& canvas) {
    // Only a hosted transparent element skips its background; without a host it is filled like an
    // opaque one.
    if (transparent_ && getHost()) return;
    if (backgroundColor_ == kColorNone) return;
    Color color = backgroundColor_ == kColorDefault ? systemColor(kSysWindow) : backgroundColor_;
    canvas.fillRect(getInnerRect(), color);
}

void UiElement::paint(Canvas& canvas) {
    // Later layers cover earlier ones, so the order matters. The save and restore keep canvas
    // state set by a layer from reaching the caller.
    canvas.save();
    paintBackground(canvas);
    paintBorder(canvas);
    paintContent(canvas);
    canvas.restore();
}

void UiElement::addTooltip(const std::string& text, int32_t toolId, const Rect* rect,
                           bool registerOnly) {
    if (toolId == 0) return;
    // An earlier tool of the same id goes first, so a second call replaces it. With registerOnly
    // the stored entry survives this removal.
    removeTooltip(toolId, registerOnly);
    // A null rectangle is stored as an empty one, which registerTooltips turns back into null.
    // Storing comes before the host check, so a tooltip set without a host is kept for later
    // registration.
    if (!registerOnly) tooltips_[toolId] = StoredTooltip{rect ? *rect : Rect{}, text};
    ContainerElement* host = getHost();
    if (!host) return;
    if (Window* own = getWindow()) {
        host->addTool(own, text, toolId, rect);
    } else {
        // A windowless element borrows its host's window, so the area is shifted into host
        // coordinates: for an element at 30, 40, the area {5, 5, 15, 15} becomes {35, 45, 45, 55}.
        Rect r = getRect();
        Rect inHost = rect ? rect->offset(r.left, r.top) : r;
        host->addTool(host->getWindow(), text, toolId, &inHost);
    }
}

void UiElement::addTooltipFromResource(int32_t stringId, int32_t toolId, const Rect* rect,
                                       bool registerOnly) {
    if (toolId == 0) return;
    std::string text, tooltip;
    ResourceStrings::load(stringId, text);
    if (!ResourceStrings::tooltipPart(text, tooltip)) return;
    // For "Save\nSaves the order" the caption is "Save". It is taken only for the element's own
    // stored tooltip, as accessName falls back on it.
    if (toolId == id_ && !registerOnly) caption_ = text.substr(0, text.find('\n'));
    addTooltip(tooltip, toolId, rect, registerOnly);
}

void UiElement::removeTooltip(int32_t toolId, bool unregisterOnly) {
    if (toolId == 0) return;
    if (toolId == -1) toolId = id_;
    // With unregisterOnly the stored entry stays, which lets registerTooltips bring the tool back.
    if (!unregisterOnly) tooltips_.erase(toolId);
    if (ContainerElement* host = getHost()) {
        Window* own = getWindow();
        host->removeTool(own ? own : host->getWindow(), toolId);
    }
}

void UiElement::removeAllTooltips() {
    // The loop walks a copy, so an override of removeTooltip may change the map without breaking
    // the iteration.
    for (const auto& [id, tip] : std::map<int32_t, StoredTooltip>(tooltips_))
        removeTooltip(id, true);
    tooltips_.clear();
}

void UiElement::registerTooltips() {
    for (const auto& [id, tip] : std::map<int32_t, StoredTooltip>(tooltips_))
        addTooltip(tip.text, id, tip.rect.isEmpty() ? nullptr : &tip.rect, true);
}

void UiElement::unregisterTooltips() {
    for (const auto& [id, tip] : std::map<int32_t, StoredTooltip>(tooltips_))
        removeTooltip(id, true);
}

void UiElement::refreshTooltips() {
    // Tools of windowless elements carry host coordinates fixed at registration, so a move makes
    // them stale until they are registered anew.
    unregisterTooltips();
    registerTooltips();
}

void UiElement::setTooltipFromResource(int32_t stringId) {
    addTooltipFromResource(stringId == -1 ? id_ : stringId, id_, nullptr, false);
}

void UiElement::setTooltip(const std::string& text) {
    addTooltip(text, id_, nullptr, false);
}

std::string UiElement::accessName() const {
    if (!accessName_.empty()) return accessName_;
    if (!text_.empty()) return text_;
    if (!caption_.empty()) return caption_;
    auto own = tooltips_.find(id_);
    if (own != tooltips_.end()) return own->second.text;
    // The map is ordered by key, so without a tooltip under the element's own id the one with the
    // lowest tool id gives the name.
    return tooltips_.empty() ? std::string() : tooltips_.begin()->second.text;
}

void UiElement::setAccessNameFromResource(int32_t stringId) {
    std::string text;
    ResourceStrings::load(stringId, text);
    setAccessName(text.substr(0, text.find('\n')));
}

AccessPart UiElement::accessDescribe() const {
    AccessPart part;
    part.window = getWindow();
    part.role = accessRole();
    part.name = accessName();
    auto own = tooltips_.find(id_);
    // The tooltip is left out when it already serves as the name, so the same words are not given
    // twice.
    if (own != tooltips_.end() && own->second.text != part.name) part.description = own->second.text;
    part.states = accessStates();
    part.actions = accessActions();
    part.rect = getRect();
    return part;
}

void UiElement::setAlignment(int32_t h, int32_t v) {
    if (h != kAlignKeep) alignment_.h = h;
    if (v != kAlignKeep) alignment_.v = v;
    raiseChange(kElementLayout);
}

void UiElement::setMargin(int32_t value, int32_t sides) {
    margins_.set(value, sides);
    raiseChange(kElementLayout);
}

void UiElement::setBackgroundColor(Color color) {
    backgroundColor_ = color;
    invalidate(nullptr);
}

void UiElement::setFont(const Font& font, Color textColor) {
    font_ = font;
    textColor_ = textColor;
    onContentChanged();
}

Size UiElement::clampSize(Size size) const {
    // A zero limit is skipped. The maximum is applied last and wins over a larger minimum: width
    // 50 with minimum 100 and maximum 80 becomes 100, then 80.
    if (minSize_.width && size.width < minSize_.width) size.width = minSize_.width;
    if (maxSize_.width && size.width > maxSize_.width) size.width = maxSize_.width;
    if (minSize_.height && size.height < minSize_.height) size.height = minSize_.height;
    if (maxSize_.height && size.height > maxSize_.height) size.height = maxSize_.height;
    return size;
}

Rect UiElement::clampRect(const Rect& rect) const {
    Size s = clampSize(rect.size());
    return Rect::fromSize(rect.left, rect.top, s.width, s.height);
}

// The right and bottom edges are included: with an inner rectangle of {2, 2, 98, 48}, the point
// 120, -5 becomes 98, 2.
Point UiElement::clampToInner(Point p) const {
    Rect inner = getInnerRect();
    return {std::min(std::max(p.x, inner.left), inner.right),
            std::min(std::max(p.y, inner.top), inner.bottom)};
}

void UiElement::setText(const std::string& text, bool firstLineOnly) {
    // Without a line break find gives npos, and substr then keeps the whole text.
    text_ = firstLineOnly ? text.substr(0, text.find('\n')) : text;
    onContentChanged();
}

void UiElement::setTextFromResource(int32_t stringId, bool firstLineOnly) {
    std::string text;
    if (ResourceStrings::load(stringId, text)) setText(text, firstLineOnly);
}

void UiElement::raiseChange(int32_t code) {
    changeListeners_.notify(this, code);
}

}  // namespace lh
