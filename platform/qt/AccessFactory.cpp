/*
 * Connects the program's windows and dialog buttons to Qt's accessibility in both directions. Qt
 * calls the factory to get an interface for an object; the AccessEvents methods look that
 * interface up for a window or one of its parts and send Qt an event about it. Where no interface
 * is found, no event is sent.
 */
#include "platform/qt/AccessFactory.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleStateChangeEvent>

#include "platform/qt/AccessSource.h"
#include "platform/qt/ButtonAccessible.h"
#include "platform/qt/HostAccessible.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

// Qt asks with the object's class name and then with its base classes' names, so a class derived
// from QPushButton is caught when that name comes up. Null leaves the object to Qt's other
// factories.
QAccessibleInterface* factory(const QString& key, QObject* object) {
    if (auto* host = dynamic_cast<WindowWidget*>(object)) return new HostAccessible(host);
    if (key == QLatin1String("QPushButton") || key == QLatin1String("QCheckBox") ||
        key == QLatin1String("QRadioButton"))
        if (auto* button = qobject_cast<QAbstractButton*>(object))
            return new ButtonAccessible(button);
    return nullptr;
}

// The interface of a window (part -1) or of a part it paints; null when
// there is none.
QAccessibleInterface* interfaceOf(Window* window, int32_t part) {
    // isLive comes before impl(), so the pointer is not followed for a window that is already
    // gone.
    if (!window || !windowSystem().isLive(window) || !window->impl()->widget) return nullptr;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window->impl()->widget);
    if (part < 0 || !iface) return iface;
    auto* host = dynamic_cast<HostAccessible*>(iface);
    return host ? host->partInterface(part) : nullptr;
}

void send(Window* window, int32_t part, QAccessible::Event type) {
    if (QAccessibleInterface* iface = interfaceOf(window, part)) {
        QAccessibleEvent event(iface, type);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace

void installAccessFactory() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(factory);
}

void AccessEvents::focusMoved(Window* window, int32_t part) {
    send(window, part, QAccessible::Focus);
}

void AccessEvents::selectionChanged(Window* window, int32_t part) {
    send(window, part, part < 0 ? QAccessible::SelectionWithin : QAccessible::Selection);
}

void AccessEvents::stateChanged(Window* window, int32_t part, uint32_t changedStates) {
    QAccessibleInterface* iface = interfaceOf(window, part);
    if (!iface) return;
    // The event says which states changed, not their new values; a listener reads those from the
    // interface.
    QAccessibleStateChangeEvent event(iface, qtStateOf(changedStates));
    QAccessible::updateAccessibility(&event);
}

void AccessEvents::nameChanged(Window* window, int32_t part) {
    send(window, part, QAccessible::NameChanged);
}

void AccessEvents::partsChanged(Window* window) {
    if (QAccessibleInterface* iface = interfaceOf(window, -1)) {
        QAccessibleEvent event(iface, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

}  // namespace lh
