/*
 * Lets the copy loop's worker report into a dialog that lives on another thread. The constructor
 * notes the thread it runs on as the user-interface thread, so the object must be built there. The
 * InstallUi calls compare against that thread and either run their task at once or post it and
 * wake the loop. Bar and status changes return without waiting, while the two questions hold the
 * worker until they are answered.
 */
#include "setup/SetupProgressDialog.h"

#include <future>
#include <thread>

#include "platform/Dispatcher.h"
#include "platform/qt/EventLoopWait.h"
#include "platform/qt/MessageBoxService.h"
#include "platform/qt/Window.h"
#include "setup/SetupStrings.h"

namespace lh {

SetupProgressDialog::SetupProgressDialog(Dispatcher& dispatcher, EventLoopWait& wait)
    : dispatcher_(dispatcher),
      wait_(wait),
      dialog_(std::make_unique<Dialog>(this, kDlgProgress, nullptr)),
      uiThread_(std::this_thread::get_id()),
      alive_(std::make_shared<bool>(true)) {}

SetupProgressDialog::~SetupProgressDialog() {
    *alive_ = false;
}

void SetupProgressDialog::show() {
    dialog_->show();
}

bool SetupProgressDialog::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            dialog.setBackgroundColor(kSetupBackground);
            dialog.setDefaultKeys(false);
            if (Window* window = dialog.window()) window->setCloseBox(false);
            dialog.centerOverOwner();
            return true;
        case DialogMessage::kClose:
            return true;  // the loop cannot be stopped halfway
        default:
            return false;
    }
}

void SetupProgressDialog::onUiThread(std::function<void()> task) {
    if (std::this_thread::get_id() == uiThread_) {
        task();
        return;
    }
    // The queued function holds its own share of the flag, so it can still read it after the
    // dialog object is gone; the task's `this` is used only when the flag reads true.
    dispatcher_.post([alive = alive_, task = std::move(task)] {
        if (*alive) task();
    });
    // Woken after the post, so the loop finds the task when it looks.
    wait_.wake();
}

void SetupProgressDialog::onUiThreadAndWait(std::function<void()> task) {
    // Posting from the user-interface thread and then waiting would block the very thread that has
    // to run the task.
    if (std::this_thread::get_id() == uiThread_) {
        task();
        return;
    }
    std::promise<void> done;
    std::future<void> answered = done.get_future();
    // Questions touch no control of the dialog, so they run even while it goes.
    dispatcher_.post([&] {
        task();
        done.set_value();
    });
    wait_.wake();
    answered.wait();
}

void SetupProgressDialog::setRange(int count) {
    onUiThread([this, count] { dialog_->setProgressRange(kBar, 0, count); });
}

void SetupProgressDialog::setPosition(int position) {
    onUiThread([this, position] { dialog_->setProgressPos(kBar, position); });
}

void SetupProgressDialog::setStatus(const std::string& text) {
    onUiThread([this, text] { dialog_->setControlText(kStatus, text); });
}

bool SetupProgressDialog::confirmOlderVersion() {
    bool ok = false;
    // Every answer but OK counts as no.
    onUiThreadAndWait([&] { ok = showSetupMessage(kStrOlderVersion, true) == kIdOk; });
    return ok;
}

void SetupProgressDialog::showInstallError(const std::string& text) {
    onUiThreadAndWait([&] {
        showMessageBox(nullptr, text, "Installation Error",
                       kMbOk | kMbTaskModal | kMbSetForeground);
    });
}

}  // namespace lh
