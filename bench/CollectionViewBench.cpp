// Times the collection view over a library of 10,000 photos: switching sort
// modes with a reload (budget 10 us per photo, thumbnails excluded), rotating
// 1,000 selected photos in the grid (50 us per photo) and a drop that moves
// 1,000 selected photos in a 10,000-photo order file (100 us per moved
// photo). No outside tool does these jobs, so the budgets are the yardstick.
// Each job runs five rounds; the least and the median time are printed, with
// the median processor time of the working thread.
//
//   CollectionViewBench [photos]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "QuietLibrary.h"
#include "app/CollectionView.h"
#include "imaging/DibSection.h"
#include "imaging/JpegCodec.h"
#include "library/FolderWatcher.h"
#include "library/ItemStore.h"
#include "library/LibraryProgress.h"
#include "library/LibraryUi.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/SelectionModel.h"
#include "library/TaskList.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/AppGlobals.h"

namespace {

struct NoOwner : lh::CollectionViewOwner {
    lh::CommandHandler* commandHandler() override { return &handler; }
    lh::CommandHandler handler;
};

// Options in memory, so the run leaves the user's settings alone.
struct MemoryOptions : lh::SettingsAccess {
    bool exists(const std::string&) override { return false; }
    int32_t readDword(const std::string&) override { return -1; }
    int32_t writeDword(const std::string&, int32_t) override { return 0; }
    std::string readString(const std::string&) override { return {}; }
    int32_t writeString(const std::string&, const std::string&) override { return 0; }
};

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int moved = std::min(1000, count);
    const std::string root = bench::startInterface("/tmp/lh-collview-bench-XXXXXX");
    if (root.empty()) return 1;
    int status = 0;
    {
        const std::string data = root + "/data";
        bench::QuietUi ui;
        bench::NoWatcher watcher;
        MemoryOptions options;
        lh::RefPtr<lh::TaskList> tasks(new lh::TaskList(data));
        lh::RefPtr<lh::PhotoLibrary> library(new lh::PhotoLibrary(data, *tasks, ui, watcher));
        library->open();
        // One small photo copied under many names: the view reads records and
        // checks that files exist, it never decodes them here.
        fs::create_directories(root + "/photos");
        lh::RefPtr<lh::Dib> image(new lh::DibSection(64, 48, 3));
        lh::JpegCodec codec;
        const std::string first = root + "/photos/0.jpg";
        codec.encodeFile(*image, first);
        lh::ItemStore* store = library->collection(166, true);
        for (int i = 0; i < count; ++i) {
            const std::string path = root + "/photos/" + std::to_string(i) + ".jpg";
            if (i > 0) fs::copy_file(first, path);
            lh::RefPtr<lh::PhotoItem> item(new lh::PhotoItem(lh::Uuid::create(), path));
            store->put(item.get(), false);
        }

        NoOwner owner;
        lh::RefPtr<lh::CollectionView> view(
            new lh::CollectionView(*library, &owner, true, true, &options));
        view->setBounds(0, 0, 760, 560);
        view->setCollection(166);

        // Each job runs several rounds; the machine is shared, so the least
        // and the median time are both shown and the median is judged.
        constexpr int kRounds = 5;
        std::vector<bench::Round> sorting, rotating, dropping, droppingAgain;
        for (int round = 0; round < kRounds; ++round) {
            const bench::Stopwatch watch;
            for (int mode = 0; mode < 5; ++mode) {
                view->setSortMode(mode);
                view->reload(false);
                view->shownView()->ensureOrder();
            }
            sorting.push_back(watch.stop(5));
        }
        auto selectSpread = [&] {
            lh::SelectionModel* selection = view->getSelection();
            for (int i = 0; i < moved; ++i)
                selection->select(view->shownView()->getAt(i * (count / moved))->id(), false);
        };
        for (int round = 0; round < kRounds; ++round) {
            // Back to date order, so the first drop freezes that order into
            // the order file again.
            view->setSortMode(0);
            view->reload(false);
            selectSpread();
            bench::Stopwatch watch;
            view->handleCommand(view->childById(lh::CollectionView::kRotateRight), 1);
            rotating.push_back(watch.stop());

            watch = bench::Stopwatch();
            view->dropSelectionAt(count / 2);
            dropping.push_back(watch.stop());

            selectSpread();
            watch = bench::Stopwatch();
            view->dropSelectionAt(count / 3);
            droppingAgain.push_back(watch.stop());
        }
        bench::report("sort mode and reload", sorting, count, 10);
        bench::report("rotate the selection", rotating, moved, 50);
        bench::report("drop the selection", dropping, moved, 100);
        bench::report("drop again in hand order", droppingAgain, moved, 100);
        if (view->sortMode() != lh::CollectionView::kHandOrder ||
            view->shownView()->count() != count) {
            std::fprintf(stderr, "the drop did not leave %d photos in hand order\n", count);
            status = 1;
        }
    }
    lh::stopAppGlobals();
    fs::remove_all(root);
    return status;
}
