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
    thread_ = std::thread([this] {
        Outcome outcome;
        try {
            outcome = print();
        } catch (const Throwable&) {
            outcome = Outcome::kFailed;
        } catch (const std::exception&) {
            outcome = Outcome::kFailed;
        }
        finished_.store(true);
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

PrintWorker::Outcome PrintWorker::print() {
    const int32_t pages = job_.pageCount();
    if (pages <= 0) return Outcome::kFailed;
    if (!device_.beginDocument(documentName_)) return Outcome::kFailed;
    bool failed = false;
    try {
        for (int32_t page = 0; page < pages && !job_.isCancelled(); ++page) {
            if (!device_.startPage(job_.pageSetupForPage(device_, page))) {
                failed = true;
                break;
            }
            job_.beforePage(device_);
            job_.printPage(page, device_);
            job_.afterPage(device_);
            if (!device_.endPage()) {
                failed = true;
                break;
            }
        }
    } catch (...) {
        device_.abortDocument();
        throw;
    }
    if (failed || job_.isCancelled()) {
        device_.abortDocument();
        return failed ? Outcome::kFailed : Outcome::kCancelled;
    }
    return device_.endDocument() ? Outcome::kPrinted : Outcome::kFailed;
}

}  // namespace lh
