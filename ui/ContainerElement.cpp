/*
 * Keeps an ordered list of held children and routes layout, painting, presses, cursors, focus,
 * tooltips and accessibility through it. Each list entry subscribes the container's one listener
 * to its child, so a geometry or layout event comes back through onChildEvent and places all
 * children again. The counter layoutBusy_ keeps the events of such a pass from starting another.
 * Tooltip calls climb the host chain to the nearest control, so a child gets its host before it
 * registers tools and loses it only after it has unregistered them.
 */
#include "ui/ContainerElement.h"

#include <algorithm>

#include "ui/Placement.h"
#include "ui/TopWindowRegistry.h"

namespace lh {

void ContainerElement::ChildListener::onEvent(UiElement* source, const int32_t* code) {
    owner_->onChildEvent(source, *code);
}

ContainerElement::ChildEntry::ChildEntry(UiElement* child, ContainerElement* owner)
    : child_(child), owner_(owner) {
    child_->changeListeners().add(&owner_->childListener_);
}

ContainerElement::ChildEntry::~ChildEntry() {
    // The body runs before child_ is released, so the child is still alive here even when this
    // entry is its last holder.
    child_->changeListeners().remove(&owner_->childListener_);
}

ContainerElement::ContainerElement(int32_t id, bool transparent) : InputElement(id, transparent) {}

ContainerElement::ContainerElement(Window* parent) : InputElement(parent) {}

ContainerElement::~ContainerElement() {
    // With this container's own control gone first, a search from below climbs on to one further
    // up or finds none.
    enableTooltips(false);
    // The count is not lowered again: an event raised while the children leave must not start a
    // layout over a list being taken apart.
    ++layoutBusy_;
    while (!children_.empty()) {
        std::unique_ptr<ChildEntry> entry = std::move(children_.back());
        children_.pop_back();
        // A child that someone else still holds must neither keep tools in the
        // tree's tooltip control nor point at a dead host.
        if (entry->child()->getHost() == this) {
            entry->child()->unregisterTooltips();
            entry->child()->setHost(nullptr);
        }
    }
}

// The entry comes first, so the listener already hears the child while it is set up. Placing comes
// before showing, so the child appears at its final position. Null is ignored.
void ContainerElement::addChild(UiElement* child) {
    if (!child) return;
    children_.push_back(std::make_unique<ChildEntry>(child, this));
    child->setHost(this);
    child->registerTooltips();
    layoutChild(child);
    child->show(true);
}

void ContainerElement::removeChild(UiElement* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [child](const auto& entry) { return entry->child() == child; });
    if (it == children_.end()) return;
    RefPtr<UiElement> keep(child);  // until it is out of the list
    child->hide();
    child->unregisterTooltips();
    child->setHost(nullptr);
    // Hiding, unregistering and clearing the host can run other code that changes children_, so
    // the first iterator may be stale and the child is looked up again.
    it = std::find_if(children_.begin(), children_.end(),
                      [child](const auto& entry) { return entry->child() == child; });
    if (it != children_.end()) children_.erase(it);
}

void ContainerElement::removeAllChildren() {
    while (!children_.empty()) removeChild(children_.front()->child());
}

UiElement* ContainerElement::childAt(int32_t index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index]->child();
}

UiElement* ContainerElement::findChild(int32_t id) const {
    for (const auto& entry : children_)
        if (entry->child()->getId() == id) return entry->child();
    return nullptr;
}

UiElement* ContainerElement::childAtPoint(Point point) const {
    // Painting runs from first to last, so a later child covers an earlier one. Searching
    // backwards finds the one on top where two overlap.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        UiElement* child = (*it)->child();
        if (!child->isHidden() && child->getRect().contains(point)) return child;
    }
    return nullptr;
}

void ContainerElement::layoutChild(UiElement* child) {
    placeChild(child, getLayoutArea(), true, true);
}

void ContainerElement::layoutAll() {
    // layoutChild can be overridden and placing raises events, so the pass walks its own list of
    // references, which holds up if children_ changes.
    std::vector<RefPtr<UiElement>> children;
    for (const auto& entry : children_) children.emplace_back(entry->child());
    for (const auto& child : children) layoutChild(child.get());
}

void ContainerElement::onChildEvent(UiElement*, int32_t code) {
    // Placing a child raises its own geometry event, which lands here again. While the count is
    // not zero it is dropped, as the running pass or the caller that set the hold takes care of
    // the layout.
    if (layoutBusy_ != 0) return;
    if (code == kElementGeometry || code == kElementLayout) {
        layoutBusy_ = 1;
        layoutAll();
        layoutBusy_ = 0;
    }
}

void ContainerElement::onSizeChanged() {
    Rect r = getClientRect();
    // With an empty client area the children keep their last places instead of being squeezed to
    // nothing.
    if (r.width() == 0 || r.height() == 0) return;
    // The children's own geometry events during this layout would only start
    // the same layout again.
    ++layoutBusy_;
    layoutAll();
    // Counting down instead of clearing keeps an outer hold in force: a caller that raised the
    // count to 1 sees 2 during the pass and 1 after it.
    --layoutBusy_;
}

void ContainerElement::paint(Canvas& canvas) {
    UiElement::paint(canvas);
    Rect clip = canvas.clipBox();
    for (const auto& entry : children_) {
        UiElement* child = entry->child();
        // A child with a window of its own is not drawn by its container.
        if (child->getWindow() || child->isHidden()) continue;
        Rect r = child->getRect();
        if (!r.intersects(clip)) continue;
        canvas.save();
        // The child paints from its own origin: for one placed at (20, 10), its point (0, 0) lands
        // there. The save and restore around it keep the shift from adding up over the children.
        canvas.translate(r.left, r.top);
        child->paint(canvas);
        canvas.restore();
    }
}

// A left press or double click over a child becomes a command with that child as sender. Other
// codes over a child, such as the release, end here; only clicks on bare parts reach InputElement.
void ContainerElement::onClick(int32_t code) {
    UiElement* child = childAtPoint(cursorPos());
    if (!child) {
        InputElement::onClick(code);
        return;
    }
    if (code == kClickLeftDown)
        raiseCommand(kCmdClicked, child);
    else if (code == kClickLeftDouble)
        raiseCommand(kCmdDoubleClicked, child);
}

bool ContainerElement::onSetCursor() {
    UiElement* child = childAtPoint(cursorPos());
    if (!child) return InputElement::onSetCursor();
    Cursor cursor = child->currentCursor();
    // The current cursor goes before the fixed one. When the child has neither, the answer is
    // false and the container's own cursor is not tried.
    if (!cursor) cursor = child->getCursor();
    if (!cursor) return false;
    Window::setCursor(cursor);
    return true;
}

void ContainerElement::onFocusChanged(bool gained) {
    if (!gained) return;
    std::vector<RefPtr<UiElement>> children;
    for (const auto& entry : children_) children.emplace_back(entry->child());
    // Each focusable child window takes the focus in turn, from last to first, so the first one
    // keeps it: with A, B and C the calls go C, B, A. The references keep the children alive while
    // focus changes run other code.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (Window* window = (*it)->getWindow(); window && (*it)->acceptsFocus())
            window->setFocus();
}

TooltipControl* ContainerElement::findTooltipControl() const {
    for (const ContainerElement* c = this; c; c = c->getHost())
        if (c->tooltips_) return c->tooltips_.get();
    return nullptr;
}

void ContainerElement::enableTooltips(bool on, int32_t maxWidth) {
    if (on) {
        if (findTooltipControl()) return;
        tooltips_ = std::make_unique<TooltipControl>(getWindow());
        tooltips_->setMaxTipWidth(maxWidth != 0 ? maxWidth : kDefaultTipWidth);
        if (TopWindowRegistry* registry = TopWindowRegistry::instance())
            registry->registerTopWindow(tooltips_.get());
    } else if (tooltips_) {
        // The registry is told before the control is destroyed, so it is not left with a pointer
        // to a dead window.
        if (TopWindowRegistry* registry = TopWindowRegistry::instance())
            registry->unregisterTopWindow(tooltips_.get());
        tooltips_.reset();
    }
}

void ContainerElement::setTooltipDelay(uint32_t ms) {
    // Acts on this container's own control only; the call does nothing on a container that uses
    // one further up.
    if (tooltips_) tooltips_->setAutoPopDelay(ms);
}

void ContainerElement::addTool(Window* window, const std::string& text, int32_t toolId,
                               const Rect* rect) {
    if (TooltipControl* control = findTooltipControl())
        control->addTool(window, static_cast<uint32_t>(toolId), rect, text);
}

void ContainerElement::removeTool(Window* window, int32_t toolId) {
    if (TooltipControl* control = findTooltipControl())
        control->removeTool(window, static_cast<uint32_t>(toolId));
}

// Goes down the whole subtree, so a container that was filled before it had a host gets its
// children's tools registered when it is added.
void ContainerElement::registerTooltips() {
    UiElement::registerTooltips();
    for (const auto& entry : children_) entry->child()->registerTooltips();
}

void ContainerElement::unregisterTooltips() {
    UiElement::unregisterTooltips();
    for (const auto& entry : children_) entry->child()->unregisterTooltips();
}

void ContainerElement::refreshTooltips() {
    UiElement::refreshTooltips();
    for (const auto& entry : children_) entry->child()->refreshTooltips();
}

namespace {

// Roles of elements that read as one control; their children are their face.
bool isControlRole(AccessRole role) {
    switch (role) {
        case AccessRole::kNone:
        case AccessRole::kWindow:
        case AccessRole::kPane:
        case AccessRole::kGroup:
        case AccessRole::kList:
            return false;
        default:
            return true;
    }
}

}  // namespace

// Child windows are listed whatever their role, windowless children only when they have one. The
// pointers are not held, so callers use them at once or take a reference.
std::vector<UiElement*> ContainerElement::accessChildren() const {
    std::vector<UiElement*> out;
    if (isControlRole(accessRole())) return out;
    for (const auto& entry : children_) {
        UiElement* child = entry->child();
        if (!child || child->isHidden()) continue;
        if (child->getWindow() || child->accessRole() != AccessRole::kNone) out.push_back(child);
    }
    return out;
}

int32_t ContainerElement::accessPartCount() {
    return static_cast<int32_t>(accessChildren().size());
}

AccessPart ContainerElement::accessPart(int32_t index) {
    // The index counts the filtered list, not children_, and the list is built anew each time:
    // hiding the first listed child moves the second from index 1 to 0.
    const std::vector<UiElement*> parts = accessChildren();
    if (index < 0 || index >= static_cast<int32_t>(parts.size())) return {};
    UiElement* child = parts[static_cast<size_t>(index)];
    if (Window* window = child->getWindow()) {
        AccessPart part;
        part.window = window;
        return part;
    }
    AccessPart part = child->accessDescribe();
    // A press on a named picture is a command of the container, as a click is.
    if (part.role == AccessRole::kImage && !commandListeners().empty())
        part.actions |= kAccessPress;
    return part;
}

bool ContainerElement::accessPerform(int32_t part, uint32_t action) {
    // A negative part means the container itself.
    if (part < 0) return InputElement::accessPerform(part, action);
    const std::vector<UiElement*> parts = accessChildren();
    if (part >= static_cast<int32_t>(parts.size()) || !getWindow()->acceptsInput()) return false;
    // The action may remove the child from the container, and its role is still read afterwards.
    RefPtr<UiElement> keep(parts[static_cast<size_t>(part)]);
    if (keep->accessDo(action)) return true;
    if (action != kAccessPress || keep->accessRole() != AccessRole::kImage ||
        commandListeners().empty())
        return false;
    RefPtr<ContainerElement> self(this);  // a command may drop the last hold on the container
    raiseCommand(kCmdClicked, keep.get());
    return true;
}

}  // namespace lh
