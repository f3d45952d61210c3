#pragma once

#include <cstdint>

namespace lh {

class Window;

// Modifier states of a key press.
enum KeyModifiers : uint32_t {
    kModShift = 0x1,
    kModCtrl = 0x2,
    kModAlt = 0x4,
};

struct KeyPress {
    uint32_t vk = 0;         // a VirtualKey code
    uint32_t modifiers = 0;  // KeyModifiers
    Window* window =
        nullptr;  // the window of ours holding the keyboard (a dialog for its controls)
};

// Sees every key press that the desktop delivers to the program's windows,
// before any control does: Tab too, so a pane can move its own focus before
// the controls' focus chain does. A hook that answers true consumes the key;
// otherwise it goes on as if no hook were there. Hooks are asked in the order
// they were added; keys without a code of ours are not shown to them.
// User-interface thread only.
class KeyHook {
public:
    virtual ~KeyHook();
    virtual bool onKeyPress(const KeyPress& key) = 0;

    static void add(KeyHook* hook);
    static void remove(KeyHook* hook);

    // A key pressed and released on `window`'s top-level window, as the desktop
    // delivers it: to the control that holds the keyboard there.
    static void press(Window* window, uint32_t vk, uint32_t modifiers = 0);
};

}  // namespace lh
