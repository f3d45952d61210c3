#pragma once

#include <cstdint>
#include <string>

#include "platform/qt/Rect.h"

namespace lh {

class Window;

// What a part of a window is to a screen reader.
enum class AccessRole {
    kNone,  // no node of its own: its parts stand in its parent's place
    kWindow,
    kPane,
    kGroup,
    kPushButton,
    kCheckBox,
    kRadioButton,
    kLabel,
    kImage,
    kList,
    kListItem,
    kScrollBar,
    kSlider,
    kText,
};

enum AccessState : uint32_t {
    kAccessFocusable = 0x1,
    kAccessFocused = 0x2,
    kAccessCheckable = 0x4,
    kAccessChecked = 0x8,
    kAccessSelectable = 0x10,
    kAccessSelected = 0x20,
    kAccessDisabled = 0x40,
    kAccessMultiSelectable = 0x80,
};

// What a person can do to a part, as bits.
enum AccessAction : uint32_t {
    kAccessPress = 0x1,   // what a click does
    kAccessToggle = 0x2,  // flips a check (the click of a toggle)
    kAccessOpen = 0x4,    // what a double click does
};

// One part of a window: a child window (`window` set: it describes itself
// through its own source) or something the window paints itself, such as a
// label, a picture or a photo of a grid.
struct AccessPart {
    Window* window = nullptr;
    AccessRole role = AccessRole::kNone;
    std::string name;
    std::string description;
    uint32_t states = 0;   // AccessState bits
    uint32_t actions = 0;  // AccessAction bits
    Rect rect;             // in the window's client coordinates
};

// How a window of ours describes itself and its parts to the accessibility
// layer, which asks afresh on every query, so nothing here is cached.
// User-interface thread only.
class AccessSource {
public:
    virtual ~AccessSource() = default;

    // The window itself; its window and rect fields are not read.
    virtual AccessPart accessSelf() = 0;
    // Its parts in reading order.
    virtual int32_t accessPartCount() = 0;
    // A part by index; a default part for an index out of range.
    virtual AccessPart accessPart(int32_t index) = 0;
    // Carries out `action` (one AccessAction) on the window itself (part -1)
    // or on a part it paints; false when there is no such action there.
    virtual bool accessPerform(int32_t part, uint32_t action) = 0;
};

// Tells screen readers what changed; nothing when none listens. `part` -1
// is the window itself.
class AccessEvents {
public:
    static void focusMoved(Window* window, int32_t part);
    static void selectionChanged(Window* window, int32_t part);
    static void stateChanged(Window* window, int32_t part, uint32_t changedStates);
    static void nameChanged(Window* window, int32_t part);
    // The parts were added, removed or reordered.
    static void partsChanged(Window* window);
};

}  // namespace lh
