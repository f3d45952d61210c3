// Times stepping through photos in the photo view on the offscreen platform:
// 12-megapixel photos (4000 x 3000, written by our codec) in a view of
// 1280 x 1024, each step showing the next photo and painting the window.
//
//  - cold steps: nothing prepared, so the interface thread decodes the photo
//    at the view's reduction, makes its display copy and paints;
//  - prepared steps: the photo was decoded ahead by the view's worker while
//    the last one showed (the benchmark lets the worker finish first), so the
//    interface thread only swaps pictures and paints. Aim: at most one frame
//    (16 ms) of processor time on the interface thread.
//
// Compared in the same run with `djpeg -scale 1/2` decoding the same files at
// the same reduction (the smallest whose picture still covers the view); djpeg
// also starts a process and writes its output, which favours us a little, and
// makes no display copy, which favours it. Aim for a cold step: at most 1.3
// times djpeg. Rounds are taken in turns; each cost is given as wall time and
// as processor time (the interface thread's for us, the process's for djpeg),
// least and median of the rounds, per step.
//
//   PhotoViewBench [rounds]

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "QuietLibrary.h"
#include "RunQuietly.h"
#include "app/AppServices.h"
#include "app/PhotoImageView.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/JpegCodec.h"
#include "library/ItemStore.h"
#include "library/PhotoFileFactory.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/TaskList.h"
#include "platform/WorkQueue.h"
#include "platform/WorkerThread.h"
#include "ui/AppGlobals.h"

namespace {

constexpr int32_t kPhotoWidth = 4000, kPhotoHeight = 3000;
constexpr int32_t kViewWidth = 1280, kViewHeight = 1024;
constexpr int kFiles = 10;
constexpr int kStepsPerRound = 20;

lh::RefPtr<lh::Dib> drawnPhoto(int seed) {
    lh::RefPtr<lh::Dib> image(new lh::DibSection(kPhotoWidth, kPhotoHeight, 3));
    lh::DibWalker walker(*image);
    for (int32_t y = 0; y < kPhotoHeight; ++y)
        for (int32_t x = 0; x < kPhotoWidth; ++x)
            walker.setPixel(uint32_t((x / 9 + y / 13 + seed * 20) & 0xFF) |
                                uint32_t((y / 7) & 0xFF) << 8 | uint32_t((x / 11) & 0xFF) << 16,
                            x, y);
    return image;
}

// A queue that never runs what it is given: every step is a cold one.
struct NeverRun : lh::WorkQueue {
    void post(std::function<void()>) override {}
};

// A view over the library's photos in the shared window, its next photo
// decoded on `queue`.
struct ViewUnderTest {
    ViewUnderTest(bench::Scene& scene, lh::PhotoLibrary& library, lh::WorkQueue& queue)
        : scene(scene),
          view(lh::makeRef<lh::PhotoImageView>(library, lh::AppServices::standard(), nullptr,
                                               nullptr, nullptr, &queue)) {
        view->setAlignment(lh::kAlignStretch, lh::kAlignStretch);
        scene.root->addChild(view.get());
        lh::processEvents();
        view->setCollection(library.collection(lh::PhotoLibrary::kLibraryId));
        scene.top->repaint();
    }
    ~ViewUnderTest() {
        scene.root->removeChild(view.get());
        view.reset();
    }
    // One step and the paint that shows it; false when the photo did not show.
    bool step(bench::Round& round) {
        bench::Stopwatch watch;
        const bool shown = view->nextPhoto();
        scene.top->repaint();
        round = watch.stop();
        return shown && view->displayPicture();
    }
    bench::Scene& scene;
    lh::RefPtr<lh::PhotoImageView> view;
};

void print(const char* what, const bench::Summary& s) {
    std::printf("  %-34s wall %6.1f ms least, %6.1f median; processor %6.1f least, %6.1f median\n",
                what, s.leastWall, s.medianWall, s.leastProcessor, s.medianProcessor);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string folder = bench::startInterface("/tmp/photoviewbench.XXXXXX");
    if (folder.empty()) return 1;
    int status = 0;
    {
        std::vector<std::string> paths;
        lh::JpegCodec codec;
        for (int i = 0; i < kFiles; ++i) {
            const std::vector<uint8_t> bytes = codec.encodeBytes(*drawnPhoto(i));
            paths.push_back(folder + "/photo" + std::to_string(i) + ".jpg");
            std::ofstream(paths.back(), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        bench::QuietUi ui;
        bench::NoWatcher watcher;
        lh::RefPtr<lh::TaskList> tasks(new lh::TaskList(folder + "/data"));
        lh::RefPtr<lh::PhotoLibrary> library(
            new lh::PhotoLibrary(folder + "/data", *tasks, ui, watcher));
        library->open();
        // The program's own photo files, as the running program makes them.
        lh::PhotoFileFactory files({library.get(), &ui, nullptr, nullptr});
        files.install();
        lh::ItemStore* store = library->collection(lh::PhotoLibrary::kLibraryId);
        for (const std::string& path : paths)
            store->put(lh::RefPtr<lh::PhotoItem>(new lh::PhotoItem(lh::Uuid::create(), path)).get(),
                       false);
        bench::Scene scene(kViewWidth, kViewHeight);

        // Per step, one entry for each step of every round.
        std::vector<bench::Round> cold, prepared, djpeg;
        NeverRun never;
        lh::WorkerThread worker;
        for (int round = 0; round < rounds && status == 0; ++round) {
            {
                ViewUnderTest view(scene, *library, never);
                for (int i = 0; i < kStepsPerRound; ++i) {
                    cold.emplace_back();
                    if (!view.step(cold.back())) status = 1;
                }
            }
            {
                ViewUnderTest view(scene, *library, worker);
                for (int i = 0; i < kStepsPerRound; ++i) {
                    worker.waitIdle();  // the next photo is ready: not timed
                    prepared.emplace_back();
                    if (!view.step(prepared.back())) status = 1;
                }
            }
            for (int i = 0; i < kStepsPerRound; ++i) {
                bench::Round r;
                const auto start = std::chrono::steady_clock::now();
                if (bench::runQuietly({"djpeg", "-scale", "1/2", "-outfile", "/dev/null",
                                       paths[size_t(i % kFiles)]},
                                      &r.processor) != 0) {
                    std::printf("djpeg failed or is not installed (scripts/setup-deps)\n");
                    status = 1;
                    break;
                }
                r.wall = bench::seconds(std::chrono::steady_clock::now() - start);
                djpeg.push_back(r);
            }
        }
        if (status == 0) {
            const bench::Summary c = bench::summarize(cold, 1, 1e3);
            const bench::Summary p = bench::summarize(prepared, 1, 1e3);
            const bench::Summary d = bench::summarize(djpeg, 1, 1e3);
            std::printf("Photo view: %dx%d photos in a %dx%d view, %d rounds of %d steps\n",
                        kPhotoWidth, kPhotoHeight, kViewWidth, kViewHeight, rounds, kStepsPerRound);
            print("cold step (decode, fit, paint):", c);
            print("prepared step (swap, paint):", p);
            print("djpeg -scale 1/2, same files:", d);
            std::printf(
                "  cold / djpeg: processor %.2f least, %.2f median; wall %.2f median "
                "(aim at most 1.30)\n",
                c.leastProcessor / d.leastProcessor, c.medianProcessor / d.medianProcessor,
                c.medianWall / d.medianWall);
            std::printf(
                "  prepared step on the interface thread: %.1f ms median processor "
                "(aim at most 16: %s)\n",
                p.medianProcessor, p.medianProcessor <= 16 ? "within" : "OVER");
        }
    }
    lh::stopAppGlobals();
    std::filesystem::remove_all(folder);
    return status;
}
