/*
 * Tests top-level windows, the main loop, key hooks and the wait cursor against a running Qt
 * application. Window changes reach their final state through events, so most steps are followed
 * by processEvents before the result is read. Some tests go behind the Window to its Qt widget,
 * through impl(), to act as the window manager or the user would. The key hook, the closing rule
 * and the wait cursor are application-wide state, so the tests leave them as they found them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/qt/Canvas.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/KeyHook.h"
#include "platform/qt/Keys.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/WaitCursor.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "platform/qt/WindowImpl.h"

namespace lh {
namespace {

// Paints only the part being redrawn, which is enough for a window whose content does not matter.
struct Plain : WindowHandler {
    void onWindowPaint(Canvas& canvas) override { canvas.fillRect(canvas.clipBox(), rgb(9, 9, 9)); }
};

// The window keeps a pointer to the handler, so the handler must be declared before the returned
// window. Events are processed so that the window is really up when the caller goes on.
std::unique_ptr<Window> shownWindow(Plain& handler, const Rect& rect) {
    auto w = Window::createTopLevel(&handler, "frame");
    w->setRect(rect);
    w->show(true);
    processEvents();
    return w;
}

TEST(WindowOperations, MaximizedMinimizedAndRestored) {
    Plain plain;
    auto w = shownWindow(plain, Rect::fromSize(40, 40, 300, 200));
    w->showMaximized();
    processEvents();
    EXPECT_TRUE(w->isMaximized());
    // How large a maximized window gets depends on the screen, so only growth is checked.
    EXPECT_GT(w->rect().width(), 300);
    w->restore();
    processEvents();
    EXPECT_FALSE(w->isMaximized());
    // The size from before maximizing is remembered and comes back.
    EXPECT_EQ(w->rect().size(), (Size{300, 200}));
    w->showMinimized();
    processEvents();
    EXPECT_TRUE(w->isMinimized());
    w->restore();
    processEvents();
    EXPECT_FALSE(w->isMinimized());
    EXPECT_TRUE(w->isVisible());
}

TEST(WindowOperations, ResizesStopAtTheMinimumTrackingSize) {
    Plain plain;
    auto w = shownWindow(plain, Rect::fromSize(40, 40, 500, 400));
    w->setMinimumTrackSize({320, 240});
    EXPECT_EQ(w->minimumTrackSize(), (Size{320, 240}));
    // Each dimension is limited on its own. Here both fall short and become 320 x 240; below, 640
    // is kept and only the height of 90 is raised to 240.
    w->setRect(Rect::fromSize(40, 40, 100, 90));
    EXPECT_EQ(w->rect().size(), (Size{320, 240}));
    w->setRect(Rect::fromSize(40, 40, 640, 90));
    EXPECT_EQ(w->rect().size(), (Size{640, 240}));
}

TEST(WindowOperations, AFixedRectangleIsHeld) {
    Plain plain;
    auto w = shownWindow(plain, Rect::fromSize(40, 40, 300, 200));
    const Rect screen = Rect::fromSize(0, 0, 800, 600);
    // Setting a fixed rectangle moves the window there at once, and later calls of setRect have no
    // effect while it is held.
    w->setFixedRect(&screen);
    EXPECT_EQ(w->rect(), screen);
    w->setRect(Rect::fromSize(100, 100, 200, 100));
    EXPECT_EQ(w->rect(), screen);
    // This move goes past the Window, which can only react when the event arrives and then puts
    // the widget back.
    w->impl()->widget->move(250, 260);  // as a window manager would
    processEvents();
    EXPECT_EQ(w->rect(), screen);
    // Null lifts the restriction, and the same setRect that was ignored before now takes effect.
    w->setFixedRect(nullptr);
    w->setRect(Rect::fromSize(100, 100, 200, 100));
    EXPECT_EQ(w->rect(), Rect::fromSize(100, 100, 200, 100));
}

TEST(WindowOperations, CentresOverAnOwnerOrTheScreen) {
    Plain plain;
    auto owner = shownWindow(plain, Rect::fromSize(200, 100, 600, 400));
    auto w = Window::createTopLevel(&plain, "child");
    w->setRect(Rect::fromSize(0, 0, 200, 100));
    w->centerOver(owner.get());
    // The owner's centre is (200 + 300, 100 + 200) = (500, 300). Subtracting half of 200 x 100
    // gives the corner (400, 250).
    EXPECT_EQ(w->rect(), Rect::fromSize(400, 250, 200, 100));
    w->centerOver(nullptr);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    // 100 is half the window's width. QRect's centre is rounded down from the last pixel, so a
    // width of 800 starting at 0 gives 399, and the 1 makes it 400.
    EXPECT_EQ(w->rect().left + 100, work.center().x() + 1);
}

TEST(WindowOperations, RaiseAndActivateMakeTheWindowActive) {
    Plain plain;
    auto w = shownWindow(plain, Rect::fromSize(10, 10, 100, 80));
    w->raiseAndActivate();
    processEvents();
    EXPECT_EQ(Window::activeWindow(), w.get());
}

TEST(WindowOperations, TheHandlerHearsOfActivationWhateverHoldsTheFocus) {
    struct Noting : Plain {
        void onWindowActivated(bool active) override { heard.push_back(active); }
        std::vector<bool> heard;
    };
    Noting first, second;
    Plain childHandler;
    auto a = shownWindow(first, Rect::fromSize(10, 10, 200, 150));
    // The child takes the focus inside the first window, yet activation has to be reported to the
    // handler of the top-level window.
    auto child = std::make_unique<Window>(&childHandler, a.get());
    child->setRect(Rect::fromSize(0, 0, 50, 50));
    child->show(true);
    child->setFocus();
    a->raiseAndActivate();
    processEvents();
    ASSERT_EQ(first.heard, std::vector<bool>{true});
    auto b = shownWindow(second, Rect::fromSize(240, 10, 200, 150));
    b->raiseAndActivate();
    processEvents();
    // Activating the second window tells the first one exactly once that it is no longer active.
    EXPECT_EQ(first.heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(second.heard.back(), true);
    a->raiseAndActivate();
    processEvents();
    EXPECT_EQ(first.heard, (std::vector<bool>{true, false, true})) << "once per change";
}

TEST(MainLoop, ReturnsTheExitCodeOfQuit) {
    // The quit is queued first so that it arrives once the loop is running. The second round shows
    // that the loop can be run again and that the exit code is 0 by default.
    QTimer::singleShot(0, [] { quitMainLoop(3); });
    EXPECT_EQ(runMainLoop(), 3);
    QTimer::singleShot(0, [] { quitMainLoop(); });
    EXPECT_EQ(runMainLoop(), 0);
}

// A program that lives without a shown window goes on when its last shown
// window closes; by default that ends the loop.
TEST(MainLoop, ClosingTheLastWindowEndsItOnlyWhenAsked) {
    struct Case {
        bool quitWhenLastCloses;
        int exitCode;
    };
    // If closing does not end the loop, the timer does so with 7. If it does, the loop returns 0
    // before the 50 ms are over.
    for (const Case& c : {Case{false, 7}, Case{true, 0}}) {
        setQuitWhenLastWindowCloses(c.quitWhenLastCloses);
        Plain plain;
        auto w = shownWindow(plain, Rect::fromSize(40, 40, 200, 100));
        QWidget* widget = w->impl()->widget;
        QTimer::singleShot(0, [widget] { widget->close(); });
        // Only reached when closing the window did not end the loop.
        QTimer later;
        // The timer is a local object, so one that has not fired is stopped at the end of the
        // round and cannot quit the next loop.
        later.setSingleShot(true);
        QObject::connect(&later, &QTimer::timeout, [] { quitMainLoop(7); });
        later.start(50);
        EXPECT_EQ(runMainLoop(), c.exitCode) << c.quitWhenLastCloses;
        processEvents();
    }
    // The setting is shared by the whole application, so the default is put back for later tests.
    setQuitWhenLastWindowCloses(true);
}

// The object names are the control numbers by which the dialog finds its edits.
const char* const kTwoEdits = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Edits</class>
 <widget class="QWidget" name="Edits">
  <property name="geometry"><rect><x>0</x><y>0</y><width>200</width><height>80</height></rect></property>
  <widget class="QLineEdit" name="301">
   <property name="geometry"><rect><x>10</x><y>10</y><width>180</width><height>24</height></rect></property>
  </widget>
  <widget class="QLineEdit" name="302">
   <property name="geometry"><rect><x>10</x><y>44</y><width>180</width><height>24</height></rect></property>
  </widget>
 </widget>
</ui>
)";

// Notes the keys it sees, and what the edits held when it saw them.
struct Hook : KeyHook {
    // Answering true consumes the key, so that neither the focus chain nor the edit gets it. The
    // edit's text is read at this moment to show whether the key had already arrived there.
    bool onKeyPress(const KeyPress& key) override {
        seen.push_back(key);
        editText = dialog ? dialog->controlText(301) : std::string();
        return consume.count(key.vk) > 0;
    }
    std::vector<KeyPress> seen;
    std::set<uint32_t> consume;
    Dialog* dialog = nullptr;
    std::string editText;
};

std::string focusedControl(const Dialog& dialog) {
    // Asks for the focus within this window and not the application's, so the answer does not
    // depend on the window being active.
    QWidget* focus = dialog.window()->impl()->widget->focusWidget();
    return focus ? focus->objectName().toStdString() : std::string();
}

TEST(KeyHook, SeesKeysBeforeTheControlsAndConsumesWhatItHandles) {
    struct NoOp : DialogHandler {
        bool dialogProc(Dialog&, const DialogMessage&) override { return false; }
    } handler;
    Dialog dialog(&handler, kTwoEdits, nullptr);
    dialog.show();
    processEvents();
    dialog.focusControl(301);
    Hook hook;
    hook.dialog = &dialog;
    KeyHook::add(&hook);

    hook.consume = {kVkTab};
    dialog.pressKey(kVkTab);
    ASSERT_EQ(hook.seen.size(), 1u);
    EXPECT_EQ(hook.seen[0].vk, kVkTab);
    EXPECT_EQ(hook.seen[0].window, dialog.window());
    EXPECT_EQ(focusedControl(dialog), "301") << "the consumed Tab moved nothing";

    // The hook still sees this Tab as its second key but no longer consumes it.
    hook.consume.clear();
    dialog.pressKey(kVkTab);
    EXPECT_EQ(focusedControl(dialog), "302") << "an unhandled Tab goes on to the focus chain";

    dialog.focusControl(301);
    KeyHook::press(dialog.window(), 'B', kModShift | kModCtrl);
    KeyHook::press(dialog.window(), 'Q', kModAlt);
    KeyHook::press(dialog.window(), 'K');
    // Two Tabs and the three keys just pressed make 5. Only the plain K puts text into the edit,
    // in lower case because Shift was not held.
    ASSERT_EQ(hook.seen.size(), 5u);
    EXPECT_EQ(hook.seen[2].vk, uint32_t('B'));
    EXPECT_EQ(hook.seen[2].modifiers, kModShift | kModCtrl);
    EXPECT_EQ(hook.seen[3].modifiers, kModAlt);
    EXPECT_EQ(hook.seen[4].modifiers, 0u);
    EXPECT_EQ(hook.editText, "") << "the hook saw K before the edit did";
    EXPECT_EQ(dialog.controlText(301), "k");

    hook.consume = {'M'};
    KeyHook::press(dialog.window(), 'M');
    EXPECT_EQ(dialog.controlText(301), "k") << "a consumed key never reaches the edit";

    // The hook is a local object registered by address, so it must be removed before it is
    // destroyed. The M pressed afterwards reaches the edit, and the count stays at 6, the last
    // being the consumed M.
    KeyHook::remove(&hook);
    KeyHook::press(dialog.window(), 'M');
    EXPECT_EQ(dialog.controlText(301), "km");
    EXPECT_EQ(hook.seen.size(), 6u);
}

TEST(WaitCursor, NestsAndEndsInAnyOrder) {
    EXPECT_FALSE(WaitCursor::isShown());
    auto outer = std::make_unique<WaitCursor>();
    auto inner = std::make_unique<WaitCursor>();
    EXPECT_TRUE(WaitCursor::isShown());
    // The outer scope ends first, and the cursor must stay as long as any scope is left.
    outer.reset();  // out of order
    EXPECT_TRUE(WaitCursor::isShown());
    inner.reset();
    EXPECT_FALSE(WaitCursor::isShown());
    // Qt keeps override cursors on a stack, and null means that none was left behind.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(WaitCursor, ComesBackWhenAnExceptionEndsTheScopes) {
    try {
        WaitCursor outer;
        WaitCursor inner;
        ASSERT_TRUE(WaitCursor::isShown());
        // Unwinding destroys inner and then outer before the handler is entered, so the cursor is
        // already back when the checks below run.
        throw std::runtime_error("disk full");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(WaitCursor::isShown());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace lh
