// Times stepping through photos in the photo view on the offscreen platform:
// 50 steps through 12-megapixel photos (4000 x 3000, written by our codec) in
// a view of 1280 x 1024, each step decoding the next photo at the view's
// reduction, scaling it to the view and painting it. Compared in the same run
// with `djpeg -scale 1/2` decoding the same files at the same reduction (the
// smallest whose picture still covers the view); djpeg also starts a process
// and writes its output, which favours us a little. Target: at most 1.3 times
// djpeg.
//
//   PhotoViewBench

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "QuietLibrary.h"
#include "RunQuietly.h"
#include "app/PhotoImageView.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/JpegCodec.h"
#include "library/FolderWatcher.h"
#include "library/ItemStore.h"
#include "library/LibraryProgress.h"
#include "library/LibraryUi.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/TaskList.h"
#include "ui/AppGlobals.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kPhotoWidth = 4000, kPhotoHeight = 3000;
constexpr int32_t kViewWidth = 1280, kViewHeight = 1024;
constexpr int kFiles = 10;
constexpr int kSteps = 50;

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

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main() {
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
        lh::ItemStore* store = library->collection(lh::PhotoLibrary::kLibraryId);
        for (int i = 0; i < kSteps; ++i)
            store->put(
                lh::RefPtr<lh::PhotoItem>(new lh::PhotoItem(lh::Uuid::create(), paths[i % kFiles]))
                    .get(),
                false);

        bench::Scene scene(kViewWidth, kViewHeight);
        auto view = lh::makeRef<lh::PhotoImageView>(*library, nullptr, nullptr);
        view->setAlignment(lh::kAlignStretch, lh::kAlignStretch);
        scene.root->addChild(view.get());
        lh::processEvents();
        view->setCollection(store);
        scene.top->grab();

        const auto ours = Clock::now();
        for (int i = 0; i < kSteps; ++i) {
            if (!view->nextPhoto()) status = 1;
            scene.top->grab();
        }
        const double oursSeconds = seconds(ours);

        const auto theirs = Clock::now();
        bool djpeg = true;
        for (int i = 0; i < kSteps && djpeg; ++i)
            djpeg = bench::runQuietly({"djpeg", "-scale", "1/2", "-outfile", "/dev/null",
                                       paths[i % kFiles]}) == 0;
        const double theirSeconds = seconds(theirs);

        std::printf(
            "photo view: %d steps of %dx%d photos in a %dx%d view: %.3f s (%.1f ms a step)\n",
            kSteps, kPhotoWidth, kPhotoHeight, kViewWidth, kViewHeight, oursSeconds,
            oursSeconds * 1000 / kSteps);
        if (djpeg) {
            std::printf("djpeg -scale 1/2, same files: %.3f s (%.1f ms a file)\n", theirSeconds,
                        theirSeconds * 1000 / kSteps);
            std::printf("ratio %.2f (target at most 1.30)\n", oursSeconds / theirSeconds);
        } else {
            std::printf("djpeg is not installed (scripts/setup-deps installs it)\n");
        }
        scene.root->removeChild(view.get());
        view.reset();
    }
    lh::stopAppGlobals();
    std::filesystem::remove_all(folder);
    return status;
}
