#pragma once

#include <cstdint>

#include "platform/qt/Message.h"

namespace lh {

class MessageFilter;
class Window;

// The road of every mouse message. The layer sends the desktop's mouse events
// through here, and tests send their own the same way: the message goes to the
// capture window, else to the window under the pointer; hover and leave
// requests are answered, the cursor is asked for, the filter sees the message,
// and a window that does not accept input (itself or a parent disabled) does
// not get it. User-interface thread only.
class MouseInput {
public:
    // A mouse message at `screen` with the key and button states `keys`.
    static void send(uint32_t code, Point screen, uint32_t keys = 0, int32_t wheelDelta = 0);
    // The same, aimed at `target` (the window the desktop delivered it to).
    static void sendTo(Window* target, uint32_t code, Point screen, uint32_t keys,
                       int32_t wheelDelta = 0);
    // The pointer left every window of the program.
    static void pointerGone();

    // Where the pointer was for the message being handled, on the screen.
    static Point messagePos();

    // Delivers a key or other message to its window through the filter.
    // True when the filter or the window's handler took it.
    static bool deliver(const Message& message);

    // Installs the filter that sees every message; null removes it.
    static void setFilter(MessageFilter* filter);
    static MessageFilter* filter();
};

}  // namespace lh
