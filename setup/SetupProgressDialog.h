#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/qt/Dialog.h"
#include "setup/InstallUi.h"

namespace lh {

class Dispatcher;
class EventLoopWait;

// The modeless progress dialog of the copy loop (layout 207): a bar and the
// name of the file at hand. As the loop's InstallUi it is called from the
// worker thread and never touches its widgets there: every change travels
// through the dispatcher to the user-interface thread, and the two questions
// are asked there while the worker waits for the answer.
class SetupProgressDialog : public DialogHandler, public InstallUi {
public:
    static constexpr int32_t kBar = 1006;
    static constexpr int32_t kStatus = 1007;

    // `wait` is woken after each change, so a waiting user-interface thread
    // handles it at once.
    SetupProgressDialog(Dispatcher& dispatcher, EventLoopWait& wait);
    ~SetupProgressDialog() override;

    void show();
    Dialog& dialog() { return *dialog_; }

    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

    void setRange(int count) override;
    void setPosition(int position) override;
    void setStatus(const std::string& text) override;
    bool confirmOlderVersion() override;
    void showInstallError(const std::string& text) override;

private:
    void onUiThread(std::function<void()> task);
    // Runs `task` on the user-interface thread and waits for it to end.
    void onUiThreadAndWait(std::function<void()> task);

    Dispatcher& dispatcher_;
    EventLoopWait& wait_;
    std::unique_ptr<Dialog> dialog_;
    std::thread::id uiThread_;
    // False once the dialog is gone: changes still queued then are dropped.
    // Read and written on the user-interface thread only.
    std::shared_ptr<bool> alive_;
};

}  // namespace lh
