#pragma once

#include "core/ListenerSet.h"
#include "ui/CommandEvent.h"
#include "ui/CommandHandler.h"
#include "ui/WindowElement.h"

namespace lh {

// Mouse-state codes of onMouseState.
enum MouseState : int32_t {
    kMouseEntered = 1,
    kMouseMoved = 2,
    kMouseLeft = 3,
    kMouseHovered = 4,
};

// Click codes of onClick.
enum ClickCode : int32_t {
    kClickLeftDown = 1,
    kClickLeftUp = 2,
    kClickRightDown = 3,
    kClickRightUp = 4,
    kClickLeftDouble = 5,
};

// A window element that follows the mouse and raises commands. Its window's
// mouse messages become two hooks, onMouseState (entered, moved, left,
// hovered) and onClick (presses, releases, double clicks). A left press inside
// the inner rectangle captures the mouse until the release, so the release
// arrives here wherever it happens. The element keeps the position and keys of
// the last mouse message and of the last left press, and owns the command
// listeners that CommandHandlers subscribe to.
class InputElement : public WindowElement {
public:
    InputElement(int32_t id, bool transparent);
    explicit InputElement(Window* parent);
    ~InputElement() override;

    // Subscribes `handler` to this element's commands (once per call).
    void addCommandHandler(CommandHandler* handler);
    void removeCommandHandler(CommandHandler* handler);
    ListenerSet<CommandHandler>& commandListeners() { return commandListeners_; }

    // The mouse messages go to onMouseMessage; the rest to the window element.
    bool onMessage(const Message& message) override;
    virtual void onMouseMessage(const Message& message);
    virtual void onMouseState(int32_t code) { (void)code; }
    // kClickLeftDown gives the keyboard focus to the active window.
    virtual void onClick(int32_t code);
    virtual bool hitInner(Point point) const { return getInnerRect().contains(point); }

    // Where the pointer was for the message being handled, in client coordinates.
    Point cursorPos() const;
    Point clampedCursorPos() const { return clampToInner(cursorPos()); }
    Point lastMousePos() const { return lastPos_; }
    Point mouseDownPos() const { return pressPos_; }
    bool hasCapture() const { return getWindow()->hasCapture(); }
    bool isPointerInside() const { return pointerInside_; }
    bool shiftAtLast() const { return lastKeys_ & kMkShift; }
    bool shiftAtPress() const { return pressKeys_ & kMkShift; }
    bool ctrlAtLast() const { return lastKeys_ & kMkControl; }
    bool ctrlAtPress() const { return pressKeys_ & kMkControl; }

    // Raises {kCmdClicked, this}.
    void fireCommand() { raiseCommand(kCmdClicked, this); }
    void raiseCommand(int32_t code, UiElement* sender);

    // Asks for (or withdraws) hover and leave messages of the element's window.
    void trackPointer(bool on);

    // Composite elements send the hooks to the element that stands for them.
    void setMouseDelegate(InputElement* delegate) { mouseDelegate_ = delegate; }
    InputElement* getMouseDelegate() const { return mouseDelegate_.get(); }

private:
    friend class CommandHandler;
    ListenerSet<CommandHandler> commandListeners_;
    bool pointerInside_ = false;
    Point lastPos_;
    Point pressPos_;
    uint32_t lastKeys_ = 0;
    uint32_t pressKeys_ = 0;
    WeakPtr<InputElement> mouseDelegate_;
};

}  // namespace lh
