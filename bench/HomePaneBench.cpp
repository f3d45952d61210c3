// Times showing the home pane over a large library: dropping photos whose
// files are gone, the newest-first view, and the decode of the newest photo
// at the size the preview shows it. The decode is compared with
// `djpeg -scale` at the same reduction in the same run; the rest is reported
// per photo against the budget of 10 microseconds.
//
//   HomePaneBench [photos]
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "QuietLibrary.h"
#include "app/AppServices.h"
#include "app/HomePane.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/JpegCodec.h"
#include "imaging/Picture.h"
#include "library/ImageFile.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/TaskList.h"
#include "ui/AppGlobals.h"
#include "views/NavigatorHost.h"
#include "views/PaneNavigator.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct NoPanes : lh::NavigatorHost {
    lh::RefPtr<lh::PaneBase> createPane(int32_t, lh::PaneNavigator&) override { return {}; }
    void applyOrderCompletion(int32_t, int32_t, int32_t, int32_t) override {}
    void showHelp(int32_t) override {}
    void showPreferences() override {}
};

lh::RefPtr<lh::Dib> landscape(int32_t width, int32_t height) {
    lh::RefPtr<lh::Dib> image(new lh::DibSection(width, height, 3));
    lh::DibWalker walker(*image);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            walker.setPixel(uint32_t(x / 9) | uint32_t(y / 7) << 8 | 0x500000u, x, y);
    return image;
}

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// The processor time of this process so far: on a shared machine other work
// shows up in wall-clock time only.
double processCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The best of five runs of djpeg at 1/denominator, writing nowhere.
double djpegSeconds(const std::string& photo, int denominator) {
    double best = 1e9;
    const std::string scale = "1/" + std::to_string(denominator);
    for (int round = 0; round < 5; ++round) {
        const char* argv[] = {"djpeg",     "-scale",      scale.c_str(), "-outfile",
                              "/dev/null", photo.c_str(), nullptr};
        const auto start = Clock::now();
        pid_t child = 0;
        if (posix_spawnp(&child, "djpeg", nullptr, nullptr, const_cast<char**>(argv), environ))
            return -1;
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
        best = std::min(best, seconds(start));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const std::string root = bench::startInterface("/tmp/lh-home-bench-XXXXXX");
    if (root.empty()) return 1;

    double refresh = 1e9, decode = 1e9, refreshCpu = 1e9, decodeCpu = 1e9;
    int denominator = 1;
    const std::string newest = root + "/photos/newest.jpg";
    {
        const std::string data = root + "/data";
        bench::QuietUi ui;
        bench::NoWatcher watcher;
        lh::RefPtr<lh::TaskList> tasks(new lh::TaskList(data));
        lh::RefPtr<lh::PhotoLibrary> library(new lh::PhotoLibrary(data, *tasks, ui, watcher));
        library->open();
        lh::ItemStore* store = library->collection(lh::PhotoLibrary::kLibraryId, true);
        // A 12-megapixel newest photo; every other photo a link to a small
        // older file, so the purge looks at a real file each time. A file
        // takes at most 65,000 links on ext4, so a new one starts every 60,000.
        fs::create_directories(root + "/photos");
        lh::JpegCodec codec;
        codec.encodeFile(*landscape(4000, 3000), newest);
        std::string small;
        for (int i = 1; i < count; ++i) {
            if (i % 60000 == 1) {
                small = root + "/photos/small-" + std::to_string(i / 60000) + ".jpg";
                codec.encodeFile(*landscape(64, 48), small);
                fs::last_write_time(small,
                                    fs::file_time_type::clock::now() - std::chrono::hours(48));
            }
            const std::string link = root + "/photos/" + std::to_string(i) + ".jpg";
            fs::create_hard_link(small, link);
            lh::RefPtr<lh::PhotoItem> item(new lh::PhotoItem(lh::Uuid::create(), link));
            store->put(item.get(), false);
        }
        lh::RefPtr<lh::PhotoItem> item(new lh::PhotoItem(lh::Uuid::create(), newest));
        store->put(item.get(), false);

        lh::RefPtr<lh::ContainerElement> host(new lh::ContainerElement(0, false));
        host->setSize(1000, 700);
        NoPanes panes;
        lh::PaneNavigator navigator(host.get(), panes);
        lh::RefPtr<lh::HomePane> pane(
            new lh::HomePane(&navigator, *library, lh::AppServices::standard(), {}));
        pane->setAlignment(lh::kAlignStretch, lh::kAlignStretch);
        host->addChild(pane.get());
        for (int round = 0; round < 3; ++round) {
            const auto start = Clock::now();
            const double cpu = processCpu();
            pane->refreshPreview();
            refresh = std::min(refresh, seconds(start));
            refreshCpu = std::min(refreshCpu, processCpu() - cpu);
        }
        if (!pane->previewPicture() || store->count() != count) {
            std::fprintf(stderr, "no preview, or the purge lost photos\n");
            return 1;
        }
        // The decode alone, at the size the pane asked for.
        const lh::Rect inner = pane->previewArea()->getInnerRect();
        auto* file = dynamic_cast<lh::ImageFile*>(item->source());
        for (int round = 0; round < 5; ++round) {
            const auto start = Clock::now();
            const double cpu = processCpu();
            lh::RefPtr<lh::Picture> picture = file->picture(inner.height(), inner.width(), false);
            decode = std::min(decode, seconds(start));
            decodeCpu = std::min(decodeCpu, processCpu() - cpu);
            denominator = 4000 / std::max(1, picture->getSize().width);
        }
        host->removeChild(pane.get());
    }
    lh::stopAppGlobals();
    const double djpeg = djpegSeconds(newest, denominator);
    fs::remove_all(root);
    const double perPhoto = (refresh - decode) / count * 1e6;
    std::printf("home pane over %d photos: %.1f ms, of it the decode %.1f ms\n", count,
                refresh * 1e3, decode * 1e3);
    std::printf("  per photo beyond the decode: %.2f us (budget 10 us: %s)\n", perPhoto,
                perPhoto <= 10.0 ? "within" : "OVER");
    const double perPhotoCpu = (refreshCpu - decodeCpu) / count * 1e6;
    std::printf("  the same in processor time: %.2f us (budget 10 us: %s)\n", perPhotoCpu,
                perPhotoCpu <= 10.0 ? "within" : "OVER");
    if (djpeg > 0)
        std::printf("  decode at 1/%d: %.1f ms vs djpeg -scale %.1f ms = %.2fx (budget 1.3x: %s)\n",
                    denominator, decode * 1e3, djpeg * 1e3, decode / djpeg,
                    decode / djpeg <= 1.3 ? "within" : "OVER");
    else
        std::printf("  djpeg not found: install libjpeg-turbo-progs\n");
    return 0;
}
