#pragma once

#include <memory>
#include <string>

#include "platform/qt/EditControl.h"
#include "ui/InputElement.h"

namespace lh {

// Text entry inside the element tree: the desktop's edit control over the
// element's inner rectangle, with the element's font and text colour. Editing
// begins when the control gets the focus (command 4) and ends when it loses it
// (command 5); Return ends it too (unless the box wants returns or Shift or
// Ctrl is held), and Escape ends it after restoring the text it had at the
// start (command 6). Every change of the text raises command 7.
class EditBox : public InputElement, private EditListener {
public:
    enum Flags : int32_t {
        kSelectAllOnFocus = 1,
        kNumberOnly = 2,
        kMultiLine = 4,
        kWantReturn = 8,
        kVScroll = 16,
    };
    // Kind kAlignRight (4) right-aligns the text, kAlignCenter (7) centres it,
    // anything else aligns it left.
    EditBox(CommandHandler* handler, int32_t flags, int32_t kind);
    ~EditBox() override;

    std::string getText() const;
    void setText(const std::string& text);
    void setTextLimit(int32_t characters);
    void selectAll();
    void focusEdit();
    bool hasFocus() const;
    // The focus goes to the active window, which ends the edit.
    void leaveEdit();
    // Ends the edit with the text restored.
    void cancelEdit();

    // The control takes the element's font and text colour.
    void onContentChanged() override;
    void onFocusChanged(bool gained) override;
    void onSizeChanged() override;
    bool acceptsFocus() const override { return true; }
    // The edit field itself carries the name, kept as the element's own
    // (a name given, else the tooltip's caption or the tooltip).
    void setAccessName(const std::string& name) override;
    void addTooltip(const std::string& text, int32_t toolId, const Rect* rect,
                    bool registerOnly) override;

    EditControl& control() const { return *edit_; }
    int32_t flags() const { return flags_; }

private:
    void onEditFocus(bool gained) override;
    void onEditChanged() override;
    bool onEditKey(uint32_t vk, bool shift, bool ctrl) override;

    std::unique_ptr<EditControl> edit_;
    int32_t flags_;
    bool revertPending_ = false;
    std::string textAtStart_;
};

}  // namespace lh
