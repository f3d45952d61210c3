#pragma once

// The widget behind a Window and the layer's shared window state; for the
// layer's sources only.

#include <QPointer>
#include <QWidget>

#include <set>
#include <vector>

#include "platform/TimerClient.h"
#include "platform/qt/Cursor.h"
#include "platform/qt/Window.h"

namespace lh {

class MessageFilter;

// The Qt widget of one Window. It forwards the desktop's events to the layer;
// geometry events of child windows are ignored because the layer raises its
// own at once.
class WindowWidget : public QWidget {
public:
    WindowWidget(Window* owner, QWidget* parent, bool topLevel);

    Window* owner;
    int busy = 0;  // events being handled now; the widget is not deleted under them

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Puts a window held at a fixed rectangle back there; true when it had moved.
    bool holdFixed();
};

struct Window::Impl {
    Window* self = nullptr;
    WindowHandler* handler = nullptr;
    QPointer<WindowWidget> widget;
    Window* parent = nullptr;
    bool topLevel = false;
    bool enabled = true;
    Rect pending;   // area waiting for a paint event
    Rect reported;  // the geometry the handler last heard of
    uint32_t track = 0;
    uint32_t hoverMs = kHoverDefaultMs;
    Point hoverOrigin;  // screen point where the pointer started resting
    bool fixed = false;
    Rect fixedRect;  // where a fixed window is held
    bool sizeLocked = false;  // only setRect sizes the window

    void reportGeometry();
    // Changes the desktop's hints of a top-level window, keeping it shown.
    void setWindowFlag(Qt::WindowType flag, bool on);
};

// Answers hover requests: one resting timer for the window under the pointer.
class HoverClock : public TimerClient {
public:
    void onTimer(uint32_t id) override;
    void restart(Window* window);
    void stop();
    Window* window = nullptr;
    uint32_t timerId = 0;
};

struct WindowSystem {
    std::set<Window*> live;
    std::vector<Window*> topLevels;  // oldest first
    std::unique_ptr<Window> parking;
    Window* capture = nullptr;
    Window* focus = nullptr;
    Window* lastActive = nullptr;
    Window* cursorTarget = nullptr;
    Cursor cursor;
    Point messagePos;
    MessageFilter* filter = nullptr;
    std::vector<Window*> tracked;
    HoverClock hover;

    bool isLive(const Window* w) const { return w && live.count(const_cast<Window*>(w)); }
};

WindowSystem& windowSystem();

// Lets tooltip controls drop the tools of a window that goes away.
void forgetToolsOf(Window* window);

}  // namespace lh
