#pragma once

#include <cstdint>

#include "platform/qt/Rect.h"

namespace lh {

class Window;

// Codes of the input messages that windows receive; the numbers are those the
// element code has always switched on.
enum MessageCode : uint32_t {
    kMsgKeyDown = 0x100,
    kMsgKeyUp = 0x101,
    kMsgVScroll = 0x115,  // posted by a slider to its scroll target; wParam the value
    kMsgMouseMove = 0x200,
    kMsgLButtonDown = 0x201,
    kMsgLButtonUp = 0x202,
    kMsgLButtonDblClk = 0x203,
    kMsgRButtonDown = 0x204,
    kMsgRButtonUp = 0x205,
    kMsgRButtonDblClk = 0x206,
    kMsgMButtonDown = 0x207,
    kMsgMButtonUp = 0x208,
    kMsgMButtonDblClk = 0x209,
    kMsgMouseWheel = 0x20A,
    kMsgMouseHover = 0x2A1,
    kMsgMouseLeave = 0x2A3,
};

// Key and button states carried by mouse messages.
enum MouseKeys : uint32_t {
    kMkLButton = 0x01,
    kMkRButton = 0x02,
    kMkShift = 0x04,
    kMkControl = 0x08,
    kMkMButton = 0x10,
};

// One message as it reaches a window. For mouse messages `wParam` holds the
// MouseKeys (the wheel adds its signed delta in the high 16 bits) and `pos` the
// pointer in the window's client coordinates; for keys `wParam` is the virtual
// key. `screenPos` is where the pointer was when the message was made.
struct Message {
    Window* window = nullptr;
    uint32_t code = 0;
    uint32_t wParam = 0;
    Point pos;
    Point screenPos;
};

inline bool isMouseMessage(uint32_t code) {
    return (code >= kMsgMouseMove && code <= kMsgMouseWheel) || code == kMsgMouseHover ||
           code == kMsgMouseLeave;
}

}  // namespace lh
