#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/qt/Dialog.h"

namespace lh {

class OrderTransaction;
class Window;

// Where the transaction's progress messages end up on the user-interface thread.
class ProgressTarget {
public:
    virtual ~ProgressTarget() = default;
    // One message as the transaction posted it (`text` may be null); answers
    // what its handling answers.
    virtual uint32_t onProgress(uint32_t message, uint32_t wParam, const std::string* text) = 0;
};

// The window that shows an order being sent (kDialogId): the status text,
// the progress bar with the percentage in the title, the file being sent and
// its number, the estimated sending times, and Cancel, which holds the
// transaction while it asks whether to stop. Made for one run, modeless, kept
// on top. User-interface thread only.
class TransactionProgressDialog : public DialogHandler, public ProgressTarget {
public:
    static constexpr int32_t kDialogId = 852;
    static constexpr int32_t kProgressBar = 1001;
    static constexpr int32_t kStatusText = 1008;
    static constexpr int32_t kFileCounter = 1005;
    static constexpr int32_t kFileName = 1003;
    static constexpr int32_t kEstimate = 913;
    // The connection report no transaction step sends: flag 1 back, else lost.
    static constexpr uint32_t kMsgConnection = 0x504;

    // Tests watch the dialog through this: told after every progress message
    // was handled.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void progressHandled(TransactionProgressDialog& dialog, uint32_t message,
                                     uint32_t wParam) = 0;
    };
    static void setObserver(Observer* observer);

    // `owner` is the window it is shown over, `boxOwner` the owner of its
    // connection messages (the tray window); `fileCount` the order's photos.
    TransactionProgressDialog(Window* owner, Window* boxOwner, OrderTransaction& transaction,
                              size_t fileCount);
    ~TransactionProgressDialog() override;

    // Control kEstimate: the time `bytes` take at each of the four rates.
    void setTimeEstimate(uint64_t bytes);
    void show();

    uint32_t onProgress(uint32_t message, uint32_t wParam, const std::string* text) override;
    // Holds the transaction and asks whether to stop: Yes cancels it, No lets it go on.
    void onCancel();

    Dialog& dialog() { return *dialog_; }
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

private:
    void stepReached(uint32_t step, uint16_t phase, const std::string* text);
    void showFileCounter(int32_t number, int32_t total);

    OrderTransaction& transaction_;
    Window* boxOwner_;
    size_t fileCount_;
    int32_t fileTotal_ = 0;  // the total a file phase announced
    bool totalAnnounced_ = false;
    int64_t firstFileStep_ = -1;  // the first step of a file phase that announced none
    std::unique_ptr<Dialog> dialog_;
};

}  // namespace lh
