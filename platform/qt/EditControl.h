#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/qt/Color.h"
#include "platform/qt/Font.h"
#include "platform/qt/Rect.h"

namespace lh {

class Window;

// What an edit control tells its owner, synchronously on the user-interface thread.
class EditListener {
public:
    virtual ~EditListener() = default;
    // The control gained or lost the keyboard focus.
    virtual void onEditFocus(bool gained) = 0;
    // The text is being changed (typing, or setText).
    virtual void onEditChanged() = 0;
    // A key press before the control sees it; true consumes it. `vk` is a
    // VirtualKey code (0 for keys without one).
    virtual bool onEditKey(uint32_t vk, bool shift, bool ctrl) = 0;
};

// A text-entry control of the desktop inside a window of ours: one line, or
// several lines that wrap. It has a window of its own (so the layer's focus
// rules apply to it), no frame, and the font and text colour it is given.
// User-interface thread only.
class EditControl {
public:
    enum Flags : uint32_t {
        kMultiLine = 0x1,   // several lines, wrapped, scrolled down as typed
        kNumber = 0x2,      // digits only
        kWantReturn = 0x4,  // Return makes a new line (multi-line only)
        kVScroll = 0x8,     // a vertical scroll bar (multi-line only)
    };
    enum Align : int32_t { kAlignLeft = 0, kAlignCenter = 1, kAlignRight = 2 };

    EditControl(Window* parent, EditListener* listener, uint32_t flags, Align align);
    ~EditControl();
    EditControl(const EditControl&) = delete;
    EditControl& operator=(const EditControl&) = delete;

    Window* window() const;
    // Line breaks of a multi-line text are '\n'.
    std::string text() const;
    void setText(const std::string& text);
    // The most characters typing may make; 0 means no limit. A longer text set
    // by setText is kept whole.
    void setLimit(int32_t characters);
    int32_t limit() const;
    void selectAll();
    std::string selectedText() const;
    void setFocus();
    bool hasFocus() const;
    // What a screen reader calls the field.
    void setAccessibleName(const std::string& name);
    void setRect(const Rect& rect);
    // A null font: the default font; kColorDefault: the default text colour.
    void setFont(const Font& font);
    void setTextColor(Color color);

    // A key press as the desktop delivers it; `vk` a VirtualKey code.
    void sendKey(uint32_t vk, bool shift = false, bool ctrl = false);
    // Key presses that type `text` (UTF-8), one character each.
    void typeText(const std::string& text);

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace lh
