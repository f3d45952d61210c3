// Times the order-prints pane on the offscreen platform with the real
// application object on a home of its own:
//
// - placing an order of 500 photos of 12 megapixels, none above the upload
//   limit, so nothing is downsized: the pane's checks (a header read of every
//   photo) and the order file written, per photo against the budget of 2 ms;
//   the checks alone are set against ImageMagick's `identify -ping` reading
//   the sizes of the same files in one process;
// - "+1" and "-1" of the 4x6 quantity over a tray of 10,000 photos with all
//   of them selected, per photo against the budget of 50 us, with the paints
//   of the window that follow counted (the aim: one repaint of the badges).
//
// Each job runs several rounds; the least and the median are printed, with
// the processor time of the working thread, and the load of the machine.
//
//   OrderPrintsBench [placed photos] [tray photos]

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "QuietLibrary.h"
#include "RunQuietly.h"
#include "app/AppServices.h"
#include "app/Application.h"
#include "app/CollectionView.h"
#include "app/OrderFrontEnd.h"
#include "app/OrderPrintsPane.h"
#include "app/OrderPrintsPanel.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/JpegCodec.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/PhotoLibrary.h"
#include "library/PropertyRecord.h"
#include "library/SelectionModel.h"
#include "ordering/OrderJob.h"
#include "ordering/OrderPrintsChecks.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/AppGlobals.h"
#include "ui/ImageButton.h"
#include "views/PaneNavigator.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using lh::OrderPrintsChecks;
using lh::OrderPrintsPanel;

constexpr int kRounds = 5;
// Per photo, so an order of 500 may take 1 s in all.
constexpr double kPlaceBudgetMs = 2;
// Per photo, so a step over 10,000 photos may take 0.5 s in all, repaint included.
constexpr double kPlusOneBudgetUs = 50;

// Ends the process with status 1, so code after a failed check needs no path for it.
[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "OrderPrintsBench: %s\n", why.c_str());
    std::exit(1);
}

// Counts the paint events each window gets: one repaint of the pane gives
// each window it covers one.
struct PaintCounter : QObject {
    // Sees the events of other objects because Bench installs it on the application object.
    // Returning false lets each event go on to its target, so counting does not suppress the paint
    // being measured.
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints[target];
        return false;
    }
    // "<events> on <windows>, at most <n> each".
    std::string text() const {
        // Two windows with 3 and 1 paints give "4 on 2 windows, at most 3 each". An empty map
        // gives zeros throughout.
        int events = 0, most = 0;
        for (const auto& [target, n] : paints) {
            events += n;
            most = std::max(most, n);
        }
        return std::to_string(events) + " on " + std::to_string(paints.size()) +
               " windows, at most " + std::to_string(most) + " each";
    }
    // Windows serve only as keys and are never dereferenced. plusOne empties the map before each
    // step, so a text covers that step alone.
    std::map<QObject*, int> paints;
};

// The red and green ramps must each stay within one byte: x / 16 reaches 249 at a width of 4000
// and y / 12 reaches 249 at a height of 3000. Beyond 4096 x 3072 a ramp would spill into the next
// channel.
std::vector<uint8_t> encodedPhoto(int32_t width, int32_t height) {
    lh::RefPtr<lh::Dib> image(new lh::DibSection(width, height, 3));
    lh::DibWalker walker(*image);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            walker.setPixel(uint32_t(x / 16) | uint32_t(y / 12) << 8 | 0x600000u, x, y);
    return lh::JpegCodec().encodeBytes(*image);
}

// `count` files named <prefix><i>.jpg holding `bytes`: the first written, the
// others hard links to it, so a large tray costs no disk. The checks read the
// header of each by its own path.
std::vector<std::string> writePhotos(const std::string& folder, const std::string& prefix,
                                     int count, const std::vector<uint8_t>& bytes) {
    fs::create_directories(folder);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        paths.push_back(folder + "/" + prefix + std::to_string(i) + ".jpg");
        // The temporary stream is destroyed at the end of its statement, so the first file is
        // complete and closed before anything links to it. Since the links share its data,
        // changing one file in place would change them all.
        if (i == 0)
            std::ofstream(paths[0], std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        else
            fs::create_hard_link(paths[0], paths.back());
    }
    return paths;
}

void printLoad() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) == 3)
        std::printf("load average: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
}

// Borrows the library and the order context, which must outlive it, and owns the scene and the
// pane shown in it.
class Bench {
public:
    Bench(lh::PhotoLibrary& library, lh::OrderContext& context, const lh::ApplicationConfig& config)
        : library_(library), context_(context), scene_(1000, 700) {
        lh::OrderPrintsServices services;
        // Empty callbacks keep dialogs and help out of the timed steps.
        services.showPriceDialog = [] {};
        services.showHelp = [](uint32_t) {};
        services.showPreferences = [](int32_t) {};
        pane_ = lh::RefPtr<lh::OrderPrintsPane>(new lh::OrderPrintsPane(
            nullptr, library, lh::getApp()->services(), config, context, std::move(services)));
        pane_->setAlignment(lh::kAlignStretch, lh::kAlignStretch);
        scene_.root->addChild(pane_.get());
        QCoreApplication::instance()->installEventFilter(&paints_);
    }
    ~Bench() {
        // Undoes the constructor's steps in reverse: the filter goes while its counter is still
        // alive, and the pane leaves the scene before its reference is dropped.
        QCoreApplication::instance()->removeEventFilter(&paints_);
        scene_.root->removeChild(pane_.get());
        pane_.reset();
    }

    // Empties the tray, fills it with the photos and activates the pane,
    // which selects them all; answers the activation's time.
    bench::Round fillTray(const std::vector<std::string>& paths) {
        lh::ItemStore* tray = library_.collection(lh::PhotoLibrary::kPrintsTray, true);
        // Without this, the photos from placing would still be in the tray when plusOne fills it,
        // and the count check below would fail.
        tray->clear();
        lh::ItemStore* all = library_.collection(lh::PhotoLibrary::kLibraryId);
        for (const std::string& path : paths) {
            lh::RefPtr<lh::PhotoItem> item(new lh::PhotoItem(lh::Uuid::create(), path));
            // The item goes into the library first; the tray is then given the entry that the
            // library returns for that id.
            all->put(item.get(), false);
            library_.addToCollection(all->get(item->id()).get(), lh::PhotoLibrary::kPrintsTray);
        }
        if (tray->count() != int32_t(paths.size())) fail("the photos did not reach the tray");
        // Started only after the tray is full, so creating and storing the items is not part of
        // the activation time.
        const bench::Stopwatch watch;
        pane_->onActivate();
        settle();
        return watch.stop();
    }

    // Hands the panel's own button straight to the pane's handler, so no mouse input is simulated
    // or timed.
    void command(int32_t id) {
        lh::ImageButton* button = pane_->panel()->button(id);
        if (!button) fail("no button " + std::to_string(id));
        pane_->handleCommand(button, 0);
    }

    static void settle() {
        // Several passes, because handling one batch of events can post more, such as repaints.
        // The number is fixed; it does not wait for the queue to run empty.
        for (int i = 0; i < 3; ++i) lh::processEvents();
    }

    // Answers the quantity shared by every photo in the tray, or -1 when two differ or the tray is
    // empty. A value that is not an integer counts as 0, so quantities 1, 1 and none give -1 at
    // the third photo.
    int32_t quantityOfAll(const std::string& name) {
        lh::ItemStore* tray = library_.collection(lh::PhotoLibrary::kPrintsTray);
        int32_t common = -1;
        for (int32_t i = 0; i < tray->count(); ++i) {
            lh::RefPtr<lh::PhotoItem> photo = tray->getAt(i);
            const lh::PropertyValue& value = photo->properties()->get(name);
            const int32_t n = value.isInt() ? value.toInt() : 0;
            if (common >= 0 && n != common) return -1;
            common = n;
        }
        return common;
    }

    // Needs a launcher and a recorder that the application already uses, since they are how it
    // tells whether an order went through.
    void placing(const std::vector<std::string>& paths, const lh::ApplicationConfig& config,
                 lh::MessageBoxRecorder& boxes, bench::NoLaunch& launcher) {
        fillTray(paths);
        command(OrderPrintsPanel::kOneOfEachCommand);
        if (quantityOfAll(OrderPrintsChecks::k4x6) != 1) fail("one of each did not set 1");
        const int count = int(paths.size());
        std::vector<bench::Round> placed, checked;
        for (int round = 0; round < kRounds; ++round) {
            // The launcher's count is cumulative, so each round compares against its own starting
            // value: exactly one more launch must follow. The recorder is not emptied between
            // rounds, so a message from an earlier step fails the round too.
            const int before = launcher.started;
            const bench::Stopwatch watch;
            command(OrderPrintsPanel::kPlaceOrderCommand);
            placed.push_back(watch.stop());
            if (launcher.started != before + 1 || !boxes.boxes().empty())
                fail("the order was not placed" +
                     (boxes.boxes().empty() ? std::string() : ": " + boxes.boxes()[0].text));
            // Runs after the stopwatch has stopped, so finishing one order and repainting is not
            // charged to placing it.
            pane_->onOrderEvent(1);
            settle();
        }
        // The checks alone, as the placement runs them, against identify.
        lh::ItemStore* tray = library_.collection(lh::PhotoLibrary::kPrintsTray);
        std::vector<double> tool;
        // All paths go into one command line, so the tool's start-up cost is spread over every
        // photo.
        std::vector<std::string> identify = {"identify", "-ping", "-format", "%w %h\n"};
        identify.insert(identify.end(), paths.begin(), paths.end());
        for (int round = 0; round < kRounds; ++round) {
            // A new object each round, so nothing it might keep can shorten the next one. It is
            // built before the stopwatch starts.
            OrderPrintsChecks checks(config, context_.ui);
            const bench::Stopwatch watch;
            if (!checks.checkOrderSize(tray, false) || !checks.checkPhotos(*tray, false, false))
                fail("the checks refused the tray");
            checked.push_back(watch.stop());
            double toolSeconds = -1;
            // A failed run is marked with -1. One such mark makes the least value negative, which
            // drops the whole comparison below.
            if (bench::runQuietly(identify, &toolSeconds) != 0) toolSeconds = -1;
            tool.push_back(toolSeconds);
        }
        const bench::Summary place = bench::summarize(placed, count, 1e3);
        // The verdict rests on the median elapsed time; the least and the processor times are
        // printed for information only.
        std::printf(
            "place an order of %d photos: %.3f ms per photo least, %.3f median of %d, processor "
            "%.3f least, %.3f median (budget %.0f ms: %s)\n",
            count, place.leastWall, place.medianWall, kRounds, place.leastProcessor,
            place.medianProcessor, kPlaceBudgetMs,
            place.medianWall <= kPlaceBudgetMs ? "within" : "OVER");
        const bench::Summary check = bench::summarize(checked, count, 1e3);
        std::printf("  its checks alone: %.3f ms per photo least, %.3f median, processor %.3f\n",
                    check.leastWall, check.medianWall, check.medianProcessor);
        if (bench::least(tool) < 0) {
            std::printf("  identify is not installed (scripts/setup-deps --bench installs it)\n");
        } else {
            // The tool's seconds become milliseconds per photo: 0.25 s over 500 files is 0.5 ms.
            // If the checks need 1 ms, the ratio is 2.00, so above 1 means they use more processor
            // time than identify.
            std::printf(
                "  identify -ping, same files: processor %.3f ms per photo least, %.3f median; "
                "ratio of the checks' processor time %.2f\n",
                bench::least(tool) * 1e3 / count, bench::median(tool) * 1e3 / count,
                check.medianProcessor / (bench::median(tool) * 1e3 / count));
        }
    }

    // Each round adds one print and takes it away again, so every round starts with all quantities
    // at 0 and the exact checks for 1 and 0 hold throughout.
    void plusOne(const std::vector<std::string>& paths) {
        const bench::Round activation = fillTray(paths);
        const int count = int(paths.size());
        // The times are divided by the whole tray's count, so a smaller selection would make each
        // photo look cheaper than it is.
        if (pane_->view()->getSelection()->count() != count) fail("not every photo is selected");
        std::vector<bench::Round> more, less;
        std::vector<std::string> morePaints, lessPaints;
        for (int round = 0; round < kRounds; ++round) {
            paints_.paints.clear();
            bench::Stopwatch watch;
            command(OrderPrintsPanel::kMore4x6);
            // Inside the timed span, unlike in placing, because the repaint is part of this
            // budget.
            settle();
            more.push_back(watch.stop());
            morePaints.push_back(paints_.text());
            if (quantityOfAll(OrderPrintsChecks::k4x6) != 1) fail("+1 did not give every photo 1");

            paints_.paints.clear();
            // Starts afresh, which leaves the walk over the tray in quantityOfAll out of the time
            // for -1.
            watch = bench::Stopwatch();
            command(OrderPrintsPanel::kLess4x6);
            settle();
            less.push_back(watch.stop());
            lessPaints.push_back(paints_.text());
            if (quantityOfAll(OrderPrintsChecks::k4x6) != 0) fail("-1 did not give every photo 0");
        }
        bench::report("+1 over the whole tray", more, count, kPlusOneBudgetUs);
        bench::report("-1 over the whole tray", less, count, kPlusOneBudgetUs);
        std::printf(
            "  activating the pane over the tray (every photo selected): %.3f s, processor "
            "%.3f s\n",
            activation.wall, activation.processor);
        // Only the first +1 and the last -1 are shown; the paints of the rounds between are
        // collected but not printed.
        std::printf("  paint events after the first +1: %s; after the last -1: %s\n",
                    morePaints.front().c_str(), lessPaints.back().c_str());
    }

private:
    lh::PhotoLibrary& library_;
    lh::OrderContext& context_;
    // Declared before the pane, so it is destroyed after it.
    bench::Scene scene_;
    lh::RefPtr<lh::OrderPrintsPane> pane_;
    PaintCounter paints_;
};

}  // namespace

int main(int argc, char** argv) {
    const int placedCount = argc > 1 ? std::atoi(argv[1]) : 500;
    const int trayCount = argc > 2 ? std::atoi(argv[2]) : 10000;
    const std::string root = bench::startInterface("/tmp/lh-orderprints-bench-XXXXXX");
    // An empty path means the interface could not be started, and nothing below can run without
    // that folder.
    if (root.empty()) return 1;

    // Each size is encoded once, and all files are written before any stopwatch starts.
    const std::vector<std::string> large =
        writePhotos(root + "/large", "photo", placedCount, encodedPhoto(4000, 3000));
    const std::vector<std::string> small =
        writePhotos(root + "/small", "photo", trayCount, encodedPhoto(640, 480));

    lh::openSettingsStore();
    printLoad();
    {
        // These three are declared before the application is created and outlive it, because
        // destroyApp runs before this block ends.
        bench::QuietUi ui;
        bench::NoLaunch launcher;
        lh::MessageBoxRecorder boxes;
        lh::AppServices services = lh::AppServices::standard();
        // Must be set before createApp receives the services. placing reads this same object's
        // count to tell that an order was handed over.
        services.launcher = &launcher;
        lh::createApp(ui, services, lh::OrderFolder::standard());
        lh::Application& app = *lh::getApp();
        lh::OrderContext& context = app.getOrderFrontEnd().context();
        // The trailing slash matters, because the file name is appended to this directly below.
        context.programFolder = root + "/program/";
        fs::create_directories(context.programFolder);
        // Creates an empty file under the name held in the resources; the temporary stream closes
        // it at once.
        std::ofstream(context.programFolder +
                      lh::ResourceLibrary::instance().string(lh::OrderJob::kWizardFileString));
        lh::SettingsAccess().writeBool("ImageAutoDownsize", false);
        {
            // The inner block ends the pane's life before destroyApp, as Bench holds references to
            // the application's library and order context.
            Bench bench(app.getLibrary(), context, app.getAppConfig());
            bench.placing(large, app.getAppConfig(), boxes, launcher);
            bench.plusOne(small);
        }
        // placing already stops on a message during a placement, so this reports those that came
        // up later.
        if (!boxes.boxes().empty())
            std::printf("messages shown: %zu, first: %s\n", boxes.boxes().size(),
                        boxes.boxes()[0].text.c_str());
        lh::destroyApp();
    }
    printLoad();
    lh::stopAppGlobals();
    // Comes last, once the application that worked in this folder has been shut down.
    fs::remove_all(root);
    return 0;
}
