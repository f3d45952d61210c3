/*
 * Runs PrintWorker over a prepared PrintJob and a recording device, then compares the reported
 * outcome and the sequence of document calls for printing, cancelling and failing. The worker
 * prints on its own thread and posts its report to a queue, which the test thread empties with
 * runNext(). Job, device and dispatcher belong to the fixture and outlive each worker. A test
 * resets the device first, then prepares the job, and only then installs hooks or faults, because
 * a new device drops them.
 */
#include "imaging/PrintWorker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "imaging/PrintJob.h"
#include "testsupport/PrintTestSupport.h"
#include "testsupport/TempDir.h"

namespace lh {
namespace {

using namespace lh::test;
using Outcome = PrintWorker::Outcome;

// Six flat photos, four to a page: two pages.
struct PrintWorkerTest : ::testing::Test {
    void SetUp() override {
        for (int i = 0; i < 6; ++i) {
            const std::string path = dir.file(numberedPhoto("p", i));
            // One colour per photo lets a test tell from a drawn picture which photo it was.
            writeSolidJpeg(path, 40, 30, photoColours()[i]);
            list.push_back({path, 0, {40, 30}});
        }
    }
    // Runs a worker to its report, which the test thread receives.
    Outcome run(PrintJob& job) {
        std::optional<Outcome> outcome;
        {
            // The inner scope destroys the worker, and so waits for its thread, before the queue
            // is checked; a second report posted late would still be counted.
            PrintWorker worker(job, device, dispatcher, "Photos", [&](Outcome o) { outcome = o; });
            EXPECT_TRUE(dispatcher.runNext());
            EXPECT_TRUE(worker.isFinished());
        }
        EXPECT_EQ(dispatcher.pending(), 0u);  // one report only
        // If no report arrived, -1 is returned in place of reading an empty optional, and the
        // caller's comparison fails.
        return outcome.value_or(Outcome(-1));
    }
    // Replaces the fixture's job, so a reference returned by an earlier call must not be used
    // afterwards.
    PrintJob& prepared(int32_t count = 4, int32_t copies = 1) {
        job = std::make_unique<PrintJob>(list);
        job->setLayout({431, count, 0, 0, 10, 2});
        job->setCopies(copies);
        EXPECT_TRUE(job->prepare(device));
        // Preparing measures the pages on the same device; clearing leaves just the calls made by
        // the worker.
        device.calls.clear();
        return *job;
    }

    TempDir dir;
    std::vector<PrintPhoto> list;
    RecordingPrintDevice device;
    QueueDispatcher dispatcher;
    std::unique_ptr<PrintJob> job;
};

TEST_F(PrintWorkerTest, PrintsEveryPageInOrderAndEndsTheDocument) {
    EXPECT_EQ(run(prepared()), Outcome::kPrinted);
    EXPECT_EQ(
        device.documentCalls(),
        (std::vector<std::string>{"begin Photos", "start 0 default", "save", "restore", "end page",
                                  "start 1 default", "save", "restore", "end page", "end"}));
    ASSERT_EQ(device.pages.size(), 2u);
    EXPECT_EQ(device.pages[0].pictures.size(), 4u);
    EXPECT_EQ(device.pages[1].pictures.size(), 2u);
}

// A cancel lets the current page be closed before the document is dropped, so the last two calls
// are "end page" and "abort".
TEST_F(PrintWorkerTest, ACancelDuringAPageStopsAfterItAndAbortsTheDocument) {
    // Eight pages: one photo per page in the second copy too.
    PrintJob& job = prepared(1, 2);
    // Six photos in two copies, one to a page.
    ASSERT_EQ(job.pageCount(), 12);
    for (int k : {0, 3}) {
        // Clears the pages, calls and hook of the previous round, whose hook refers to a job that
        // is about to be replaced.
        device = RecordingPrintDevice();
        PrintJob& again = prepared(1, 2);
        // The cancel comes from the progress window while page k is drawn.
        device.onDraw = [&, k](int page) {
            if (page == k) again.cancel();
        };
        EXPECT_EQ(run(again), Outcome::kCancelled) << k;
        // Pages count from 0, so a cancel on page 3 leaves four pages started.
        EXPECT_EQ(device.pages.size(), size_t(k + 1)) << k;
        const std::vector<std::string> calls = device.documentCalls();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2], "end page") << k;
        EXPECT_EQ(calls.back(), "abort") << k;
        EXPECT_TRUE(again.isCancelled()) << k;  // nothing takes a cancel back
    }
}

// Covers the two moments when no photo is being drawn: as a page starts, and before the worker
// exists. Both cancels must still be seen.
TEST_F(PrintWorkerTest, ACancelBetweenPagesIsNotLost) {
    PrintJob& job = prepared(1);
    // Given after page 1 ended and before page 2 starts.
    device.onStartPage = [&](int page) {
        if (page == 1) job.cancel();
    };
    EXPECT_EQ(run(job), Outcome::kCancelled);
    // Page 1 was already started when the cancel came, so it is recorded, but without pictures.
    ASSERT_EQ(device.pages.size(), 2u);
    // The page that was under way when the cancel came draws no more photos.
    EXPECT_TRUE(device.pages[1].pictures.empty());
    EXPECT_EQ(device.documentCalls().back(), "abort");

    // Cancelled before the worker begins: no page is started.
    device = RecordingPrintDevice();
    PrintJob& early = prepared(1);
    early.cancel();
    EXPECT_EQ(run(early), Outcome::kCancelled);
    EXPECT_TRUE(device.pages.empty());
    // The document is begun even for a job cancelled beforehand, and therefore has to be aborted
    // as well.
    EXPECT_EQ(device.documentCalls(), (std::vector<std::string>{"begin Photos", "abort"}));
}

// An abort follows a failure while the document is open, that is, when a page fails to start or to
// end. It does not follow a failed begin, where there is no document yet, nor a failed end, where
// the document has already been given its closing call.
TEST_F(PrintWorkerTest, ARefusedStepReportsFailedAndAbortsWhatWasBegun) {
    struct Case {
        const char* name;
        std::function<void(RecordingPrintDevice&)> fault;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"document start", [](RecordingPrintDevice& d) { d.failBegin = true; }, {"begin Photos"}},
        {"first page start",
         [](RecordingPrintDevice& d) { d.failStartAt = 0; },
         {"begin Photos", "start 0 default", "abort"}},
        {"second page start",
         [](RecordingPrintDevice& d) { d.failStartAt = 1; },
         {"begin Photos", "start 0 default", "save", "restore", "end page", "start 1 default",
          "abort"}},
        {"page end",
         [](RecordingPrintDevice& d) { d.failEndPageAt = 0; },
         {"begin Photos", "start 0 default", "save", "restore", "end page", "abort"}},
        {"document end",
         [](RecordingPrintDevice& d) { d.failEnd = true; },
         {"begin Photos", "start 0 default", "save", "restore", "end page", "start 1 default",
          "save", "restore", "end page", "end"}},
    };
    for (const Case& c : cases) {
        device = RecordingPrintDevice();
        PrintJob& job = prepared();
        // Set after prepared(), on a device that is new for each case, so that one fault is active
        // at a time.
        c.fault(device);
        EXPECT_EQ(run(job), Outcome::kFailed) << c.name;
        EXPECT_EQ(device.documentCalls(), c.calls) << c.name;
    }
}

// prepare() succeeds here, as the page can be measured; it is the page count of 0 that makes the
// worker fail before it begins a document.
TEST_F(PrintWorkerTest, AJobWithoutPagesFailsWithoutADocument) {
    list.clear();
    EXPECT_EQ(run(prepared()), Outcome::kFailed);
    EXPECT_TRUE(device.documentCalls().empty());
    // A layout that lays nothing out has no pages either.
    list = {{dir.file("p0.jpg"), 0, {40, 30}}};
    // Three to a page is not a supported grid, so even a list with a photo in it yields no pages.
    EXPECT_EQ(run(prepared(3)), Outcome::kFailed);
    EXPECT_TRUE(device.documentCalls().empty());
}

TEST_F(PrintWorkerTest, AnUndecodablePhotoLeavesItsCellsEmptyAndThePrintGoesOn) {
    writeBytes(list[2].path, std::vector<uint8_t>(64, 'x'));
    EXPECT_EQ(run(prepared()), Outcome::kPrinted);
    ASSERT_EQ(device.pages.size(), 2u);
    std::vector<int> first;
    for (const DrawnPicture& p : device.pages[0].pictures) first.push_back(photoOf(p.colour));
    // Photo 2 is skipped without another moving up: photo 4 still opens the second page, and the
    // outcome is a normal print.
    EXPECT_EQ(first, (std::vector<int>{0, 1, 3}));
}

// The draw hook and the test thread meet through started, and the hook then spins until the job is
// cancelled. If destroying the worker did not cancel, the draw would last until the 60 second
// deadline and the cancel check would fail.
TEST_F(PrintWorkerTest, DestroyingTheWorkerCancelsAndWaits) {
    PrintJob& job = prepared(1, 3);
    std::optional<Outcome> outcome;
    std::mutex mutex;
    std::condition_variable drawing;
    bool started = false;
    // The first photo is still being drawn when the worker is let go: the
    // draw goes on until the job is cancelled (a watchdog ends it otherwise).
    device.onDraw = [&](int) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            started = true;
        }
        drawing.notify_all();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!job.isCancelled() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    };
    auto worker = std::make_unique<PrintWorker>(job, device, dispatcher, "Photos",
                                                [&](Outcome o) { outcome = o; });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers a draw that began before this wait, whose notification would
        // otherwise be missed.
        ASSERT_TRUE(drawing.wait_for(lock, std::chrono::seconds(60), [&] { return started; }));
    }
    // Returns once the thread has ended, which is why the device can be read below without a lock.
    worker.reset();
    EXPECT_TRUE(job.isCancelled());
    // One page out of the eighteen that six photos in three copies would take.
    EXPECT_EQ(device.pages.size(), 1u);
    EXPECT_EQ(device.documentCalls().back(), "abort");
    // The report was queued before the worker went away and can still be delivered afterwards; its
    // callback writes to a local of this test, so it must run before the test returns.
    ASSERT_TRUE(dispatcher.runNext());
    EXPECT_EQ(outcome, Outcome::kCancelled);
}

}  // namespace
}  // namespace lh
