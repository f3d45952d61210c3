/*
 * Creates a dialog on demand to show one text while the caller works on the same thread. The
 * dialog exists only between show and close, and the caller keeps it painting by calling pump
 * between steps.
 */
#include "ui/WaitDialog.h"

#include "platform/qt/Dialog.h"
#include "platform/qt/EventLoopWait.h"
#include "platform/qt/Window.h"

namespace lh {

class WaitDialog::Procedure : public DialogHandler {
public:
    explicit Procedure(const std::string& text) : text_(text) {}
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override {
        switch (message.code) {
            case DialogMessage::kInit:
                dialog.setControlText(kTextControl, text_);
                return true;
            case DialogMessage::kClose:
                return true;  // it goes when the work is done
            default:
                return false;
        }
    }

private:
    // Refers to the text_ of the WaitDialog, which is declared before procedure_ and so outlives
    // it.
    const std::string& text_;
};

WaitDialog::WaitDialog(std::string text, Window* owner)
    : text_(std::move(text)), owner_(owner), procedure_(std::make_unique<Procedure>(text_)) {}

WaitDialog::~WaitDialog() {
    close();
}

void WaitDialog::show() {
    if (dialog_) return;
    dialog_ = std::make_unique<Dialog>(procedure_.get(), kDialogId, owner_);
    dialog_->setDefaultKeys(false);
    dialog_->window()->setCloseBox(false);
    dialog_->centerOverOwner();
    dialog_->show();
    dialog_->window()->raiseAndActivate();
    // Painted before the caller starts its work.
    dialog_->window()->repaint();
    EventLoopWait::pump(true);
}

void WaitDialog::close() {
    // The dialog was given a plain pointer to procedure_, so it must go first; the destructor
    // closes it before the members are destroyed.
    dialog_.reset();
}

void WaitDialog::pump() {
    EventLoopWait::pump(true);
}

}  // namespace lh
