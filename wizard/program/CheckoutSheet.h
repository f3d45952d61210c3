#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Counted.h"
#include "platform/qt/Color.h"
#include "platform/qt/KeyHook.h"
#include "platform/qt/Sheet.h"
#include "ui/CommandHandler.h"

namespace lh {

class ContainerElement;
class Dialog;
class DialogElementHost;
class ImageButton;
class OrderCompletionController;
class TooltipControl;
class Window;
class WizardSheet;
class WizardUi;

// The checkout's colours: the pages' headings and the discount line, on white.
constexpr Color kCheckoutOrange = rgb(255, 154, 0);
constexpr Color kCheckoutWhite = rgb(255, 255, 255);

// Where the wizard finds its help file: the program's folder, unless a test
// put another folder in its place (empty: the program's again).
std::string wizardHelpFile();
void setWizardHelpFolder(const std::string& folder);

// Opens the help file at `topic` (0: its top) in the help viewer over the
// active window; without the file, message kHelpMissingString through
// `ui`.
void wizardHelp(uint32_t topic, WizardUi& ui);

// The header of every checkout page: an element over the page's header strip
// (the layout's placeholder kHost) holding the prices button kPricesButton
// (bitmap kPricesBitmap, WizardPriceDialog) and the help button kHelpButton
// (bitmap kHelpBitmap, the page's help topic),
// and the page's help label moved to (560, 7). The element host covers the
// strip only, so the fields beneath stay the user's to click.
class PageHeader {
public:
    static constexpr int32_t kHost = 6399;
    static constexpr int32_t kPricesButton = 886;
    static constexpr int32_t kHelpButton = 887;
    static constexpr int32_t kPricesBitmap = 490;
    static constexpr int32_t kHelpBitmap = 520;
    static constexpr uint32_t kTipMs = 20000;

    // `movedControl` is 1041, or 1044 on the payment page; `tooltips` turns
    // the header's tips on (the first page).
    PageHeader(Dialog& dialog, CommandHandler* handler, int32_t movedControl, bool tooltips);
    ~PageHeader();
    PageHeader(const PageHeader&) = delete;
    PageHeader& operator=(const PageHeader&) = delete;

    ContainerElement* element() const { return root_.get(); }
    ImageButton* pricesButton() const { return prices_.get(); }
    ImageButton* helpButton() const { return help_.get(); }

private:
    RefPtr<ContainerElement> root_;
    RefPtr<ImageButton> prices_;
    RefPtr<ImageButton> help_;
    std::unique_ptr<DialogElementHost> host_;
};

class CheckoutPage;
class CustomerInfo;
namespace checkout {
enum class AddressSide;
}

// The checkout of one order as a wizard: the address, review and payment
// pages for prints and photo CDs, the sender's page alone for e-mail and web
// albums. Cancel, Escape and the close box discard the order (its file is
// deleted) once the user says so.
// The sheet is white and, once shown, centred over its owner (over the
// screen's work area when the owner is missing, hidden or minimised), brought
// forward and given its tooltip control.
//
// F1 on any page opens the help at the current page's topic, as its header's
// help button does.
class CheckoutSheet : public KeyHook {
public:
    static constexpr uint32_t kTitleString = 1121;
    static constexpr uint32_t kDiscardQuestion = 1144;

    CheckoutSheet(OrderCompletionController& controller, Window* owner);
    ~CheckoutSheet() override;
    CheckoutSheet(const CheckoutSheet&) = delete;
    CheckoutSheet& operator=(const CheckoutSheet&) = delete;

    // Shows the sheet and waits until it closes; Dialog::kOk after a Finish
    // that closed it, Dialog::kCancel after Cancel (the order discarded).
    int32_t run();

    WizardSheet& sheet() { return *sheet_; }
    OrderCompletionController& controller() { return controller_; }
    Window* owner() const { return owner_; }
    // The pages' dialog numbers in sheet order.
    std::vector<int32_t> pageNumbers() const;
    TooltipControl* tooltips() const { return tooltips_.get(); }
    // The page object at `index` in sheet order; null out of range.
    CheckoutPage* page(int32_t index) const;

    // The first page's first activation: the sheet is on the screen.
    void onShown();

    // Asks whether the order the user built is to be thrown away (Cancel,
    // Escape or the close box); true for yes.
    bool confirmDiscard();

    // Messages of the pages: caption kTitleString (or `caption`), task-modal and
    // brought forward, over the sheet.
    int32_t message(uint32_t stringId, uint32_t caption = kTitleString);
    int32_t messageText(const std::string& text, uint32_t caption = kTitleString);

    // The sheet's own default for "the sheet is runnable from a program":
    // the runner the controller calls to show the pages.
    static void runFor(OrderCompletionController& controller);

    bool onKeyPress(const KeyPress& key) override;

private:
    OrderCompletionController& controller_;
    Window* owner_;
    std::unique_ptr<WizardSheet> sheet_;
    std::vector<std::unique_ptr<CheckoutPage>> pages_;
    std::unique_ptr<TooltipControl> tooltips_;
    bool shown_ = false;
};

// What every checkout page shares: its header, its heading, its wizard
// buttons and help topic set on every activation, the header's commands, and
// the check of one field against a named rule.
class CheckoutPage : public SheetPage, public CommandHandler {
public:
    static constexpr int32_t kHeading = 863;

    CheckoutPage(CheckoutSheet& owner, int32_t dialogId, uint32_t buttons, int32_t helpTopic);
    ~CheckoutPage() override;

    int32_t dialogId() const { return dialogId_; }
    // The page's dialog; null until the page was first shown.
    Dialog* dialog() const { return dialog_; }
    PageHeader* header() const { return header_.get(); }

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;
    void onSetActive(Sheet& sheet) override;
    bool onKillActive(Sheet& sheet) override;
    bool onQueryCancel(Sheet& sheet) override;
    bool handleCommand(UiElement* sender, int32_t code) override;

protected:
    virtual void onInit(Dialog& dialog) = 0;
    virtual void onActivate(Dialog& dialog) = 0;
    virtual void onCommand(Dialog& dialog, int32_t control, int32_t notification) {
        (void)dialog;
        (void)control;
        (void)notification;
    }
    virtual int32_t movedControl() const { return 1041; }
    virtual bool headerTooltips() const { return false; }

    OrderCompletionController& controller() { return owner_.controller(); }
    CheckoutSheet& owner() { return owner_; }

    // Reads the control's text (an edit's, or a combo box's current item),
    // trims it and writes it back when `trim`, checks it against `rule` (none
    // for null) and hands it out. A refused text shows the string numbered
    // like the control, gives the control the focus and answers false.
    bool checkField(Dialog& dialog, int32_t control, bool trim, const char* rule,
                    std::string& text);
    // A control's text (edit or the combo box's current item), trimmed and
    // written back when `trim`.
    static std::string fieldText(Dialog& dialog, int32_t control, bool trim);
    // Selects the combo box's item of that text; false (nothing changed) when
    // there is none.
    static bool selectComboText(Dialog& dialog, int32_t control, const std::string& text);
    static std::string comboCurrentText(const Dialog& dialog, int32_t control);
    void setHeadingFont(Dialog& dialog);
    // Checks the address fields of `side` (checkout::kAddressFields) in
    // order, storing each into `into` as soon as it passes; false at the
    // first refused one. `optional`: a field may stay empty (an empty state
    // keeps the one stored); only a filled one must follow its rule.
    bool checkAddress(Dialog& dialog, checkout::AddressSide side, bool optional,
                      CustomerInfo& into);

private:
    CheckoutSheet& owner_;
    int32_t dialogId_;
    uint32_t buttons_;
    int32_t helpTopic_;
    Dialog* dialog_ = nullptr;
    std::unique_ptr<PageHeader> header_;
};

}  // namespace lh
