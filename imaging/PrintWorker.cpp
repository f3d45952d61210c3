/*
 * Drives a print job page by page on a background thread and posts one result when that thread is
 * done. The constructor starts the thread as its last act, the thread runs printAll, and the
 * destructor cancels the job and joins. Cancelling is noticed between pages only, so the
 * destructor may wait while a page is drawn.
 */
#include "imaging/PrintWorker.h"

#include <exception>

#include "core/Exception.h"
#include "imaging/PrintDevice.h"
#include "imaging/PrintJob.h"
#include "platform/Dispatcher.h"

namespace lh {

PrintWorker::PrintWorker(PrintJob& job, PrintDevice& device, Dispatcher& dispatcher,
                         std::string documentName, Report report)
    : job_(job),
      device_(device),
      dispatcher_(dispatcher),
      documentName_(std::move(documentName)),
      report_(std::move(report)) {
    // Started in the body, when all members are initialised, because the thread reads them at
    // once.
    thread_ = std::thread([this] {
        Outcome outcome;
        try {
            outcome = printAll(job_, device_, documentName_);
        } catch (const Throwable&) {
            outcome = Outcome::kFailed;
        } catch (const std::exception&) {
            outcome = Outcome::kFailed;
        }
        // Set before the post, so a report handler that asks isFinished gets true.
        finished_.store(true);
        // Moved into the posted closure, which then holds nothing of the worker and can run after
        // it is destroyed.
        Report report = std::move(report_);
        dispatcher_.post([report = std::move(report), outcome] {
            if (report) report(outcome);
        });
    });
}

PrintWorker::~PrintWorker() {
    job_.cancel();
    wait();
}

void PrintWorker::wait() {
    if (thread_.joinable()) thread_.join();
}

PrintWorker::Outcome PrintWorker::printAll(PrintJob& job, PrintDevice& device,
                                           const std::string& documentName) {
    const int32_t pages = job.pageCount();
    if (pages <= 0) return Outcome::kFailed;
    if (!device.beginDocument(documentName)) return Outcome::kFailed;
    bool failed = false;
    try {
        for (int32_t page = 0; page < pages && !job.isCancelled(); ++page) {
            if (!device.startPage(job.pageSetupForPage(device, page))) {
                failed = true;
                break;
            }
            job.beforePage(device);
            job.printPage(page, device);
            job.afterPage(device);
            if (!device.endPage()) {
                failed = true;
                break;
            }
        }
    } catch (...) {
        device.abortDocument();
        throw;
    }
    // A job cancelled during its last page is still aborted; a refused step outranks a cancel in
    // the outcome.
    if (failed || job.isCancelled()) {
        device.abortDocument();
        return failed ? Outcome::kFailed : Outcome::kCancelled;
    }
    return device.endDocument() ? Outcome::kPrinted : Outcome::kFailed;
}

}  // namespace lh
