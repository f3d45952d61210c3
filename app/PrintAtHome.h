#pragma once

#include <cstdint>
#include <functional>

#include "imaging/PrintJob.h"
#include "platform/qt/Dialog.h"

namespace lh {

class ItemCollection;
class Window;

// Prints the photos of a collection on the default printer: the job is laid
// out on this thread, printed by a print worker on its own while a small
// dialog offers Cancel, and the outcome is told. While it prints, `frame`
// takes no input and other programs' messages wait (they are delivered once
// the print is over), so the photos the worker reads stay as they are and
// nothing is lost. User-interface thread only.
class PrintAtHome : private DialogHandler {
public:
    static constexpr int32_t kDialog = 400;
    // Resource strings.
    static constexpr uint32_t kDocumentName = 1;
    static constexpr uint32_t kNothingToPrint = 198;
    static constexpr uint32_t kNoPrinter = 409;
    static constexpr uint32_t kNoPrinterSettings = 731;
    static constexpr uint32_t kPrintFailed = 4022;

    enum class Result {
        kNothingToPrint,  // no collection or no photo in it (message 198)
        kNoPrinter,       // no default printer (message 409)
        kNoSettings,      // the printer gave no page (message 731)
        kPrinted,
        kCancelled,
        kFailed,  // the printer refused the document or a page (kPrintFailed)
    };

    PrintAtHome() = default;

    // Tells the user every result but kPrinted and kCancelled.
    Result print(ItemCollection* collection, const PrintLayout& layout, int32_t copies,
                 int32_t frameWidth, Window* frame);

    // Tests: called once the progress dialog shows, and when the worker's
    // outcome has arrived, before the dialog goes.
    std::function<void(Dialog&)> onDialogShown;

private:
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

    PrintJob* job_ = nullptr;
};

}  // namespace lh
