/*
 * Asks the small modal questions of the checkout: which CD writer to use, whether to send now or
 * later, and how much later. Each run puts a Dialog on the stack with the object itself as
 * handler; dialogProc fills the controls on kInit, reads them on OK and ends the dialog with the
 * number that run returns. The timing answers stay in the handler's fields, so the caller reads
 * them from the object after run.
 */
#include "wizard/program/CheckoutDialogs.h"

#include "platform/Clock.h"
#include "platform/qt/Window.h"
#include "shared/settings/SettingsAccess.h"
#include "wizard/WizardSettings.h"
#include "wizard/program/WizardText.h"

namespace lh {
namespace {

// Cancel and the close box end these dialogs with `result`.
bool endOnCancel(Dialog& dialog, const DialogMessage& message, int32_t result) {
    // The close box arrives as a message of its own, not as a Cancel command, so both are tested.
    // A false result goes back through dialogProc as not handled.
    if ((message.code == DialogMessage::kCommand && message.control == Dialog::kCancel) ||
        message.code == DialogMessage::kClose) {
        dialog.end(result);
        return true;
    }
    return false;
}

bool isOk(const DialogMessage& message) {
    return message.code == DialogMessage::kCommand && message.control == Dialog::kOk;
}

}  // namespace

// The fractions also serve as keys: ScheduleTimeDialog stores one and finds its row again by exact
// comparison. If a fraction is changed, a delay stored earlier no longer matches and the first row
// is chosen.
double scheduleOffsetDays(int32_t index) {
    switch (index) {
        case 0:
            return 1.0 / 48;
        case 1:
            return 1.0 / 24;
        case 2:
            return 1.0 / 8;
        case 3:
            return 1.0 / 4;
        default:
            return 1.0;
    }
}

// ---- WriterChoiceDialog

std::string WriterChoiceDialog::lineOf(const Writer& writer) {
    std::string device = writer.vendor;
    // The blank is added only after a vendor: "V" and "P" give "V P", while an empty vendor gives
    // just "P".
    if (!writer.product.empty()) device += (device.empty() ? "" : " ") + writer.product;
    // A file standing in for a disc names no device.
    return device.empty() ? writer.address : writer.address + " - " + device;
}

int32_t WriterChoiceDialog::run(Window* owner) {
    Dialog dialog(this, kDialogId, owner);
    return dialog.runModal();
}

bool WriterChoiceDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    if (message.code == DialogMessage::kInit) {
        // Each row carries its writer's unit as data, so the result does not depend on the row's
        // position.
        for (const Writer& writer : writers_)
            dialog.listAdd(kWriterList, lineOf(writer), writer.unit);
        if (!writers_.empty()) dialog.listSelect(kWriterList, 0);
        dialog.window()->setTopmost(true);
        dialog.centerOverOwner();
        return true;
    }
    if (isOk(message)) {
        const int32_t row = dialog.listSelection(kWriterList);
        if (row < 0) return true;  // nothing chosen: OK waits for a choice
        dialog.end(static_cast<int32_t>(dialog.listData(kWriterList, row)));
        return true;
    }
    return endOnCancel(dialog, message, kCancelled);
}

// ---- UploadTimingDialog

int32_t UploadTimingDialog::run(Window* owner) {
    Dialog dialog(this, kDialogId, owner);
    return dialog.runModal();
}

bool UploadTimingDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    if (message.code == DialogMessage::kInit) {
        dialog.window()->setTopmost(true);
        dialog.checkRadio(kSendNow, kSendLater,
                          uploadLaterPreferred(settings_) ? kSendLater : kSendNow);
        dialog.centerOverOwner();
        return true;
    }
    if (isOk(message)) {
        const bool later = dialog.isChecked(kSendLater);
        // Settings and sendNow_ change only here, on OK; a cancelled dialog leaves both as they
        // were.
        setUploadPref(settings_, later);
        setNoUploadPrefDlg(settings_, false);
        sendNow_ = dialog.isChecked(kSendNow);
        dialog.end(Dialog::kOk);
        return true;
    }
    return endOnCancel(dialog, message, -1);
}

// ---- ScheduleTimeDialog

int32_t ScheduleTimeDialog::run(Window* owner) {
    Dialog dialog(this, kDialogId, owner);
    return dialog.runModal();
}

bool ScheduleTimeDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    if (message.code == DialogMessage::kInit) {
        dialog.window()->setTopmost(true);
        for (int32_t i = 0; i < kDelayCount; ++i)
            dialog.comboAdd(kDelayCombo, wizardString(kFirstDelayString + i));
        const double stored = scheduleUploadOffset(settings_);
        // A stored 0, or a delay equal to none of the five, leaves row 0 chosen; 0.125 finds row
        // 2.
        int32_t chosen = 0;
        for (int32_t i = 0; i < kDelayCount; ++i)
            if (stored != 0 && scheduleOffsetDays(i) == stored) {
                chosen = i;
                break;
            }
        dialog.comboSelect(kDelayCombo, chosen);
        dialog.centerOverOwner();
        return true;
    }
    if (isOk(message)) {
        const double offset = scheduleOffsetDays(dialog.comboSelection(kDelayCombo));
        // The delay counts from the moment of OK, not from the opening of the dialog. OLE dates
        // count in days, so 1.0 / 24 is simply added to move the time by an hour.
        chosenTime_ = nowAsOleDate(clock_ ? *clock_ : Clock::system()) + offset;
        setScheduleUploadOffset(settings_, offset);
        dialog.end(Dialog::kOk);
        return true;
    }
    return endOnCancel(dialog, message, -1);
}

}  // namespace lh
