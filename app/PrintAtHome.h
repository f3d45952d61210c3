#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/AppServices.h"
#include "imaging/PrintJob.h"
#include "platform/qt/Dialog.h"

namespace lh {

class ItemCollection;
class Window;

// Prints the photos of a collection: the print dialog lets the user choose
// the printer (the default one first; a PDF file when there is none), the
// paper and the copies; the job is laid out on this thread, printed by a
// print worker on its own while a small dialog offers Cancel, and the outcome
// is told. While it prints, `frame` takes no input and other programs'
// messages wait (they are delivered once the print is over), so the photos
// the worker reads stay as they are and nothing is lost. The print preview
// lays the same job out on the printer the preview shows. User-interface
// thread only.
class PrintAtHome : private DialogHandler {
public:
    static constexpr int32_t kDialog = 400;
    // Resource strings.
    static constexpr uint32_t kDocumentName = 1;
    static constexpr uint32_t kNothingToPrint = 198;
    static constexpr uint32_t kNoPrinterSettings = 731;
    static constexpr uint32_t kPrintFailed = 4022;
    // "Printed to %s." and what became of the tray.
    static constexpr uint32_t kPrintedString = 4024;
    // The PDF file offered when there is no printer: <documents>/<name>.pdf.
    static constexpr const char* kPdfName = "Photos.pdf";

    enum class Result {
        kNothingToPrint,  // no collection or no photo in it (message 198)
        kNoSettings,      // the printer gave no page (message 731)
        kPrinted,
        kCancelled,  // the print dialog or the progress dialog was cancelled
        kFailed,     // the printer refused the document or a page (kPrintFailed)
    };

    // Tells results through the services' boxes.
    explicit PrintAtHome(const AppServices& services) : services_(services) {}

    // Tells the user every result but kPrinted and kCancelled; `copies` is
    // what the print dialog offers first.
    Result print(ItemCollection* collection, const PrintLayout& layout, int32_t copies,
                 int32_t frameWidth, Window* frame);
    // The print preview of the same job over `frame`; message 198 when there
    // is nothing to print.
    void preview(ItemCollection* collection, const PrintLayout& layout, int32_t copies,
                 int32_t frameWidth, Window* frame);
    // Where the last print went: the printer's name or the PDF file.
    const std::string& printedTo() const { return printedTo_; }
    // The PDF file the print dialog offers when there is no printer.
    static std::string defaultPdfFile();

    // Tests: called once the progress dialog shows, and when the worker's
    // outcome has arrived, before the dialog goes.
    std::function<void(Dialog&)> onDialogShown;

private:
    bool dialogProc(Dialog& dialog, const DialogMessage& message) override;

    AppServices services_;
    PrintJob* job_ = nullptr;
    std::string printedTo_;
};

}  // namespace lh
