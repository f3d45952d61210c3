#pragma once

#include <cstdint>
#include <string>

#include "platform/qt/Dialog.h"

namespace lh {

class Launcher;
class MailingLabelJob;
class Window;

// Tells the user where to mail the photo CD (kDialogId): the lab's postal
// address, a link to the lab's printable mailing label and Print, which
// prints the order form page (on a printer or into a PDF file, as the print
// dialog offers) and ends the dialog. Modal, on top.
class MailingLabelDialog : public DialogHandler {
public:
    static constexpr int32_t kDialogId = 877;
    static constexpr int32_t kPrint = 937;
    static constexpr int32_t kLink = 939;
    static constexpr int32_t kAddress = 945;

    // `mailingLabelUri` and `organizationAddress` come from the configuration.
    MailingLabelDialog(MailingLabelJob& job, std::string mailingLabelUri,
                       std::string organizationAddress);

    int32_t run(Window* owner);
    // The print dialog, then the page on the chosen printer; ends the dialog
    // with OK whether or not something was printed.
    void print(Dialog& dialog);
    // The launcher of the link (null: the system's).
    void setLauncher(Launcher* launcher) { launcher_ = launcher; }

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    MailingLabelJob& job_;
    std::string mailingLabelUri_;
    std::string organizationAddress_;
    Launcher* launcher_ = nullptr;
};

}  // namespace lh
