/*
 * Runs the checkout as a wizard sheet whose pages depend on the order type, and gives those pages
 * a common header, help and field handling. runFor builds a sheet around the order's controller
 * and runs it; a result other than kOk discards the order. Each page activation goes through
 * onSetActive, which places the window the first time and then sets the buttons and the help
 * topic. Page messages arrive in dialogProc, which prepares the shared parts before handing over
 * to the page's own onInit and onCommand. The controller is the shared state: it supplies the
 * order, the validator, the UI and the current help topic.
 */
#include "wizard/program/CheckoutSheet.h"

#include <algorithm>

#include "core/TextHelpers.h"
#include "platform/FileSystem.h"
#include "platform/PathHelpers.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/HelpViewer.h"
#include "platform/qt/Keys.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/ScreenQuery.h"
#include "platform/qt/TooltipControl.h"
#include "platform/qt/Window.h"
#include "platform/qt/WizardSheet.h"
#include "shared/config/FieldValidator.h"
#include "ui/ContainerElement.h"
#include "ui/DialogElementHost.h"
#include "ui/ImageButton.h"
#include "ui/Side.h"
#include "wizard/QueuedOrder.h"
#include "wizard/program/CheckoutPages.h"
#include "wizard/program/OrderCompletionController.h"
#include "wizard/program/OrderTrayWindow.h"
#include "wizard/program/WizardPriceDialog.h"
#include "wizard/program/WizardText.h"
#include "wizard/program/WizardUi.h"

namespace lh {
namespace {

constexpr uint32_t kHelpFileString = 1109;
constexpr uint32_t kHelpMissingString = 1110;
const int32_t kMask = static_cast<int32_t>(kMaskKey);

// A function-local static is built on first use, so the folder can be set or read even during
// start-up of other static objects.
std::string& helpFolderOverride() {
    static std::string folder;
    return folder;
}

}  // namespace

// ---- help

std::string wizardHelpFile() {
    // An empty override means the program folder. A slash is added only where one is missing, so
    // "/a/b" and "/a/b/" give the same path; if both folders are empty, the bare file name is
    // returned.
    std::string folder = helpFolderOverride().empty() ? programFolder() : helpFolderOverride();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + wizardString(kHelpFileString);
}

// Passing an empty string goes back to the program folder.
void setWizardHelpFolder(const std::string& folder) {
    helpFolderOverride() = folder;
}

void wizardHelp(uint32_t topic, WizardUi& ui) {
    const std::string file = wizardHelpFile();
    if (!fileExists(file)) {
        ui.messageBox(wizardString(kHelpMissingString), kMbSetForeground | kMbSystemModal);
        return;
    }
    HelpViewer::instance().show(file, topic, Window::activeWindow());
}

// ---- PageHeader

PageHeader::PageHeader(Dialog& dialog, CommandHandler* handler, int32_t movedControl,
                       bool tooltips) {
    root_ = makeRef<ContainerElement>(kHost, false);
    root_->setBackgroundColor(kCheckoutWhite);
    prices_ = makeRef<ImageButton>(kPricesButton, kPricesBitmap, handler, 0, 3, kMask);
    prices_->setAlignment(kAlignLeft, kAlignCenter);
    help_ = makeRef<ImageButton>(kHelpButton, kHelpBitmap, handler, 0, 3, kMask);
    help_->setAlignment(kAlignRight, kAlignCenter);
    // Named after what they do, for a screen reader and in their tips.
    prices_->setTooltipFromResource(kPricesButton);
    help_->setTooltipFromResource(kHelpButton);
    host_ = std::make_unique<DialogElementHost>(dialog, kHost, root_.get());
    root_->addChild(prices_.get());
    root_->addChild(help_.get());
    if (tooltips) {
        root_->enableTooltips(true);
        root_->setTooltipDelay(kTipMs);
    }
    // The page's chosen control keeps its size; only its position changes, to 560, 7.
    const Rect moved = dialog.controlRect(movedControl);
    dialog.moveControl(movedControl, Rect::fromSize(560, 7, moved.width(), moved.height()));
}

PageHeader::~PageHeader() {
    // The host lets go of the element before the buttons go.
    host_.reset();
}

// ---- CheckoutSheet

CheckoutSheet::CheckoutSheet(OrderCompletionController& controller, Window* owner)
    : controller_(controller), owner_(owner) {
    sheet_ = std::make_unique<WizardSheet>(wizardString(kTitleString), owner);
    sheet_->setBackgroundColor(kCheckoutWhite);
    // These two types need one page. Any other type, an empty one included, gets three, and the
    // order of the pushes is both the order in the sheet and the index that page() takes.
    const std::string type = controller.order().orderType();
    if (type == "EMAIL" || type == "ALBUM") {
        pages_.push_back(std::make_unique<CustomerInfoPage>(*this));
    } else {
        pages_.push_back(std::make_unique<BillingShippingPage>(*this));
        pages_.push_back(std::make_unique<OrderReviewPage>(*this));
        pages_.push_back(std::make_unique<PaymentPage>(*this));
    }
    // The sheet receives plain pointers while pages_ keeps ownership, so the pages must outlive
    // the sheet.
    for (const auto& page : pages_) sheet_->addPage(page.get(), page->dialogId());
    KeyHook::add(this);
}

// The order matters. The key hook goes first so that no key press reaches a sheet being torn down,
// the tooltips go before the window they were made for, and the sheet goes while its pages still
// exist.
CheckoutSheet::~CheckoutSheet() {
    KeyHook::remove(this);
    tooltips_.reset();
    sheet_.reset();
}

std::vector<int32_t> CheckoutSheet::pageNumbers() const {
    std::vector<int32_t> numbers;
    for (const auto& page : pages_) numbers.push_back(page->dialogId());
    return numbers;
}

// An index outside the list gives null, so page(1) is null in a one-page checkout. The sheet still
// owns what is returned.
CheckoutPage* CheckoutSheet::page(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < pages_.size() ? pages_[index].get() : nullptr;
}

int32_t CheckoutSheet::run() {
    const int32_t result = sheet_->run();
    // Cancel and the close box throw the order away; a Finish that closed
    // the sheet has already settled it.
    if (result != Dialog::kOk) controller_.discardOrder();
    return result;
}

// Reached on every page activation, but shown_ lets the placement run once, so a window the user
// has moved is not centred again when the page changes.
void CheckoutSheet::onShown() {
    if (shown_) return;
    shown_ = true;
    Window* window = sheet_->window();
    if (!window) return;
    const Rect work = ScreenQuery::current().primaryScreen().workArea;
    // A hidden or minimized owner is no use for centring, so the work area stands in for it.
    const bool overOwner = owner_ && owner_->isVisible() && !owner_->isMinimized();
    const Rect area = overOwner ? owner_->rect() : work;
    const Rect mine = window->rect();
    int32_t x = area.left + (area.width() - mine.width()) / 2;
    int32_t y = area.top + (area.height() - mine.height()) / 2;
    // The upper limit is applied before the lower one, so a window too large for the screen still
    // shows its left and top edges. With a work area from 0 to 1024 and a width of 1200, x is
    // first held to -176 and then raised to 0.
    if (!work.isEmpty()) {
        // Kept inside the work area, its top-left corner first.
        x = std::max(std::min(x, work.right - mine.width()), work.left);
        y = std::max(std::min(y, work.bottom - mine.height()), work.top);
    }
    if (!area.isEmpty()) window->setRect(Rect::fromSize(x, y, mine.width(), mine.height()));
    // Turning topmost on and straight off again lifts the window above the others without pinning
    // it there.
    window->setTopmost(true);
    window->setTopmost(false);
    window->raiseAndActivate();
    tooltips_ = std::make_unique<TooltipControl>(window);
}

// The second button, No, is the default, so a stray Enter keeps the order. Any answer but Yes
// counts as a refusal.
bool CheckoutSheet::confirmDiscard() {
    return showMessageBox(
               sheet_->window(), wizardString(kDiscardQuestion), wizardString(kTitleString),
               kMbYesNo | kMbIconQuestion | kMbDefButton2 | kMbTaskModal | kMbSetForeground) ==
           kIdYes;
}

int32_t CheckoutSheet::message(uint32_t stringId, uint32_t caption) {
    return messageText(wizardString(stringId), caption);
}

int32_t CheckoutSheet::messageText(const std::string& text, uint32_t caption) {
    return showMessageBox(sheet_->window(), text, wizardString(caption),
                          kMbTaskModal | kMbSetForeground);
}

bool CheckoutSheet::onKeyPress(const KeyPress& key) {
    // Plain F1 only: with a modifier held, the key is left to others.
    if (key.vk != kVkF1 || key.modifiers != 0 || !key.window || !sheet_->window()) return false;
    // Climbs from the control that got the key to its top-level window. F1 pressed in another
    // top-level window, even one opened over the sheet, therefore isn't taken here.
    Window* top = key.window;
    while (top->parent() && !top->isTopLevel()) top = top->parent();
    if (top != sheet_->window()) return false;
    wizardHelp(static_cast<uint32_t>(controller_.helpTopic()), controller_.ui());
    return true;
}

// The result can be dropped because run has already discarded the order if the sheet didn't end
// with kOk.
void CheckoutSheet::runFor(OrderCompletionController& controller) {
    CheckoutSheet sheet(controller, Window::activeWindow());
    sheet.run();
}

// ---- CheckoutPage

CheckoutPage::CheckoutPage(CheckoutSheet& owner, int32_t dialogId, uint32_t buttons,
                           int32_t helpTopic)
    : owner_(owner), dialogId_(dialogId), buttons_(buttons), helpTopic_(helpTopic) {}

CheckoutPage::~CheckoutPage() = default;

// dialog_ is set from kInit to kDestroy and null otherwise. The header, colours and heading are
// ready before onInit, so a page can adjust them there.
bool CheckoutPage::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            dialog_ = &dialog;
            dialog.setBackgroundColor(kCheckoutWhite);
            header_ = std::make_unique<PageHeader>(dialog, this, movedControl(), headerTooltips());
            setHeadingFont(dialog);
            onInit(dialog);
            return true;
        case DialogMessage::kCommand:
            onCommand(dialog, message.control, message.notification);
            return true;
        case DialogMessage::kDestroy:
            // The header was built on this dialog, so it is released while the dialog is still
            // there.
            header_.reset();
            dialog_ = nullptr;
            return false;
        default:
            return false;
    }
}

void CheckoutPage::onSetActive(Sheet& sheet) {
    owner_.onShown();
    // Needed on every activation, since onKillActive replaced the buttons when the page was left.
    // The cast holds because the constructor adds pages to a WizardSheet.
    static_cast<WizardSheet&>(sheet).setButtons(buttons_);
    controller().setHelpTopic(helpTopic_);
    if (dialog_) onActivate(*dialog_);
}

bool CheckoutPage::onKillActive(Sheet& sheet) {
    // Leaving a page: the next one sets its own buttons.
    static_cast<WizardSheet&>(sheet).setButtons(kWizNext);
    return true;
}

// This just asks. The order itself is discarded in run, after the sheet has closed.
bool CheckoutPage::onQueryCancel(Sheet&) {
    return owner_.confirmDiscard();
}

bool CheckoutPage::handleCommand(UiElement* sender, int32_t) {
    // A press of either header button, however the button reports it.
    if (!sender) return false;
    const int32_t id = sender->getId();
    if (id == PageHeader::kPricesButton) {
        WizardPriceDialog prices(controller());
        prices.run(owner_.sheet().window());
        return true;
    }
    if (id == PageHeader::kHelpButton) {
        wizardHelp(static_cast<uint32_t>(controller().helpTopic()), controller().ui());
        return true;
    }
    return false;
}

void CheckoutPage::setHeadingFont(Dialog& dialog) {
    const WizardTextStyle style = wizardTextStyle(0);
    // Without a font the heading keeps the one it has, but still gets its colours.
    if (!style.font.isNull()) dialog.setControlFont(kHeading, style.font);
    dialog.setControlColors(kHeading, kCheckoutOrange, kCheckoutWhite);
}

std::string CheckoutPage::comboCurrentText(const Dialog& dialog, int32_t control) {
    return dialog.comboText(control, dialog.comboSelection(control));
}

std::string CheckoutPage::fieldText(Dialog& dialog, int32_t control, bool trim) {
    // A control counts as a combo box if it has entries or a selection. One with neither is read
    // as plain text.
    const bool combo = dialog.comboCount(control) > 0 || dialog.comboSelection(control) != -1;
    std::string text = combo ? comboCurrentText(dialog, control) : dialog.controlText(control);
    if (trim) {
        std::string trimmed(trimWhiteSpace(text));
        // The trimmed text is written back so that the screen shows what is validated: " Ann "
        // becomes "Ann". A combo box can only select an existing entry, so if none matches, its
        // selection stays and the trimmed text is still returned.
        if (trimmed != text) {
            text = std::move(trimmed);
            if (combo)
                selectComboText(dialog, control, text);
            else
                dialog.setControlText(control, text);
        }
    }
    return text;
}

// The match is exact, case included, and the first of several equal entries wins. With no match
// the selection is left alone.
bool CheckoutPage::selectComboText(Dialog& dialog, int32_t control, const std::string& text) {
    for (int32_t i = 0; i < dialog.comboCount(control); ++i)
        if (dialog.comboText(control, i) == text) {
            dialog.comboSelect(control, i);
            return true;
        }
    return false;
}

// text is filled in even when the check fails, and a null rule accepts anything. The control's id
// doubles as the string id of its error message, so a field with a rule needs a string under the
// same number.
bool CheckoutPage::checkField(Dialog& dialog, int32_t control, bool trim, const char* rule,
                              std::string& text) {
    text = fieldText(dialog, control, trim);
    if (!rule || controller().validator().validateField(rule, text)) return true;
    owner_.message(static_cast<uint32_t>(control));
    dialog.focusControl(control);
    return false;
}

}  // namespace lh
