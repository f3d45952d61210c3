/*
 * Turns the disc writer's numbered reports into a status text and a progress bar, and turns Cancel
 * or the close box into a request to stop. Reports enter at cdWriteProgress, which updates the two
 * controls and then tells the process-wide observer when one is set. Both ways of cancelling meet
 * in onCancel, which asks the writer to abort but does not end the dialog. The window therefore
 * lives as long as the object that owns it.
 */
#include "wizard/program/CdProgressDialog.h"

#include <algorithm>
#include <climits>

#include "platform/qt/Window.h"
#include "shared/cdwrite/CDWriteIface.h"
#include "wizard/OrderTransaction.h"
#include "wizard/program/WizardArt.h"
#include "wizard/program/WizardText.h"

namespace lh {
namespace {

constexpr uint32_t kTextStarting = 1064;
constexpr uint32_t kTextCollecting = 1065;
constexpr uint32_t kTextImageSize = 1066;
constexpr uint32_t kTextImageWriting = 1067;
constexpr uint32_t kTextImageDone = 1068;
constexpr uint32_t kTextDiscReady = 1069;
constexpr uint32_t kTextWriting = 1070;
constexpr uint32_t kTextFinishing = 1071;

CdProgressDialog::Observer* observer = nullptr;

// The bar counts in 32 bits; a DVD image's size in bytes does not fit.
int32_t barValue(int64_t value) {
    // A larger value is pinned, not wrapped: 4,700,000,000 becomes 2,147,483,647, and a negative
    // value becomes 0.
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, INT32_MAX));
}

}  // namespace

void CdProgressDialog::setObserver(Observer* o) {
    observer = o;
}

CdProgressDialog::CdProgressDialog(Window* owner, OrderTransaction* transaction)
    : transaction_(transaction), dialog_(std::make_unique<Dialog>(this, kDialogId, owner)) {}

CdProgressDialog::~CdProgressDialog() {
    // The window goes first, while its message handler, this object, still has its other members.
    dialog_.reset();
}

void CdProgressDialog::show() {
    dialog_->show();
    dialog_->window()->raiseAndActivate();
}

bool CdProgressDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            dialog.window()->setIcon(wizardIcon());
            dialog.setProgressRange(kProgressBar, 0, 100);
            dialog.setProgressPos(kProgressBar, 0);
            dialog.centerOverOwner();
            dialog.window()->setTopmost(true);
            return true;
        case DialogMessage::kCommand:
            if (message.control != Dialog::kCancel) return false;
            onCancel();
            return true;
        case DialogMessage::kClose:
            onCancel();  // the window stays until the burn has returned
            return true;
        default:
            return false;
    }
}

// This only asks for a stop. Reports that still arrive afterwards are handled as usual and can
// replace the cancelling text.
void CdProgressDialog::onCancel() {
    CDWriteIface::abort();
    dialog_->setControlText(kStatusText, kCancelling);
    if (transaction_) transaction_->requestCancel();
}

void CdProgressDialog::cdWriteProgress(int code, int64_t value) {
    Dialog& d = *dialog_;
    const int32_t v = barValue(value);
    switch (code) {
        case 1:
            d.setControlText(kStatusText, wizardString(kTextStarting));
            break;
        case 2:
            d.setControlText(kStatusText, wizardString(kTextCollecting));
            break;
        case 3:
            d.setControlText(kStatusText, wizardString(kTextImageSize));
            // Code 3 carries the total against which the positions of code 4 are measured.
            d.setProgressRange(kProgressBar, 0, v);
            break;
        case 4:
            d.setControlText(kStatusText, wizardString(kTextImageWriting));
            d.setProgressPos(kProgressBar, v);
            break;
        case 5:
            d.setControlText(kStatusText, wizardString(kTextImageDone));
            break;
        case 6:
            d.setControlText(kStatusText, wizardString(kTextDiscReady));
            // The extra tenth keeps the bar short of full while code 7 counts: a value of 100
            // gives a range of 110, and code 8 closes the gap.
            d.setProgressRange(kProgressBar, 0, barValue(value + value / 10));
            d.setProgressPos(kProgressBar, 0);
            break;
        case 7:
            d.setControlText(kStatusText,
                             wizardString(value < 100 ? kTextWriting : kTextFinishing));
            d.setProgressPos(kProgressBar, v);
            break;
        case 8:
            d.setControlText(kStatusText, wizardString(kTextFinishing));
            // The upper end is read back from the bar, so this works with whatever range an
            // earlier report has set.
            d.setProgressPos(kProgressBar, d.progressHigh(kProgressBar));
            break;
        default:
            break;
    }
    // The observer gets the unpinned value, and it also hears of codes the switch ignores.
    if (observer) observer->progressHandled(*this, code, value);
}

}  // namespace lh
