#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/qt/Dialog.h"

namespace lh {

class Sheet;
class Window;

// One page of a sheet: a dialog layout and the object that answers its
// messages (the page's controls, through dialogProc) and the sheet's
// notifications below. The page's window is made the first time the page
// becomes current; its kInit message comes then.
class SheetPage : public DialogHandler {
public:
    bool dialogProc(Dialog&, const DialogMessage&) override { return false; }

    // The page became current: forward or back, and as the start page.
    virtual void onSetActive(Sheet&) {}
    // The page is about to stop being current; false keeps it current.
    virtual bool onKillActive(Sheet&) { return true; }
    // Property sheets: OK was pressed; false keeps the sheet open on this page.
    virtual bool onApply(Sheet&) { return true; }
    virtual void onHelp(Sheet&) {}
    // Wizard sheets: the page's validation of Next and Finish, and its own
    // hook for Back; false keeps the page.
    virtual bool onWizardNext(Sheet&) { return true; }
    virtual bool onWizardBack(Sheet&) { return true; }
    virtual bool onWizardFinish(Sheet&) { return true; }
    // Cancel was pressed on this page; false keeps the sheet open.
    virtual bool onQueryCancel(Sheet&) { return true; }
};

// The sheet's buttons.
enum class SheetButton : int32_t { Ok, Cancel, Help, Back, Next, Finish };

// A modal window of pages, each built from a layout with the one page loader
// of the layer. Pages are added before run(); the sheet then sizes itself to
// its largest page, centres over its owner (or the screen) and runs until a
// button ends it. The installed ModalHook sees it start. Closing the window
// is Cancel. User-interface thread only; the pages' objects must outlive the
// sheet's run.
class Sheet {
public:
    virtual ~Sheet();
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;

    // Dialog `number` of the installed DialogLayouts, or the layout text given.
    void addPage(SheetPage* page, int32_t number);
    void addPage(SheetPage* page, const std::string& layout, int32_t number = 0);
    // Leaves page `index` out; only before run().
    void removePage(int32_t index);
    int32_t pageCount() const;
    int32_t pageNumber(int32_t index) const;
    // The page whose object is `page`; -1 when none.
    int32_t indexOf(const SheetPage* page) const;
    // The page shown first; 0 unless set.
    void setStartPage(int32_t index);

    const std::string& title() const;
    Window* window() const;
    // The page's dialog; null while the page has not been made.
    Dialog* pageDialog(int32_t index) const;
    int32_t currentPage() const;

    // Shows the sheet and waits until it ends; Dialog::kOk or Dialog::kCancel.
    int32_t run();
    void end(int32_t result);
    bool isEnded() const;
    int32_t result() const;

    // The ground of the sheet's own frame, around its pages and buttons
    // (kColorDefault: the desktop's).
    void setBackgroundColor(Color background);

    bool isButtonShown(SheetButton button) const;
    bool isButtonEnabled(SheetButton button) const;

    // What the user does: a click on a button of the sheet (nothing when the
    // button is hidden or disabled), and a page chosen (a tab, in a property
    // sheet; a wizard has no such choice).
    void clickButton(SheetButton button);
    virtual void choosePage(int32_t index) = 0;

    struct Impl;

protected:
    Sheet(const std::string& title, Window* owner, bool wizard);
    // Makes page `index` current: its window is made when needed, then shown,
    // and it hears onSetActive.
    void activate(int32_t index);
    // Called when page `index` is about to hear onSetActive.
    virtual void pageChanging(int32_t index) { (void)index; }
    virtual void buttonClicked(SheetButton button) = 0;
    // The buttons as they should be for the current page.
    virtual void updateButtons() = 0;
    SheetPage* page(int32_t index) const;
    void showButton(SheetButton button, bool shown);
    void enableButton(SheetButton button, bool enabled);

    std::unique_ptr<Impl> d_;
};

}  // namespace lh
