/*
 * Presents the layer's windows to Qt's accessibility tree. Children are not stored: entries()
 * gathers them afresh for each question, flattening child windows that stand aside, and child(),
 * childCount() and indexOfChild() work on that list, so an index holds only while the windows and
 * their parts stay as they are. Parent links skip the same windows through nodeFor(), which keeps
 * both directions in step. Only the interfaces of painted parts are kept, by part index, and
 * names, states and actions come from the window's AccessSource.
 */
#include "platform/qt/HostAccessible.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

#include "platform/qt/PartAccessible.h"
#include "platform/qt/WindowHandler.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

// Null for a widget that is not one of the layer's; the cast comes first so that Qt is not asked
// for a node in vain.
HostAccessible* hostOf(QWidget* widget) {
    if (!dynamic_cast<WindowWidget*>(widget)) return nullptr;
    return dynamic_cast<HostAccessible*>(QAccessible::queryAccessibleInterface(widget));
}

QWidget* widgetOf(Window* window) {
    return window && window->impl() ? window->impl()->widget.data() : nullptr;
}

}  // namespace

bool blockedByModal(const QWidget* widget) {
    const QWidget* modal = QApplication::activeModalWidget();
    // Compared with the widget's top-level window, so controls inside the modal window itself are
    // not blocked.
    return widget && modal && modal != widget->window();
}

QAccessible::Role qtRoleOf(AccessRole role) {
    switch (role) {
        case AccessRole::kWindow:
            return QAccessible::Window;
        case AccessRole::kPane:
            return QAccessible::Pane;
        case AccessRole::kGroup:
            return QAccessible::Grouping;
        case AccessRole::kPushButton:
            return QAccessible::Button;
        case AccessRole::kCheckBox:
            return QAccessible::CheckBox;
        case AccessRole::kRadioButton:
            return QAccessible::RadioButton;
        case AccessRole::kLabel:
            return QAccessible::StaticText;
        case AccessRole::kImage:
            return QAccessible::Graphic;
        case AccessRole::kList:
            return QAccessible::List;
        case AccessRole::kListItem:
            return QAccessible::ListItem;
        case AccessRole::kScrollBar:
            return QAccessible::ScrollBar;
        case AccessRole::kSlider:
            return QAccessible::Slider;
        case AccessRole::kText:
            return QAccessible::EditableText;
        case AccessRole::kNone:
            break;
    }
    // Reached for kNone, so a window without a role still has a valid one in the tree.
    return QAccessible::Grouping;
}

QAccessible::State qtStateOf(uint32_t states) {
    QAccessible::State s;
    s.focusable = (states & kAccessFocusable) != 0;
    s.focused = (states & kAccessFocused) != 0;
    s.checkable = (states & kAccessCheckable) != 0;
    s.checked = (states & kAccessChecked) != 0;
    s.selectable = (states & kAccessSelectable) != 0;
    s.selected = (states & kAccessSelected) != 0;
    s.disabled = (states & kAccessDisabled) != 0;
    s.multiSelectable = (states & kAccessMultiSelectable) != 0;
    return s;
}

// These names come back through doAction, so each one needs its match in actionOfName.
QStringList actionNamesOf(uint32_t actions) {
    QStringList names;
    if (actions & kAccessPress) names << QAccessibleActionInterface::pressAction();
    if (actions & kAccessToggle) names << QAccessibleActionInterface::toggleAction();
    if (actions & kAccessOpen) names << QStringLiteral("Open");
    return names;
}

uint32_t actionOfName(const QString& name) {
    if (name == QAccessibleActionInterface::pressAction()) return kAccessPress;
    if (name == QAccessibleActionInterface::toggleAction()) return kAccessToggle;
    if (name == QStringLiteral("Open")) return kAccessOpen;
    return 0;
}

HostAccessible::HostAccessible(WindowWidget* widget)
    : QAccessibleWidget(widget, QAccessible::Grouping), host_(widget) {}

HostAccessible::~HostAccessible() {
    // Registering handed the interfaces to Qt, so they are deleted by id rather than by pointer.
    for (const auto& [index, id] : parts_) QAccessible::deleteAccessibleInterface(id);
}

AccessSource* HostAccessible::source() const {
    Window* window = host_ ? host_->owner : nullptr;
    // The window must be known to be live before its handler is asked for, as the owner pointer
    // may outlast it.
    if (!window || !windowSystem().isLive(window) || !window->handler()) return nullptr;
    return window->handler()->accessSource();
}

// A top-level window never stands aside, which also gives the climb in nodeFor a place to end.
bool HostAccessible::standsAside() const {
    if (!host_ || host_->isWindow()) return false;
    AccessSource* src = source();
    if (src && src->accessSelf().role != AccessRole::kNone) return false;
    // A window holding controls that are not ours keeps its node, so that
    // their own parent links stay true.
    for (QObject* o : host_->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Top-level children such as dialogs are no part of this window's content and don't count.
        if (w && !w->isWindow() && !dynamic_cast<WindowWidget*>(w)) return false;
    }
    return true;
}

// For a layout inside a dialog this climbs to the dialog's node; for a native control it is Qt's
// own node at once.
QAccessibleInterface* HostAccessible::nodeFor(QWidget* widget) {
    while (widget) {
        HostAccessible* host = hostOf(widget);
        if (!host) return QAccessible::queryAccessibleInterface(widget);
        if (!host->standsAside()) return host;
        widget = widget->parentWidget();
    }
    return nullptr;
}

QAccessibleInterface* HostAccessible::partInterface(int32_t index) const {
    auto it = parts_.find(index);
    if (it != parts_.end()) {
        // Qt may have dropped the interface since; the stale id is then forgotten and a new
        // interface made below.
        if (QAccessibleInterface* iface = QAccessible::accessibleInterface(it->second)) return iface;
        parts_.erase(it);
    }
    // The interface knows its part by index alone, so after the source reorders its parts the same
    // interface speaks for whatever now has that index.
    auto* iface = new PartAccessible(host_, index);
    parts_[index] = QAccessible::registerAccessibleInterface(iface);
    return iface;
}

// Appends this node's children in tree order. A child standing aside appends its own in its place:
// parts A, layout, B with X and Y in the layout come out as A, X, Y, B.
void HostAccessible::collect(std::vector<Entry>& out) const {
    std::vector<QWidget*> listed;
    if (AccessSource* src = source()) {
        const int32_t n = src->accessPartCount();
        for (int32_t i = 0; i < n; ++i) {
            const AccessPart part = src->accessPart(i);
            if (!part.window) {
                // The part is recorded with the window that paints it, which in a recursive call
                // is the child standing aside and not the node that was asked.
                out.push_back({nullptr, this, i});
                continue;
            }
            QWidget* w = widgetOf(part.window);
            if (!w || !w->isVisible()) continue;
            // Noted even when the child stands aside, or the second loop would add its content
            // again.
            listed.push_back(w);
            HostAccessible* child = hostOf(w);
            if (child && child->standsAside())
                child->collect(out);
            else
                out.push_back({w, nullptr, -1});
        }
    }
    // Shown child widgets that no part names: native controls, and the
    // windows of a host that lists no parts.
    for (QObject* o : host_->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisible()) continue;
        if (std::find(listed.begin(), listed.end(), w) != listed.end()) continue;
        HostAccessible* child = hostOf(w);
        if (child && child->standsAside())
            child->collect(out);
        else
            out.push_back({w, nullptr, -1});
    }
}

std::vector<HostAccessible::Entry> HostAccessible::entries() const {
    std::vector<Entry> out;
    if (host_) collect(out);
    return out;
}

QAccessibleInterface* HostAccessible::interfaceOf(const Entry& entry) {
    // The widget is tested first, because entries for widgets have no owner.
    if (entry.widget) return QAccessible::queryAccessibleInterface(entry.widget);
    return entry.owner->partInterface(entry.part);
}

QAccessibleInterface* HostAccessible::parent() const {
    if (!host_ || host_->isWindow()) return QAccessibleWidget::parent();
    // The nearest ancestor that doesn't stand aside, which is the node whose collect() lists this
    // one.
    return nodeFor(host_->parentWidget());
}

int HostAccessible::childCount() const {
    return static_cast<int>(entries().size());
}

QAccessibleInterface* HostAccessible::child(int index) const {
    const std::vector<Entry> all = entries();
    if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
    return interfaceOf(all[static_cast<size_t>(index)]);
}

// Compares what the interfaces stand for: the object for a widget, host window and part index for
// a painted part. No interface has to be made for the search, and parts of a child standing aside
// are found too.
int HostAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child) return -1;
    const std::vector<Entry> all = entries();
    const auto* part = dynamic_cast<const PartAccessible*>(child);
    for (size_t i = 0; i < all.size(); ++i) {
        const Entry& e = all[i];
        if (e.widget && child->object() == e.widget) return static_cast<int>(i);
        if (!e.widget && part && part->host() == e.owner->host_ && part->index() == e.part)
            return static_cast<int>(i);
    }
    return -1;
}

QAccessibleInterface* HostAccessible::childAt(int x, int y) const {
    const int n = childCount();
    // Backwards, so that where children overlap the one listed last wins.
    for (int i = n - 1; i >= 0; --i) {
        QAccessibleInterface* c = child(i);
        if (c && c->rect().contains(x, y)) return c;
    }
    return nullptr;
}

QAccessibleInterface* HostAccessible::focusChild() const {
    if (host_ && host_->owner && host_->owner->hasFocus()) {
        if (AccessSource* src = source()) {
            const int32_t n = src->accessPartCount();
            for (int32_t i = 0; i < n; ++i) {
                const AccessPart part = src->accessPart(i);
                // Parts that are windows are left out here, since they hold the focus as widgets
                // and Qt's own search below finds those.
                if (!part.window && (part.states & kAccessFocused)) return partInterface(i);
            }
        }
    }
    return QAccessibleWidget::focusChild();
}

QString HostAccessible::text(QAccessible::Text t) const {
    AccessSource* src = source();
    if (!src) return QAccessibleWidget::text(t);
    const AccessPart self = src->accessSelf();
    if (t == QAccessible::Name) {
        // Only a top-level window falls back to its title; a nameless child window stays nameless.
        if (self.name.empty() && host_ && host_->isWindow()) return host_->windowTitle();
        return QString::fromStdString(self.name);
    }
    if (t == QAccessible::Description) return QString::fromStdString(self.description);
    return QAccessibleWidget::text(t);
}

QAccessible::Role HostAccessible::role() const {
    // Comes before the source's role, so a top-level window reads as a window whatever its source
    // says.
    if (host_ && host_->isWindow()) return QAccessible::Window;
    AccessSource* src = source();
    return qtRoleOf(src ? src->accessSelf().role : AccessRole::kNone);
}

// Starts from Qt's state, which keeps facts such as visibility, and replaces the flags the source
// knows better. Disabled is joined instead: either side is enough to disable the window.
QAccessible::State HostAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    AccessSource* src = source();
    if (!src) return s;
    const QAccessible::State own = qtStateOf(src->accessSelf().states);
    s.focusable = own.focusable;
    s.checkable = own.checkable;
    s.checked = own.checked;
    s.selectable = own.selectable;
    s.selected = own.selected;
    s.multiSelectable = own.multiSelectable;
    s.disabled = s.disabled || own.disabled;
    // The layer's focus: Qt's is only set while the window is active.
    s.focused = host_ && host_->owner && host_->owner->hasFocus();
    return s;
}

QStringList HostAccessible::actionNames() const {
    AccessSource* src = source();
    if (!src) return QAccessibleWidget::actionNames();
    const AccessPart self = src->accessSelf();
    QStringList names;
    // A disabled window offers none of its own actions, but taking the focus stays listed if it is
    // focusable.
    if (!(self.states & kAccessDisabled)) names = actionNamesOf(self.actions);
    if (self.states & kAccessFocusable) names << QAccessibleActionInterface::setFocusAction();
    return names;
}

void HostAccessible::doAction(const QString& actionName) {
    AccessSource* src = source();
    if (!src) return QAccessibleWidget::doAction(actionName);
    // Qt's modal blocking stops mouse and keys but not calls made directly like this one, so it is
    // checked here.
    if (blockedByModal(host_)) return;
    const AccessPart self = src->accessSelf();
    if (actionName == QAccessibleActionInterface::setFocusAction()) {
        if ((self.states & kAccessFocusable) && host_ && host_->owner) host_->owner->setFocus();
        return;
    }
    const uint32_t action = actionOfName(actionName);
    // An unknown name gives 0 and does nothing. The action is checked against the current state,
    // as it may have changed since the names were read. The -1 means the window itself, not one of
    // its parts.
    if (action && (self.actions & action) && !(self.states & kAccessDisabled))
        src->accessPerform(-1, action);
}

QStringList HostAccessible::keyBindingsForAction(const QString&) const {
    return {};
}

}  // namespace lh
