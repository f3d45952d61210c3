#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/Color.h"
#include "platform/qt/Font.h"
#include "platform/qt/Rect.h"

namespace lh {

class Dialog;
class Launcher;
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
        kSelChange = 1,        // the user changed the selection of a list or combo box
        kDblClk = 2,           // the user double-clicked a row of a list box
        kSetFocus = 0x100,     // an edit got the keyboard focus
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
//
// Controls are found by number; an operation on a number that names no control
// of the right kind does nothing and answers 0, -1 or an empty value. Only what
// the user does raises notifications: setting a control from the program does
// not. Enter presses the default button (the layout's default push button,
// else OK) and Escape gives Cancel (command 2) when there is such a button and
// it is enabled; the no-default-button form ignores both.
//
// A modal dialog is shown to the installed ModalHook as it starts (tests).
// User-interface thread only.
class Dialog {
public:
    static constexpr int32_t kOk = 1;
    static constexpr int32_t kCancel = 2;

    // Builds the window (hidden) and binds `handler`; the kInit message comes
    // with the first show. A layout that cannot be read gives a dialog without
    // controls: isValid() is false.
    Dialog(DialogHandler* handler, const std::string& layout, Window* parent, intptr_t param = 0);
    // The same for dialog `number` of the installed DialogLayouts.
    Dialog(DialogHandler* handler, int32_t number, Window* parent, intptr_t param = 0);
    // A page of a sheet: a child window of `host` instead of a top-level window.
    static std::unique_ptr<Dialog> createPage(DialogHandler* handler, int32_t number,
                                              const std::string& layout, Window* host);
    ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // The dialog object bound to `window`; null for other windows.
    static Dialog* fromWindow(const Window* window);

    bool isValid() const;
    Window* window() const;
    // The dialog's number; 0 for one built from layout text alone.
    int32_t number() const;
    // The window the dialog was created for; null for none.
    Window* owner() const;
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
    // The control that has the focus in the dialog's window (or would have it
    // once the window is active); 0 when none of its controls has.
    int32_t focusedControl() const;
    // Static texts that show a path: a text too long for the control is shown
    // with its middle left out ("/home/ann/…/Holiday"); controlText still
    // answers the whole text and the tip shows it.
    void setPathEllipsis(int32_t id, bool on);
    // What the control shows now (for a path text, possibly shortened).
    std::string shownText(int32_t id) const;
    // The average character width of the dialog's font, in pixels.
    int32_t averageCharWidth() const;

    // Check boxes and radio buttons.
    bool isChecked(int32_t id) const;
    void setChecked(int32_t id, bool checked);
    // Checks `id` (0: none) and unchecks the other buttons numbered first..last.
    void checkRadio(int32_t first, int32_t last, int32_t id);
    // The checked button numbered first..last; 0 when none is.
    int32_t checkedRadio(int32_t first, int32_t last) const;

    // List boxes, with the layout's selection mode (single, multiple or extended).
    // Rows carry a number of the program's own.
    int32_t listAdd(int32_t id, const std::string& text, int64_t data = 0);  // answers the row
    void listClear(int32_t id);
    int32_t listCount(int32_t id) const;
    std::string listText(int32_t id, int32_t row) const;
    int64_t listData(int32_t id, int32_t row) const;
    // The selected row of a single-selection list; -1 when none is.
    int32_t listSelection(int32_t id) const;
    // Selects `row` alone (-1: none) and makes it current.
    void listSelect(int32_t id, int32_t row);
    // Adds `row` to, or takes it out of, the selection of a multiple-selection list.
    void listSetSelected(int32_t id, int32_t row, bool selected);
    std::vector<int32_t> listSelectedRows(int32_t id) const;
    // How wide, in pixels, the rows may be scrolled: with an extent wider than
    // the list a horizontal scroll bar lets the user reach the ends of long
    // rows. 0: the rows' own width.
    void setListHorizontalExtent(int32_t id, int32_t pixels);
    int32_t listHorizontalExtent(int32_t id) const;

    // Combo boxes.
    int32_t comboAdd(int32_t id, const std::string& text, int64_t data = 0);  // answers the index
    void comboClear(int32_t id);
    int32_t comboCount(int32_t id) const;
    std::string comboText(int32_t id, int32_t index) const;
    int64_t comboData(int32_t id, int32_t index) const;
    // The current item; -1 when none is.
    int32_t comboSelection(int32_t id) const;
    void comboSelect(int32_t id, int32_t index);

    // Edits: the most characters typing may make (0: no limit; a longer text
    // set by the program is cut to it), and the whole text selected.
    void setEditLimit(int32_t id, int32_t characters);
    void selectAllText(int32_t id);
    std::string selectedText(int32_t id) const;

    // Progress bars.
    void setProgressRange(int32_t id, int32_t low, int32_t high);
    void setProgressPos(int32_t id, int32_t position);
    int32_t progressPos(int32_t id) const;
    int32_t progressLow(int32_t id) const;
    int32_t progressHigh(int32_t id) const;

    // Trackbars (a slider with ticks): the range, a tick every `frequency`
    // units from the low end, and the thumb's position (kept inside the range).
    void setTrackbarRange(int32_t id, int32_t low, int32_t high);
    void setTrackbarTickFrequency(int32_t id, int32_t frequency);
    void setTrackbarPos(int32_t id, int32_t position);
    int32_t trackbarPos(int32_t id) const;
    int32_t trackbarLow(int32_t id) const;
    int32_t trackbarHigh(int32_t id) const;
    int32_t trackbarTickFrequency(int32_t id) const;

    // Link labels: `text` shown as a link to `target`. A click opens an http or
    // https target through the launcher; any other target is shown (as the
    // label's tip) and never opened.
    void setLink(int32_t id, const std::string& text, const std::string& target);
    std::string linkTarget(int32_t id) const;
    bool isLinkLive(int32_t id) const;
    // The launcher for links (null: the system's).
    void setLauncher(Launcher* launcher);

    // Where a control lies in the dialog's client area, and moving it there.
    Rect controlRect(int32_t id) const;
    void moveControl(int32_t id, const Rect& rect);
    // Centres the dialog over its owner (none: over the screen).
    void centerOverOwner();
    // The no-default-button form: Enter and Escape do nothing.
    void setDefaultKeys(bool on);
    bool hasDefaultKeys() const;

    // Lays the child window `hosted` over the control's rectangle and keeps it
    // there as the control moves; the window gets its own mouse and paint
    // messages. It stays the caller's: the dialog stops following it when
    // either goes.
    void hostWindow(int32_t id, Window* hosted);

    // What the user does, as the desktop would deliver it: a click on a
    // button, the close request, a click (with Ctrl: a toggle) or a double
    // click on a list row, a combo item chosen, text typed into an edit, a key
    // pressed on the dialog and a click on a link. Focusing an edit this way
    // (focusControl included) gives its kSetFocus as the user's click would.
    void clickControl(int32_t id);
    void requestClose();
    void clickListRow(int32_t id, int32_t row, bool withCtrl = false);
    void doubleClickListRow(int32_t id, int32_t row);
    void chooseComboItem(int32_t id, int32_t index);
    void typeText(int32_t id, const std::string& text);
    // The user drags the trackbar's thumb to `position`.
    void dragTrackbar(int32_t id, int32_t position);
    void pressKey(uint32_t vk);
    void clickLink(int32_t id);

    // For sheets: keys a page leaves alone (Enter and Escape) go to `sink`.
    void setKeySink(std::function<bool(uint32_t vk)> sink);

    struct Impl;

private:
    struct PageTag {};
    Dialog(DialogHandler* handler, const std::string& layout, Window* host, PageTag);
    std::unique_ptr<Impl> d_;
};

}  // namespace lh
