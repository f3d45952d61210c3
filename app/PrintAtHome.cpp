/*
 * Prints or previews a collection's photos. print() asks for a printer, lays the job out, then
 * starts a PrintWorker and runs an event loop until the worker reports its outcome. Meanwhile
 * dialogProc() serves the progress dialog and reaches the running job through job_, which is set
 * just for that time. preview() builds the same kind of job inside a callback, without a worker
 * object or progress dialog.
 */
#include "app/PrintAtHome.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "imaging/PrintWorker.h"
#include "library/ItemCollection.h"
#include "library/PhotoFile.h"
#include "library/SpecialFolder.h"
#include "platform/FileSystem.h"
#include "platform/qt/BusDelivery.h"
#include "platform/qt/EventLoopWait.h"
#include "platform/qt/Printer.h"
#include "platform/qt/PrinterService.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/Window.h"
#include "resources/ResourceLibrary.h"
#include "ui/PrinterDevice.h"

namespace lh {

PrintAtHome::Result PrintAtHome::print(ItemCollection* collection, const PrintLayout& layout,
                                       int32_t copies, int32_t frameWidth, Window* frame) {
    // This reference keeps the collection alive while the dialogs run their event loops, even if
    // the caller's side lets go of it.
    RefPtr<ItemCollection> held(collection);
    if (!held || held->count() == 0) {
        services_.ui->messageBoxId(kNothingToPrint);
        return Result::kNothingToPrint;
    }
    // The copies the dialog ends with are laid out by the job, not the printer.
    int32_t chosenCopies = copies;
    // chosenCopies goes in as the number offered and comes back as the number chosen. No printer
    // means the user cancelled, which is reported without a message.
    std::unique_ptr<Printer> printer =
        PrinterService::current().choosePrinter(frame, &chosenCopies, defaultPdfFile());
    if (!printer) return Result::kCancelled;
    // Stored before anything is printed, so printedTo() names the chosen printer after a failed or
    // cancelled job too.
    printedTo_ = printer->name();
    PrintJob job(PhotoFile::printList(*held));
    job.setLayout(layout);
    job.setCopies(chosenCopies);
    job.setFrameWidth(frameWidth);
    PrinterDevice device(*printer);
    // The layout needs the chosen printer's device, so it can't be done earlier. If it fails, no
    // worker starts and the frame has not been disabled yet.
    if (!job.prepare(device)) {
        services_.ui->messageBoxId(kNoPrinterSettings);
        return Result::kNoSettings;
    }

    // Empty until the worker's callback fills it; the wait below uses that as its end condition.
    // It lies outside the block because the result is read after the dialog is gone.
    std::optional<PrintWorker::Outcome> outcome;
    {
        // Other programs' messages (a finished order, a relayed import, a
        // close request) wait for the end of the print instead of changing
        // the library under the worker.
        BusDeliveryPause busHold;
        if (frame) frame->setEnabled(false);
        // Set before the dialog shows, so that an early Cancel already finds the job.
        job_ = &job;
        Dialog dialog(this, kDialog, frame);
        dialog.show();
        // Declared before the worker, whose callback uses it: locals are destroyed in reverse
        // order, so the worker goes first.
        EventLoopWait wait;
        QtDispatcher dispatcher;
        PrintWorker worker(job, device, dispatcher, services_.resources->string(kDocumentName),
                           [&](PrintWorker::Outcome o) {
                               outcome = o;
                               wait.wake();
                           });
        if (onDialogShown) onDialogShown(dialog);
        // User input stays on, so that the dialog's Cancel works; the frame
        // is disabled and only repaints.
        wait.waitUntil([&] { return outcome.has_value(); }, false);
        // The outcome can arrive before the worker has quite finished. Waiting here keeps the job
        // and device, which it uses by reference, valid until it is done.
        worker.wait();
        job_ = nullptr;
        if (frame) frame->setEnabled(true);
    }
    switch (*outcome) {
        case PrintWorker::Outcome::kPrinted:
            return Result::kPrinted;
        case PrintWorker::Outcome::kCancelled:
            return Result::kCancelled;
        case PrintWorker::Outcome::kFailed:
            // Leaves the switch for the failure message below; the other two outcomes return
            // without one.
            break;
    }
    services_.ui->messageBoxId(kPrintFailed);
    return Result::kFailed;
}

void PrintAtHome::preview(ItemCollection* collection, const PrintLayout& layout, int32_t copies,
                          int32_t frameWidth, Window* frame) {
    RefPtr<ItemCollection> held(collection);
    if (!held || held->count() == 0) {
        services_.ui->messageBoxId(kNothingToPrint);
        return;
    }
    // The list is taken once, so each call of the callback lays out the same photos in a fresh
    // job. The callback holds references to locals and must not be called after this method
    // returns.
    const std::vector<PrintPhoto> photos = PhotoFile::printList(*held);
    PrinterService::current().preview(frame, [&](Printer& printer) {
        PrintJob job(photos);
        job.setLayout(layout);
        job.setCopies(copies);
        job.setFrameWidth(frameWidth);
        PrinterDevice device(printer);
        // A job that can't be prepared prints nothing and gives no message.
        if (job.prepare(device))
            PrintWorker::printAll(job, device, services_.resources->string(kDocumentName));
    });
}

// Falls back when the documents path can't be read or is not a folder: to HOME, or to /tmp if HOME
// is unset or empty. With HOME=/home/user the result is /home/user/Photos.pdf.
std::string PrintAtHome::defaultPdfFile() {
    std::string folder = specialFolderPath(kMyDocuments);
    FileInfo info;
    if (FileSystem::standard().stat(folder, &info) != 0 || !info.isFolder()) {
        const char* home = std::getenv("HOME");
        folder = home && *home ? home : "/tmp";
    }
    return folder + "/" + kPdfName;
}

bool PrintAtHome::dialogProc(Dialog& dialog, const DialogMessage& message) {
    switch (message.code) {
        case DialogMessage::kInit:
            if (Window* active = Window::activeWindow())
                dialog.window()->centerOver(active);
            else
                dialog.centerOverOwner();
            return true;
        case DialogMessage::kCommand:
            // Commands from other controls are taken as handled and have no effect.
            if (message.control != Dialog::kCancel) return true;
            [[fallthrough]];
        case DialogMessage::kClose:
            // The dialog stays until the worker has stopped; the job stops
            // after the page it is on.
            if (job_) job_->cancel();
            // Disabling the button shows that the request was taken. The dialog is not ended here:
            // it goes when print() leaves its block.
            dialog.enableControl(Dialog::kCancel, false);
            return true;
        default:
            return false;
    }
}

}  // namespace lh
