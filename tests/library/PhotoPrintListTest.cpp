/*
 * Prints a tray's photos on a worker thread while the test's thread empties the tray and the
 * library. The device's drawing callback holds the worker in its first photo until both are
 * cleared, with two flags under one mutex to order the steps. The pages must then match the order
 * read from the tray beforehand.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "PhotoFileTestKit.h"
#include "imaging/PrintJob.h"
#include "imaging/PrintWorker.h"
#include "testsupport/PrintTestSupport.h"

namespace lh {
namespace {

using namespace lh::test;

TEST_F(PhotoFileTest, EmptyingTheTrayWhilePrintingChangesNothingPrinted) {
    const int32_t trayId = PhotoLibrary::kPrintAtHomeTray;
    for (int i = 0; i < 5; ++i) {
        const std::string path = photoPath(numberedPhoto("p", i));
        writeSolidJpeg(path, 40, 30, photoColours()[i]);
        RefPtr<PhotoItem> item = addFile(path, i == 4 ? 90 : 0);
        library->addToCollection(item.get(), trayId);
    }
    ItemStore* tray = library->collection(trayId);
    ASSERT_EQ(tray->count(), 5);
    std::vector<int> order;
    for (int32_t i = 0; i < tray->count(); ++i) {
        const std::string path = tray->getAt(i)->source()->path();
        // Reads the digit before a four-character ending: in "p3.jpg" the index is 6 - 5 = 1. This
        // works only while the photos have one-digit numbers.
        order.push_back(path[path.size() - 5] - '0');
    }

    PrintJob job(PhotoFile::printList(*tray));
    job.setLayout({431, 4, 0, 0, 10, 2});
    RecordingPrintDevice device;
    ASSERT_TRUE(job.prepare(device));
    ASSERT_EQ(job.pageCount(), 2);

    // The worker waits in its first photo until the tray has been emptied
    // on this thread.
    std::mutex mutex;
    std::condition_variable changed;
    bool drawing = false, emptied = false;
    // Only the first call waits. It sets drawing before it sleeps, so later calls return at once.
    device.onDraw = [&](int) {
        std::unique_lock<std::mutex> lock(mutex);
        if (drawing) return;
        drawing = true;
        changed.notify_all();
        changed.wait(lock, [&] { return emptied; });
    };
    QueueDispatcher dispatcher;
    std::optional<PrintWorker::Outcome> outcome;
    PrintWorker worker(job, device, dispatcher, "Photos",
                       [&](PrintWorker::Outcome o) { outcome = o; });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The limit turns a worker that does not reach its first photo into a failed test instead
        // of an endless wait.
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(60), [&] { return drawing; }));
    }
    tray->clear();
    library->collection(PhotoLibrary::kLibraryId)->clear();
    {
        // Set under the mutex, so the change cannot fall between the worker's check of the flag
        // and its sleep and leave it waiting.
        std::lock_guard<std::mutex> lock(mutex);
        emptied = true;
    }
    changed.notify_all();
    ASSERT_TRUE(dispatcher.runNext());
    EXPECT_EQ(outcome, PrintWorker::Outcome::kPrinted);

    ASSERT_EQ(device.pages.size(), 2u);
    std::vector<int> printed;
    for (const PrintedPage& page : device.pages)
        for (const DrawnPicture& p : page.pictures) printed.push_back(photoOf(p.colour));
    EXPECT_EQ(printed, order);
    // The photo stored at a quarter turn is printed turned.
    for (const PrintedPage& page : device.pages)
        for (const DrawnPicture& p : page.pictures)
            if (photoOf(p.colour) == 4) {
                // The file is 40 by 30, so a quarter turn swaps the sides.
                EXPECT_EQ(p.imageSize, (DibSize{30, 40}));
            }
}

}  // namespace
}  // namespace lh
