#pragma once

#include <cstdint>
#include <memory>

#include "platform/qt/Dialog.h"
#include "shared/cdwrite/CdWriteProgress.h"

namespace lh {

class OrderTransaction;
class Window;

// The window that shows a photo CD being written (kDialogId): a status text
// and a progress bar driven by the disc writer's reports, and Cancel, which
// stops the writing and records the cancel on the order's transaction. Made
// for one burn, modeless, kept on top; it stays until the burn has returned.
// User-interface thread only.
class CdProgressDialog : public DialogHandler, public CdWriteProgress {
public:
    static constexpr int32_t kDialogId = 865;
    static constexpr int32_t kProgressBar = 1001;
    static constexpr int32_t kStatusText = 916;
    static constexpr const char* kCancelling = "Cancelling";

    // Tests watch the dialog through this: told after every report was handled.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void progressHandled(CdProgressDialog& dialog, int code, int64_t value) = 0;
    };
    static void setObserver(Observer* observer);

    // `transaction` may be null: a cancel is then not recorded anywhere.
    CdProgressDialog(Window* owner, OrderTransaction* transaction);
    ~CdProgressDialog() override;

    void show();
    // The report table: 1-5 and 7 set the status text, 3 and 6 the range,
    // 4 and 7 the position, 8 fills the bar; other codes change nothing.
    void cdWriteProgress(int code, int64_t value) override;
    // Stops the writing; the dialog says so and stays.
    void onCancel();

    Dialog& dialog() { return *dialog_; }
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    OrderTransaction* transaction_;
    std::unique_ptr<Dialog> dialog_;
};

}  // namespace lh
