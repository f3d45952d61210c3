#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace lh {

class Dispatcher;
class PrintDevice;
class PrintJob;

// Prints a prepared job on its own thread: begins the document, and for each
// page starts it in the job's setup for that page, lets the job draw it and
// ends it, stopping after the page during which the job was cancelled; then
// ends the document, or aborts it when cancelled or when the device refused
// a step. One outcome is reported through the dispatcher (the program's
// dispatcher runs it on the user-interface thread).
//
// The job and the device belong to the worker until it has finished: the
// user-interface thread calls nothing on them but the job's cancel. The
// worker starts printing when it is made; destroying it cancels the job and
// waits for the thread.
class PrintWorker {
public:
    enum class Outcome {
        kPrinted,
        kCancelled,
        // The device refused to begin or end the document or a page, or the
        // job has no pages; no document was begun for an empty job.
        kFailed,
    };
    using Report = std::function<void(Outcome)>;

    // `job`, `device` and `dispatcher` must outlive the worker; `report` is
    // posted once, when the thread is done.
    PrintWorker(PrintJob& job, PrintDevice& device, Dispatcher& dispatcher,
                std::string documentName, Report report);
    ~PrintWorker();
    PrintWorker(const PrintWorker&) = delete;
    PrintWorker& operator=(const PrintWorker&) = delete;

    // The same printing on the calling thread (a preview draws this way).
    static Outcome printAll(PrintJob& job, PrintDevice& device, const std::string& documentName);

    // True once the job, the device and the document are left alone.
    bool isFinished() const { return finished_.load(); }
    // Waits for the thread to end.
    void wait();

private:

    PrintJob& job_;
    PrintDevice& device_;
    Dispatcher& dispatcher_;
    std::string documentName_;
    Report report_;
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

}  // namespace lh
