#include "wizard/program/MailingLabelDialog.h"

#include "platform/qt/PrinterService.h"
#include "platform/qt/Window.h"
#include "wizard/program/MailingLabelJob.h"
#include "wizard/program/WizardArt.h"
#include "wizard/program/WizardText.h"

namespace lh {
namespace {

constexpr uint32_t kTextLink = 1094;

// The configuration ends its lines with CR LF; a label breaks at LF alone.
std::string lineBreaks(std::string text) {
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

MailingLabelDialog::MailingLabelDialog(MailingLabelJob& job, std::string mailingLabelUri,
                                       std::string organizationAddress)
    : job_(job),
      mailingLabelUri_(std::move(mailingLabelUri)),
      organizationAddress_(std::move(organizationAddress)) {}

int32_t MailingLabelDialog::run(Window* owner) {
    Dialog dialog(this, kDialogId, owner);
    return dialog.runModal();
}

void MailingLabelDialog::print(Dialog& dialog) {
    if (std::unique_ptr<Printer> printer = PrinterService::current().choosePrinter(dialog.window()))
        job_.print(*printer);
    dialog.end(Dialog::kOk);
}

bool MailingLabelDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            dialog.window()->setIcon(wizardIcon());
            if (launcher_) dialog.setLauncher(launcher_);
            dialog.setLink(kLink, wizardString(kTextLink), mailingLabelUri_);
            // Print stays whatever the printers: the print dialog offers a PDF
            // file as well, so a user without a printer can keep the label.
            dialog.showControl(kPrint, true);
            dialog.setControlText(kAddress, lineBreaks(organizationAddress_));
            dialog.centerOverOwner();
            dialog.window()->setTopmost(true);
            return true;
        case DialogMessage::kCommand:
            if (message.control != kPrint) return false;
            print(dialog);
            return true;
        default:
            return false;
    }
}

}  // namespace lh
