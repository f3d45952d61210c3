/*
 * Lets registered hooks take key presses ahead of the controls, through one event filter on the
 * application. The filter turns a press sent to a window into a KeyPress and asks the hooks in
 * turn until one consumes it. Adding a hook installs the filter once an application exists, and
 * synthetic presses go through Qt's event delivery, so the hooks see them as well.
 */
#include "platform/qt/KeyHook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

#include "platform/qt/QtKeys.h"
#include "platform/qt/WindowImpl.h"

namespace lh {

namespace {

// Looks at key presses where the desktop hands them to a window, before the
// window passes them to its focus control: there each press is seen once.
class KeyFilter : public QObject {
public:
    bool eventFilter(QObject* target, QEvent* event) override {
        // An application filter also gets events bound for widgets; the window-type check drops
        // those and permits the cast to QWindow below.
        if (event->type() != QEvent::KeyPress || !target->isWindowType() || hooks.empty())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        KeyPress press;
        press.vk = virtualKeyOf(key->key());
        if (!press.vk) return false;
        if (key->modifiers() & Qt::ShiftModifier) press.modifiers |= kModShift;
        if (key->modifiers() & Qt::ControlModifier) press.modifiers |= kModCtrl;
        if (key->modifiers() & Qt::AltModifier) press.modifiers |= kModAlt;
        QObject* focus = static_cast<QWindow*>(target)->focusObject();
        // Climbs from the focused object to the nearest widget with an owner; press.window stays
        // null when there is none.
        for (QObject* o = focus; o; o = o->parent()) {
            if (auto* ours = dynamic_cast<WindowWidget*>(o); ours && ours->owner) {
                press.window = ours->owner;
                break;
            }
        }
        // Goes over a copy because a hook may add or remove hooks while it runs; the lookup skips
        // one removed meanwhile, whose pointer may be dead.
        for (KeyHook* hook : std::vector<KeyHook*>(hooks))
            if (std::find(hooks.begin(), hooks.end(), hook) != hooks.end() &&
                hook->onKeyPress(press))
                return true;
        return false;
    }
    std::vector<KeyHook*> hooks;
    bool installed = false;
};

KeyFilter& keyFilter() {
    static KeyFilter* filter = new KeyFilter;  // lives as long as the application it filters
    return *filter;
}

}  // namespace

KeyHook::~KeyHook() {
    remove(this);
}

void KeyHook::add(KeyHook* hook) {
    KeyFilter& filter = keyFilter();
    // Without an application the hook is still listed, but the filter waits for a later add.
    if (!filter.installed && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(&filter);
        filter.installed = true;
    }
    if (std::find(filter.hooks.begin(), filter.hooks.end(), hook) == filter.hooks.end())
        filter.hooks.push_back(hook);
}

void KeyHook::remove(KeyHook* hook) {
    std::erase(keyFilter().hooks, hook);
}

void KeyHook::press(Window* window, uint32_t vk, uint32_t modifiers) {
    if (!window || !window->impl()->widget) return;
    QWidget* top = window->impl()->widget->window();
    QWindow* handle = top->windowHandle();
    if (!handle) return;
    Qt::KeyboardModifiers mods;
    if (modifiers & kModShift) mods |= Qt::ShiftModifier;
    if (modifiers & kModCtrl) mods |= Qt::ControlModifier;
    if (modifiers & kModAlt) mods |= Qt::AltModifier;
    int key = qtKeyOf(vk);
    // Qt reports Shift+Tab as a key of its own, Backtab.
    if (key == Qt::Key_Tab && (modifiers & kModShift)) key = Qt::Key_Backtab;
    // Text controls insert the event's text, not its key: 'A' gives "a", with Shift "A", and with
    // Ctrl or Alt nothing.
    QString text;
    if (vk == kVkReturn)
        text = QStringLiteral("\r");
    else if (vk == kVkTab)
        text = QStringLiteral("\t");
    else if (vk == kVkEscape)
        text = QString(QChar(27));
    else if (vk == kVkSpace)
        text = QStringLiteral(" ");
    else if (((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) &&
             !(modifiers & (kModCtrl | kModAlt)))
        text = (modifiers & kModShift) ? QString(QChar(vk)) : QString(QChar(vk)).toLower();
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(handle, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(handle, &up);
}

}  // namespace lh
