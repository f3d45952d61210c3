/*
 * Shows a job's progress in a modeless dialog while the job itself keeps running on the same
 * thread. The constructor holds the bus, builds the dialog and disables the owner; close undoes
 * this and may be called more than once. In between, the job's calls to setPosition and waitUntil
 * let events in, and through them dialogProc records a cancel that the job reads with isCancelled.
 * After close, the calls that touch the dialog return at once because open_ is false.
 */
#include "app/ProgressWindow.h"

#include <algorithm>

#include "imaging/Picture.h"
#include "platform/Clock.h"
#include "platform/qt/BusDelivery.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/Color.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "ui/PictureCanvas.h"

namespace lh {
namespace {

const Color kBackground = systemColor(kSysButtonFace);

}  // namespace

ProgressWindow::ProgressWindow(const std::string& title, bool withPicture, Window* owner,
                               const Clock* clock)
    : title_(title),
      withPicture_(withPicture),
      owner_(owner),
      clock_(clock ? *clock : Clock::system()) {
    busHold_ = std::make_unique<BusDeliveryPause>();
    // DialogHandler is a private base, so the conversion has to be made here, inside the class;
    // make_unique could not make it.
    DialogHandler* handler = this;
    dialog_ = std::make_unique<Dialog>(handler, kDialog, owner);
    dialog_->setBackgroundColor(kBackground);
    if (owner_) owner_->setEnabled(false);
    open_ = true;
    dialog_->show();
    dialog_->window()->raiseAndActivate();
}

ProgressWindow::~ProgressWindow() {
    close();
}

bool ProgressWindow::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit: {
            dialog.setControlText(kTitleControl, title_);
            if (withPicture_) {
                pictureWindow_ = std::make_unique<Window>(&area_, nullptr);
                area_.window = pictureWindow_.get();
                dialog.hostWindow(kPictureControl, pictureWindow_.get());
            } else {
                dialog.showControl(kPictureControl, false);
                // Without the picture, bar and Cancel move up by its height and the window loses
                // as much at the bottom: a control at 200 to 220 goes to 40 to 60.
                for (int32_t id : {kBarControl, kCancelControl}) {
                    Rect r = dialog.controlRect(id);
                    r.top -= kPictureHeight;
                    r.bottom -= kPictureHeight;
                    dialog.moveControl(id, r);
                }
                Rect r = dialog.window()->rect();
                r.bottom -= kPictureHeight;
                dialog.window()->setRect(r);
            }
            // Comes after the resize, so the final size is what gets centred.
            dialog.centerOverOwner();
            return true;
        }
        case DialogMessage::kCommand:
            // Cancel only asks; the job decides when to stop and closes the window.
            if (message.control == kCancelControl) {
                cancelled_ = true;
                wait_.wake();
            }
            return message.control == kCancelControl || message.control == Dialog::kOk;
        case DialogMessage::kClose:
            // Closing the window is only a request too; the dialog stays until the job calls
            // close.
            cancelled_ = true;
            wait_.wake();
            return true;
        case DialogMessage::kDestroy:
            return false;
    }
    return false;
}

void ProgressWindow::setRange(int32_t count) {
    if (!open_) return;
    dialog_->setProgressRange(kBarControl, 1, count);
    lastPosition_ = count;
}

void ProgressWindow::setPosition(int32_t position) {
    if (!open_) return;
    const auto now = clock_.steadyNow();
    // With calls at 0, 4 and 12 ms, the first and third get through and the second is dropped. The
    // range's end is let through at any time, so the bar is not left short of full.
    if (turned_ && now - lastTurn_ < kTurnInterval && position != lastPosition_) return;
    turned_ = true;
    lastTurn_ = now;
    dialog_->setProgressPos(kBarControl, position);
    // Cancel may be handled in here, so isCancelled can change during the call.
    processEvents();
}

bool ProgressWindow::wantsPicture() const {
    if (!open_ || !pictureWindow_) return false;
    return !painted_ || clock_.steadyNow() - lastPaint_ >= kPictureInterval;
}

void ProgressWindow::showPicture(Picture* picture) {
    if (!open_ || !pictureWindow_) return;
    const bool due = wantsPicture();
    // Kept even when no paint is due, so the next paint shows the newest picture.
    area_.picture = RefPtr<Picture>(picture);
    if (!due) return;
    painted_ = true;
    lastPaint_ = clock_.steadyNow();
    pictureWindow_->repaint();
}

void ProgressWindow::waitUntil(const std::function<bool()>& ready) {
    // The owner is disabled, so the input that arrives is the window's own.
    wait_.waitUntil(ready, false);
}

void ProgressWindow::close() {
    if (!open_) return;
    // Cleared first, so a call that arrives during the tear-down finds the window closed.
    open_ = false;
    area_.picture.reset();
    dialog_.reset();
    pictureWindow_.reset();
    if (owner_) owner_->setEnabled(true);
    // Released last, when the dialog is gone and the owner takes input again.
    busHold_.reset();
}

void ProgressWindow::PictureArea::onWindowPaint(Canvas& canvas) {
    const Rect client = window->clientRect();
    canvas.fillRect(client, kBackground);
    if (!picture) return;
    const DibSize size = picture->getSize();
    // In an area 200 wide, a picture of 120 starts at 40; one of 300 would start at -50 and is
    // held at 0.
    const int32_t x = std::max(0, (client.width() - size.width) / 2);
    const int32_t y = std::max(0, (client.height() - size.height) / 2);
    PictureCanvas target(canvas);
    picture->draw(target, x, y, 1.0);
}

}  // namespace lh
