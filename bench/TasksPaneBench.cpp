// Times a rebuild of the home pane's task list over 50 tasks whose stores and
// thumbnails are real, and reports the time per task against the budget of
// 2 milliseconds. No outside tool does this job, so the budget is the yardstick.
//
//   TasksPaneBench [tasks]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchSupport.h"
#include "QuietLibrary.h"
#include "app/TasksPane.h"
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
#include "library/ThumbnailCache.h"
#include "ui/AppGlobals.h"
#include "views/NavigatorHost.h"
#include "views/PaneBase.h"
#include "views/PaneNavigator.h"

namespace {

struct PlainPanes : lh::NavigatorHost {
    lh::RefPtr<lh::PaneBase> createPane(int32_t, lh::PaneNavigator& n) override {
        return lh::RefPtr<lh::PaneBase>(new lh::PaneBase(&n));
    }
    void applyOrderCompletion(int32_t, int32_t, int32_t, int32_t) override {}
    void showHelp(int32_t) override {}
    void showPreferences() override {}
};

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    using Clock = std::chrono::steady_clock;
    const int count = argc > 1 ? std::atoi(argv[1]) : 50;
    const std::string root = bench::startInterface("/tmp/lh-tasks-bench-XXXXXX");
    if (root.empty()) return 1;
    double best = 1e9;
    {
        const std::string data = root + "/data";
        bench::QuietUi ui;
        bench::NoWatcher watcher;
        lh::RefPtr<lh::TaskList> tasks(new lh::TaskList(data));
        lh::RefPtr<lh::PhotoLibrary> library(new lh::PhotoLibrary(data, *tasks, ui, watcher));
        library->open();
        // One 1600 x 1200 photo per task, its thumbnail made once up front as
        // the library makes it on import.
        lh::RefPtr<lh::Dib> image(new lh::DibSection(1600, 1200, 3));
        lh::DibWalker walker(*image);
        for (int32_t y = 0; y < 1200; ++y)
            for (int32_t x = 0; x < 1600; ++x)
                walker.setPixel(uint32_t(x / 7) | uint32_t(y / 5) << 8 | 0x600000u, x, y);
        lh::JpegCodec codec;
        fs::create_directories(root + "/photos");
        const int trays[] = {167, 103, 105, 112, 102};
        for (int i = 0; i < count; ++i) {
            const std::string photo = root + "/photos/" + std::to_string(i) + ".jpg";
            codec.encodeFile(*image, photo);
            const std::string name = "Task " + std::to_string(i);
            lh::Task* task = tasks->createTask(trays[i % 5], &name);
            const std::string path = data + "/" + task->fileName() + ".vsq";
            lh::ItemStore::create(path);
            lh::ItemStore store(path);
            lh::RefPtr<lh::PhotoItem> item(new lh::PhotoItem(lh::Uuid::create(), photo));
            store.put(item.get(), false);
            library->thumbnailCache()->get(item.get(), true);
        }
        lh::RefPtr<lh::ContainerElement> host(new lh::ContainerElement(0, false));
        host->setSize(400, 600);
        PlainPanes panes;
        lh::PaneNavigator navigator(host.get(), panes);
        lh::RefPtr<lh::TasksPane> pane(new lh::TasksPane(*library, &navigator));
        host->addChild(pane.get());
        for (int round = 0; round < 5; ++round) {
            const auto start = Clock::now();
            pane->rebuild();
            best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
        }
        if (pane->list()->rowCount() != count) {
            std::fprintf(stderr, "listed %d of %d tasks\n", pane->list()->rowCount(), count);
            return 1;
        }
        host->removeChild(pane.get());
    }
    lh::stopAppGlobals();
    fs::remove_all(root);
    const double perTask = best / count * 1e3;
    std::printf("tasks pane: %d tasks rebuilt in %.1f ms, %.3f ms per task (budget 2 ms: %s)\n",
                count, best * 1e3, perTask, perTask <= 2.0 ? "within" : "OVER");
    return 0;
}
