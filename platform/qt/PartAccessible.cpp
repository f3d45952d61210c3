/*
 * Presents one self-painted part of a window to Qt's accessibility layer, storing nothing but the
 * host and an index. Text, place, role, state and actions are fetched anew from the window's
 * AccessSource through part(). When the host, its window, the handler, the source or the index is
 * no longer there, part() gives a default part, and role kNone then marks the object as invalid.
 */
#include "platform/qt/PartAccessible.h"

#include <QWidget>

#include "platform/qt/HostAccessible.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/WindowHandler.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

AccessSource* sourceOf(const WindowWidget* host) {
    Window* window = host ? host->owner : nullptr;
    if (!window || !windowSystem().isLive(window) || !window->handler()) return nullptr;
    return window->handler()->accessSource();
}

}  // namespace

PartAccessible::PartAccessible(WindowWidget* host, int32_t index) : host_(host), index_(index) {}

AccessPart PartAccessible::part() const {
    AccessSource* src = sourceOf(host_);
    if (!src || index_ >= src->accessPartCount()) return {};
    AccessPart p = src->accessPart(index_);
    // A part that carries a window of its own is answered as a default part, so this object is not
    // valid for it.
    return p.window ? AccessPart{} : p;
}

bool PartAccessible::isValid() const {
    return part().role != AccessRole::kNone;
}

QWindow* PartAccessible::window() const {
    return host_ ? host_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* PartAccessible::parent() const {
    return host_ ? HostAccessible::nodeFor(host_) : nullptr;
}

QString PartAccessible::text(QAccessible::Text t) const {
    const AccessPart p = part();
    if (t == QAccessible::Name) return QString::fromStdString(p.name);
    if (t == QAccessible::Description) return QString::fromStdString(p.description);
    return {};
}

QRect PartAccessible::rect() const {
    if (!host_) return {};
    const QRect local = toQRect(part().rect);
    // The part's rectangle is in the host's coordinates; only its corner is mapped to the screen
    // and the size is kept.
    return QRect(host_->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::Role PartAccessible::role() const {
    const AccessPart p = part();
    return p.role == AccessRole::kNone ? QAccessible::NoRole : qtRoleOf(p.role);
}

QAccessible::State PartAccessible::state() const {
    const AccessPart p = part();
    QAccessible::State s = qtStateOf(p.states);
    // Returns early because the tests below need a live host and a real rectangle.
    if (p.role == AccessRole::kNone || !host_) {
        s.invalid = true;
        return s;
    }
    // A photo scrolled out of the grid's view is there but not on screen.
    if (!host_->rect().intersects(toQRect(p.rect))) s.offscreen = true;
    if (!host_->isVisible()) s.invisible = true;
    return s;
}

void* PartAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast matters: the action interface is a second base class at its own address, and a void
    // pointer made from plain `this` would lead Qt to the wrong base.
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList PartAccessible::actionNames() const {
    const AccessPart p = part();
    if (p.states & kAccessDisabled) return {};
    return actionNamesOf(p.actions);
}

void PartAccessible::doAction(const QString& actionName) {
    const AccessPart p = part();
    const uint32_t action = actionOfName(actionName);
    // Checked at the moment of the call, since a screen reader may act on a list of names it
    // fetched earlier. Disabled parts refuse here just as they list no actions above.
    if (!action || !(p.actions & action) || (p.states & kAccessDisabled) || blockedByModal(host_))
        return;
    if (AccessSource* src = sourceOf(host_)) src->accessPerform(index_, action);
}

}  // namespace lh
