/*
 * Turns the progress messages of one order run into what the user sees, and carries the user's
 * wish to stop back to the transaction. onProgress unpacks each message and either updates the
 * controls itself or, for a status message, hands it to stepReached, which numbers the files
 * through showFileCounter. A kMsgStep message sets the bar's range and decides how the status
 * messages after it are numbered, so it has to come before them. Cancel and the close box both end
 * in onCancel.
 */
#include "wizard/program/TransactionProgressDialog.h"

#include "platform/qt/MessageBoxService.h"
#include "platform/qt/Window.h"
#include "wizard/OrderTransaction.h"
#include "wizard/program/WizardArt.h"
#include "wizard/program/WizardText.h"

namespace lh {
namespace {

constexpr uint32_t kTextFileCounter = 805;
constexpr uint32_t kTextEstimate = 1097;
constexpr uint32_t kTextConnectionBack = 1061;
constexpr uint32_t kTextConnectionLost = 1062;
constexpr uint32_t kTextStopQuestion = 1106;
constexpr uint32_t kTextStopped = 1107;
constexpr uint32_t kTextPercentTitle = 1108;
constexpr uint32_t kTextCaption = 1121;

// One pointer serves all dialogs and is not owned: an observer has to be unset with null before it
// is destroyed.
TransactionProgressDialog::Observer* observer = nullptr;

}  // namespace

void TransactionProgressDialog::setObserver(Observer* o) {
    observer = o;
}

TransactionProgressDialog::TransactionProgressDialog(Window* owner, Window* boxOwner,
                                                     OrderTransaction& transaction,
                                                     size_t fileCount)
    : transaction_(transaction),
      boxOwner_(boxOwner),
      fileCount_(fileCount),
      dialog_(std::make_unique<Dialog>(this, kDialogId, owner)) {}

TransactionProgressDialog::~TransactionProgressDialog() {
    // The dialog has this object as its handler, so it is destroyed first, while the other members
    // still exist.
    dialog_.reset();
}

void TransactionProgressDialog::setTimeEstimate(uint64_t bytes) {
    dialog_->setControlText(kEstimate, fillText(wizardString(kTextEstimate),
                                                {sendingTimeText(bytes, kSendingRates[0]),
                                                 sendingTimeText(bytes, kSendingRates[1]),
                                                 sendingTimeText(bytes, kSendingRates[2]),
                                                 sendingTimeText(bytes, kSendingRates[3])}));
}

void TransactionProgressDialog::show() {
    dialog_->show();
    dialog_->window()->raiseAndActivate();
}

bool TransactionProgressDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            dialog.window()->setIcon(wizardIcon());
            // Hidden until a file phase has a number to show; showFileCounter brings it back.
            dialog.showControl(kFileCounter, false);
            dialog.centerOverOwner();
            dialog.window()->setTopmost(true);
            return true;
        case DialogMessage::kCommand:
            if (message.control != Dialog::kCancel) return false;
            onCancel();
            return true;
        case DialogMessage::kClose:
            // The close box asks the same question as Cancel; the window stays.
            onCancel();
            return true;
        default:
            return false;
    }
}

void TransactionProgressDialog::onCancel() {
    // The hold comes before the box, so the transaction is held for as long as the question is
    // open.
    transaction_.setHold(true);
    const int32_t answer = showMessageBox(
        dialog_->window(), wizardString(kTextStopQuestion), wizardString(kTextCaption),
        kMbYesNo | kMbIconQuestion | kMbTopmost | kMbSetForeground | kMbSystemModal);
    // Any answer but Yes lifts the hold again. The Yes branch leaves it set and asks for the
    // cancel before the closing notice is shown.
    if (answer == kIdYes) {
        transaction_.requestCancel();
        showMessageBox(dialog_->window(), wizardString(kTextStopped), wizardString(kTextCaption),
                       kMbTopmost | kMbSetForeground | kMbTaskModal);
    } else {
        transaction_.setHold(false);
    }
}

void TransactionProgressDialog::showFileCounter(int32_t number, int32_t total) {
    dialog_->setControlText(
        kFileCounter,
        fillText(wizardString(kTextFileCounter), {std::to_string(number), std::to_string(total)}));
    // Shown only after the text is set, so the counter never appears with an earlier number.
    dialog_->showControl(kFileCounter, true);
}

void TransactionProgressDialog::stepReached(uint32_t step, uint16_t phase,
                                            const std::string* text) {
    Dialog& d = *dialog_;
    d.setProgressPos(kProgressBar, static_cast<int32_t>(step));
    // The percentage is taken against the upper end of the bar's range, which the last kMsgStep
    // set.
    d.window()->setTitle(fillText(
        wizardString(kTextPercentTitle),
        {std::to_string(percentDone(static_cast<int32_t>(step), d.progressHigh(kProgressBar)))}));
    if (phase == OrderTransaction::kPhaseFiles) {
        // With an announced total the step already is the file's number: step 3 of a phase that
        // announced 12 shows 3 and 12.
        if (totalAnnounced_) {
            showFileCounter(static_cast<int32_t>(step), fileTotal_);
        } else {
            // The upload of the whole order counts its files on from the
            // run's step number: number them from the first one.
            if (firstFileStep_ < 0) firstFileStep_ = step;
            // If the first file came with step 4, step 6 gives 6 - 4 + 1 = 3, shown against the
            // order's fileCount_.
            showFileCounter(static_cast<int32_t>(step - firstFileStep_ + 1),
                            static_cast<int32_t>(fileCount_));
        }
        d.setControlText(kFileName, text ? *text : std::string());
        d.showControl(kFileName, text != nullptr);
    } else {
        // Forgetting the first step makes the next file phase count from one again.
        firstFileStep_ = -1;
        d.setControlText(kStatusText, text ? *text : std::string());
        d.showControl(kFileCounter, false);
        d.setControlText(kFileName, "");
    }
}

uint32_t TransactionProgressDialog::onProgress(uint32_t message, uint32_t wParam,
                                               const std::string* text) {
    Dialog& d = *dialog_;
    // The low word carries a step or a count, the high word the phase: 0x0002000C is phase 2 with
    // the value 12.
    const uint32_t low = wParam & 0xFFFF;
    const uint16_t phase = static_cast<uint16_t>(wParam >> 16);
    uint32_t answer = 0;
    switch (message) {
        case OrderTransaction::kMsgCommand:
            d.setProgressPos(kProgressBar, 0);
            break;
        case OrderTransaction::kMsgStep:
            d.setControlText(kStatusText, text ? *text : std::string());
            d.setProgressRange(kProgressBar, 0, static_cast<int32_t>(low));
            d.setProgressPos(kProgressBar, 0);
            // Only a step that opens the file phase announces a file total, in its low word.
            // Otherwise stepReached has to work the numbers out from firstFileStep_, which is
            // reset here for the new run of steps.
            totalAnnounced_ = phase == OrderTransaction::kPhaseFiles;
            firstFileStep_ = -1;
            if (totalAnnounced_) {
                fileTotal_ = static_cast<int32_t>(low);
                showFileCounter(0, fileTotal_);
            }
            break;
        case OrderTransaction::kMsgStatus:
            stepReached(low, phase, text);
            break;
        case kMsgConnection:
            // Here wParam is a plain flag, not two words: exactly 1 answers 1, other values answer
            // 0 and show the connection as lost.
            answer = wParam == 1 ? 1 : 0;
            showMessageBox(boxOwner_,
                           wizardString(answer ? kTextConnectionBack : kTextConnectionLost),
                           wizardString(kTextCaption), kMbSetForeground | kMbSystemModal);
            break;
        case OrderTransaction::kMsgLine:
            d.setControlText(kStatusText, text ? *text : std::string());
            break;
        default:
            break;
    }
    // Told last, so the observer finds the controls already updated; messages the switch does not
    // know are reported too.
    if (observer) observer->progressHandled(*this, message, wParam);
    return answer;
}

}  // namespace lh
