// Times the browse panes' check for very large photos, which reads the pixel
// size from the header of every photo of the shown tray each time such a pane
// is activated: a tray of 1,000 real JPEG photos (640 x 480, written by our
// codec), a cold check with every photo's header read from its file. Compared
// in the same run with ImageMagick's `identify -ping` reading the sizes of the
// same files in one process. Budget: 0.2 ms a photo (reported, not asserted).
//
//   BrowseCheckBench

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
#include "app/AppServices.h"
#include "app/BrowsePane.h"
#include "app/CollectionView.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/JpegCodec.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/TaskList.h"
#include "platform/qt/UiApplication.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/AppGlobals.h"
#include "ui/FocusCycle.h"
#include "views/NavigatorHost.h"
#include "views/PaneNavigator.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPhotos = 1000;
constexpr double kBudgetMs = 0.2;

// The host the navigator needs for its construction. It creates no panes: createPane answers an
// empty reference, and main puts its one pane into the scene by hand.
struct NoPanes : lh::NavigatorHost {
    lh::RefPtr<lh::PaneBase> createPane(int32_t, lh::PaneNavigator&) override { return {}; }
    void applyOrderCompletion(int32_t, int32_t, int32_t, int32_t) override {}
    void showHelp(int32_t) override {}
    void showPreferences() override {}
};

// The least that makes a browse pane concrete: a collection view stretched over the pane, and a
// focus cycle left empty because nothing here moves the focus.
class TrayPane : public lh::BrowsePane {
public:
    TrayPane(lh::PaneNavigator* navigator, lh::PhotoLibrary& library)
        : PaneBase(navigator), BrowsePane(navigator, library, lh::AppServices::standard()) {
        view = lh::makeRef<lh::CollectionView>(library, lh::AppServices::standard(), this, false,
                                               true);
        view->setAlignment(lh::kAlignStretch, lh::kAlignStretch);
        addChild(view.get());
        // Besides being a child element, the view is registered with the browse pane as its
        // collection view.
        setCollectionView(view.get());
    }
    lh::FocusCycle& focusCycle() override { return cycle; }
    lh::RefPtr<lh::CollectionView> view;
    lh::FocusCycle cycle;
};

// Draws colour ramps as test content. At x = 300, y = 100 the low byte is 100 + 20 = 120, the next
// 50 and the third 75, giving 0x4B3278. Only the low byte's sum can pass 255, reaching 213 + 95 =
// 308 in the last corner, where the mask wraps it to 52.
lh::RefPtr<lh::Dib> drawnPhoto() {
    lh::RefPtr<lh::Dib> image(new lh::DibSection(640, 480, 3));
    lh::DibWalker walker(*image);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x)
            walker.setPixel(uint32_t((x / 3 + y / 5) & 0xFF) | uint32_t((y / 2) & 0xFF) << 8 |
                                uint32_t((x / 4) & 0xFF) << 16,
                            x, y);
    return image;
}

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

// The exit status is 1 when the temporary folder can't be made, the tray shows a wrong number of
// photos or the check starts a warning; a missed budget is only printed.
int main() {
    char folderTemplate[] = "/tmp/browsecheckbench.XXXXXX";
    if (!::mkdtemp(folderTemplate)) return 1;
    const std::string folder = folderTemplate;
    // The environment is set before ensureApplication, since Qt picks its platform when the
    // application object is created. A platform chosen by the caller is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_DATA_HOME", (folder + "/xdg").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/xdg").c_str(), 1);
    lh::ResourceLibrary::instance().loadFromProgramFolder();
    lh::ensureApplication();
    lh::startAppGlobals();
    int status = 0;
    {
        lh::JpegCodec codec;
        // The picture is encoded once and the same bytes are written under each name, so the
        // photos are separate files of equal size and header.
        const std::vector<uint8_t> bytes = codec.encodeBytes(*drawnPhoto());
        std::vector<std::string> paths;
        for (int i = 0; i < kPhotos; ++i) {
            paths.push_back(folder + "/photo" + std::to_string(i) + ".jpg");
            std::ofstream(paths.back(), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        // The library is given the task list, ui and watcher, so they are declared first and, as
        // locals die in reverse order, outlive this reference to it.
        bench::QuietUi ui;
        bench::NoWatcher watcher;
        lh::RefPtr<lh::TaskList> tasks(new lh::TaskList(folder + "/data"));
        lh::RefPtr<lh::PhotoLibrary> library(
            new lh::PhotoLibrary(folder + "/data", *tasks, ui, watcher));
        library->open();
        lh::ItemStore* store = library->collection(lh::PhotoLibrary::kLibraryId);
        for (const std::string& path : paths) {
            lh::RefPtr<lh::PhotoItem> item(new lh::PhotoItem(lh::Uuid::create(), path));
            store->put(item.get(), false);
            // The tray is given the item as the store returns it for that id, so the photo has to
            // be in the store first.
            library->addToCollection(store->get(item->id()).get(), lh::PhotoLibrary::kPrintsTray);
        }

        bench::Scene scene(800, 600);
        NoPanes panes;
        lh::PaneNavigator navigator(scene.root.get(), panes);
        lh::RefPtr<TrayPane> pane(new TrayPane(&navigator, *library));
        pane->setBounds(0, 0, 800, 600);
        scene.root->addChild(pane.get());
        pane->view->setCollection(lh::PhotoLibrary::kPrintsTray);
        // A short tray would make the time per photo look too good, so it fails the run, though
        // the figures are still printed.
        if (pane->view->shownView()->count() != kPhotos) status = 1;

        const auto ours = Clock::now();
        pane->checkLargePhotos();
        const double oursSeconds = seconds(ours);
        if (pane->warningTimer() != 0) status = 1;  // no photo is large

        // All the paths go into one command, so identify pays its start-up once rather than per
        // photo. No shell is involved in building the list, and the format is a plain argument.
        std::vector<std::string> identify = {"identify", "-ping", "-format", "%w %h\n"};
        identify.insert(identify.end(), paths.begin(), paths.end());
        const auto theirs = Clock::now();
        const bool identified = bench::runQuietly(identify) == 0;
        const double theirSeconds = seconds(theirs);

        // Seconds become milliseconds per photo: 0.05 s over 1,000 photos is 0.05 ms, a quarter of
        // the budget.
        const double perPhotoMs = oursSeconds * 1000 / kPhotos;
        std::printf(
            "large-photo check: %d photos of a tray: %.3f s (%.3f ms a photo, budget %.1f)%s\n",
            kPhotos, oursSeconds, perPhotoMs, kBudgetMs,
            perPhotoMs <= kBudgetMs ? "" : "  OVER BUDGET");
        // Without a successful identify run the comparison is left out, and the exit status is
        // unaffected.
        if (identified) {
            std::printf("identify -ping, same files: %.3f s (%.3f ms a photo)\n", theirSeconds,
                        theirSeconds * 1000 / kPhotos);
            std::printf("ratio %.2f\n", oursSeconds / theirSeconds);
        } else {
            std::printf("identify is not installed (scripts/setup-deps installs ImageMagick)\n");
        }
        // The navigator is destroyed before the scene, so the pane is taken out of the root first;
        // otherwise the root would still have a child whose navigator is gone.
        scene.root->removeChild(pane.get());
        pane.reset();
    }
    // The block above has ended by now, so its window, navigator and library references are gone
    // before the globals stop, and the folder is deleted last.
    lh::stopAppGlobals();
    std::filesystem::remove_all(folder);
    return status;
}
