#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/qt/Color.h"
#include "platform/qt/Font.h"

namespace lh {

class Dialog;
class Window;

// What reaches a dialog's procedure.
struct DialogMessage {
    enum Code : int32_t {
        kInit,     // once, before the dialog is shown; `param` is the creator's value
        kCommand,  // a control was used: `control` its number, `notification` what happened
        kClose,    // the user asked to close the window (the system close command)
        kDestroy,  // the dialog is going away
    };
    // Notifications of kCommand.
    enum Notification : int32_t {
        kClicked = 0,          // a button was pressed
        kTextChanged = 0x300,  // the text of an edit changed
    };
    Code code = kInit;
    int32_t control = 0;
    int32_t notification = 0;
    intptr_t param = 0;
};

// A dialog object: answers the messages of the dialog bound to it.
class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    // True when handled. What is not handled gets the default: command 1 (OK)
    // ends the dialog with 1, command 2 (Cancel) and the close request with 2.
    virtual bool dialogProc(Dialog& dialog, const DialogMessage& message) = 0;
};

// The dialog procedure of the layer: a window built from a dialog layout
// (Qt Designer .ui text; controls are named by their number), bound to a
// dialog object that gets every message of the window until it is destroyed.
// User-interface thread only.
class Dialog {
public:
    static constexpr int32_t kOk = 1;
    static constexpr int32_t kCancel = 2;

    // Builds the window (hidden) and binds `handler`; the kInit message comes
    // with the first show. A layout that cannot be read gives a dialog without
    // controls: isValid() is false.
    Dialog(DialogHandler* handler, const std::string& layout, Window* parent, intptr_t param = 0);
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // The dialog object bound to `window`; null for other windows.
    static Dialog* fromWindow(const Window* window);

    bool isValid() const;
    Window* window() const;
    // Shows the dialog and waits until end(); returns its result.
    int32_t runModal();
    // Shows the dialog and returns at once.
    void show();
    // Ends the dialog with `result` and hides it.
    void end(int32_t result);
    bool isEnded() const;
    int32_t result() const;

    bool hasControl(int32_t id) const;
    std::string controlText(int32_t id) const;
    void setControlText(int32_t id, const std::string& text);
    void enableControl(int32_t id, bool enabled);
    bool isControlEnabled(int32_t id) const;
    void showControl(int32_t id, bool shown);
    bool isControlShown(int32_t id) const;
    void setControlFont(int32_t id, const Font& font);
    // kColorDefault leaves a colour as the layout has it.
    void setControlColors(int32_t id, Color text, Color background);
    void setBackgroundColor(Color background);
    void focusControl(int32_t id);

    // What the user does, as the desktop would deliver it: a click on a
    // button, and the close request.
    void clickControl(int32_t id);
    void requestClose();

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

}  // namespace lh
