/*
 * Turns a window's mouse messages into the two hooks onMouseState and onClick, and sends commands
 * to the subscribed handlers. onMessage picks out the mouse messages and onMouseMessage works out
 * which hook to call, on the delegate if one is set. The flag pointerInside_ remembers the last
 * known side of the inner rectangle, so that crossings can be told from plain moves. Subscriptions
 * are recorded at both ends: the listener set here and sources_ in the handler.
 */
#include "ui/InputElement.h"

#include "platform/qt/MouseInput.h"

namespace lh {

InputElement::InputElement(int32_t id, bool transparent) : WindowElement(id, transparent) {}

InputElement::InputElement(Window* parent) : WindowElement(parent) {}

InputElement::~InputElement() {
    // The handlers forget this element, so that they do not try to leave it later.
    for (CommandHandler* h = commandListeners_.first(); h; h = commandListeners_.next())
        std::erase_if(h->sources_,
                      [this](const WeakPtr<InputElement>& s) { return s.get() == this; });
}

void InputElement::addCommandHandler(CommandHandler* handler) {
    if (!handler) return;
    commandListeners_.add(handler);
    handler->sources_.emplace_back(this);
}

// Drops one back reference per call, matching the one that each addCommandHandler appends.
void InputElement::removeCommandHandler(CommandHandler* handler) {
    if (!handler || commandListeners_.count(handler) == 0) return;
    commandListeners_.remove(handler);
    auto& sources = handler->sources_;
    for (auto it = sources.begin(); it != sources.end(); ++it)
        if (it->get() == this) {
            sources.erase(it);
            break;
        }
}

// The source of the event is this element, while sender may be another one whose command is passed
// on.
void InputElement::raiseCommand(int32_t code, UiElement* sender) {
    commandListeners_.notify(static_cast<UiElement*>(this), CommandEvent{code, sender});
}

bool InputElement::onMessage(const Message& message) {
    if ((message.code >= kMsgMouseMove && message.code <= kMsgMButtonDblClk) ||
        message.code == kMsgMouseHover || message.code == kMsgMouseLeave) {
        onMouseMessage(message);
        return true;
    }
    return WindowElement::onMessage(message);
}

void InputElement::onMouseMessage(const Message& message) {
    Window* window = getWindow();
    if (!window) return;
    // A hook may drop the last hold on this element; keep it until the end.
    RefPtr<InputElement> keep;
    // An element nobody holds gets no temporary hold, since letting go of it would bring its count
    // back to 0.
    if (refCount() > 0) keep = this;

    Point point = message.pos;
    InputElement* target = this;
    if (InputElement* delegate = mouseDelegate_.get()) {
        target = delegate;
        // The delegate may sit in another window, so the position goes through screen coordinates.
        point = delegate->getWindow()->mapFromScreen(window->mapToScreen(point));
    }
    // The keys are stored before the hooks run but lastPos_ only after them, so a hook can compare
    // the new position with the previous one.
    lastKeys_ = message.wParam;

    switch (message.code) {
        case kMsgMouseMove:
            if (hitInner(point)) {
                if (!pointerInside_) {
                    // The flag changes after the hook: isPointerInside() still reads false during
                    // entered, and true during the matching left below.
                    target->onMouseState(kMouseEntered);
                    if (!hasCapture()) trackPointer(true);
                    pointerInside_ = true;
                }
            } else if (pointerInside_) {
                target->onMouseState(kMouseLeft);
                pointerInside_ = false;
            }
            target->onMouseState(kMouseMoved);
            break;
        case kMsgLButtonDown:
            if (hitInner(point)) {
                pressPos_ = point;
                pressKeys_ = message.wParam;
                window->setCapture();
                target->onClick(kClickLeftDown);
            }
            break;
        case kMsgLButtonUp: {
            // The release is passed on without a hit test, because a captured drag may end
            // outside. Capture is already gone when the hook runs.
            Window::releaseCapture();
            target->onClick(kClickLeftUp);
            // Replaying the release as a move with the flag cleared raises entered again, and
            // renews tracking, if the pointer is still inside; outside, only moved is raised. The
            // copy keeps the unmapped position, as the nested call maps it itself.
            pointerInside_ = false;
            Message move = message;
            move.code = kMsgMouseMove;
            move.wParam = 0;
            onMouseMessage(move);
            break;
        }
        case kMsgLButtonDblClk:
            if (hitInner(point)) target->onClick(kClickLeftDouble);
            break;
        case kMsgRButtonDown:
            target->onClick(kClickRightDown);
            break;
        case kMsgRButtonUp:
            target->onClick(kClickRightUp);
            break;
        case kMsgMouseHover:
            target->onMouseState(kMouseHovered);
            break;
        case kMsgMouseLeave:
            // Sent whatever pointerInside_ says, so a hook can get left twice: once on leaving the
            // inner rectangle and again on leaving the window.
            target->onMouseState(kMouseLeft);
            pointerInside_ = false;
            break;
        default:
            break;
    }
    lastPos_ = point;
}

void InputElement::onClick(int32_t code) {
    if (code != kClickLeftDown) return;
    if (Window* active = Window::activeWindow())
        active->setFocus();
    else
        Window::clearFocus();
}

Point InputElement::cursorPos() const {
    return getWindow()->mapFromScreen(MouseInput::messagePos());
}

void InputElement::trackPointer(bool on) {
    uint32_t flags = kTrackHover | kTrackLeave;
    getWindow()->trackMouse(on ? flags : flags | kTrackCancel, kHoverDefaultMs);
}

}  // namespace lh
