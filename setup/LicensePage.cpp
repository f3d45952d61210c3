/*
 * Loads the licence text when the page is shown with none loaded yet, and switches the wizard's
 * buttons with the accept and decline choices. loadText() fills the text that activated() puts in
 * the control; command() then reacts to the choices.
 */
#include "setup/LicensePage.h"

#include <cerrno>

#include "platform/FileSystem.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/WizardSheet.h"
#include "setup/SetupSheet.h"
#include "setup/SetupStrings.h"

namespace lh {

LicensePage::LicensePage(SetupSheet& sheet, std::string sourceFolder)
    : SetupPage(sheet, kDlgLicense, kWizBack), sourceFolder_(std::move(sourceFolder)) {
    if (!sourceFolder_.empty() && sourceFolder_.back() != '/') sourceFolder_ += '/';
}

void LicensePage::loadText() {
    // The notice is set first, so missing files and a read error both leave it as the text.
    text_ = setupString(kStrNoLicense);
    for (const char* name : {"eula.txt", "eula.rtf"}) {
        std::string content;
        const int error = FileSystem::standard().readFile(sourceFolder_ + name, &content, 4 << 20);
        if (error == ENOENT) continue;
        // A licence that is there but cannot be read is not passed over.
        if (error != 0) return;
        // Shown as plain text, whatever line ends the file has.
        text_.clear();
        // Only a carriage return directly before a line feed is dropped: "A\r\nB" becomes "A\nB",
        // while a lone one stays.
        for (size_t i = 0; i < content.size(); ++i)
            if (!(content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n'))
                text_ += content[i];
        return;
    }
}

void LicensePage::activated(Dialog& dialog) {
    if (text_.empty()) loadText();
    dialog.setControlText(kText, text_);
    sheet_.wizard().setButtons(dialog.isChecked(kAccept) ? buttons() | kWizNext : kWizBack);
}

bool LicensePage::command(Dialog& dialog, int32_t control) {
    if (control == kAccept && dialog.isChecked(kAccept)) {
        // Where the page already ends the wizard, its Finish is kept rather than replaced by Next.
        sheet_.wizard().setButtons(buttons() & kWizFinish ? buttons() : kWizBack | kWizNext);
        return true;
    }
    if (control == kDecline && dialog.isChecked(kDecline)) {
        sheet_.wizard().setButtons(kWizBack);
        return true;
    }
    return false;
}

}  // namespace lh
