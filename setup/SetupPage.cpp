/*
 * Gives the wizard's pages their shared behaviour: background, banner, caption, buttons and the
 * result of the sheet. dialogProc() builds the common parts and hands over to initPage() and
 * command(), while the sheet's notifications lead to activated() and saveData().
 */
#include "setup/SetupPage.h"

#include "platform/qt/Dialog.h"
#include "platform/qt/Window.h"
#include "platform/qt/WizardSheet.h"
#include "setup/SetupSheet.h"
#include "setup/SetupStrings.h"
#include "ui/ContainerElement.h"
#include "ui/DialogElementHost.h"
#include "ui/ImageElement.h"

namespace lh {

SetupPage::SetupPage(SetupSheet& sheet, int32_t dialogNumber, uint32_t buttons)
    : sheet_(sheet), dialogNumber_(dialogNumber), buttons_(buttons) {}

SetupPage::~SetupPage() = default;

Dialog* SetupPage::dialog() const {
    // The dialog is looked up through the wizard at each call; a page that is not in the wizard
    // gets null.
    const int32_t index = sheet_.wizard().indexOf(this);
    return index < 0 ? nullptr : sheet_.wizard().pageDialog(index);
}

bool SetupPage::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit: {
            dialog.setBackgroundColor(kSetupBackground);
            auto banner = makeRef<ContainerElement>(kBanner, true);
            banner->setBackgroundColor(kSetupBackground);
            banner->addChild(
                makeRef<ImageElement>(kBmpBanner, 1, -1, ImageElement::kNatural).get());
            banner_ = std::make_unique<DialogElementHost>(dialog, kBanner, banner.get());
            initPage(dialog);
            return true;
        }
        case DialogMessage::kCommand:
            return command(dialog, message.control);
        case DialogMessage::kDestroy:
            // The host was built on this dialog, so it is released with the dialog rather than
            // with the page.
            banner_.reset();
            return false;
        default:
            return false;
    }
}

void SetupPage::onSetActive(Sheet&) {
    // The page's own buttons are set first, so that activated() can replace them, as the licence
    // page does according to its accept box.
    sheet_.wizard().setButtons(buttons_);
    if (Window* window = sheet_.wizard().window()) {
        const std::string caption = sheet_.pageCaption(dialogNumber_);
        window->setTitle(caption.empty() ? setupString(kStrCaption) : caption);
    }
    if (Dialog* shown = dialog()) activated(*shown);
}

bool SetupPage::onKillActive(Sheet&) {
    saveData();
    return true;
}

bool SetupPage::onWizardFinish(Sheet&) {
    sheet_.setResult(SetupSheet::kFinished);
    saveData();
    return true;
}

bool SetupPage::onQueryCancel(Sheet&) {
    sheet_.setResult(SetupSheet::kCancelled);
    return true;
}

}  // namespace lh
