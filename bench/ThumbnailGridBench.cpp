// The photo area's thumbnail grid over a real item store of 10,000 photos
// whose thumbnails already lie in a real thumbnail cache (one small JPEG
// stored under every key), on the offscreen platform. Measures what a person
// waits for, frame by frame, and prints each against its budget:
//   binding the collection and counting    5 ms  (no work per photo)
//   painting a page of 48 cells            16 ms
//   scrolling by one row                    4 ms  (pixels moved, one row painted)
//   one pointer move of a rubber band      16 ms  (a band swept across the page)
// Making missing thumbnails is the cache's own cost, measured by the codec
// benchmark against vipsthumbnail.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/JpegCodec.h"
#include "imaging/Picture.h"
#include "library/ItemStore.h"
#include "library/PhotoItem.h"
#include "library/ThumbnailCache.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/MouseInput.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "resources/ResourceLibrary.h"
#include "ui/AppGlobals.h"
#include "ui/ContainerElement.h"
#include "views/QuantityThumbnailGrid.h"

namespace lh {
namespace {

constexpr int kPhotos = 10000;
constexpr int kColumns = 8;
constexpr int kRows = 6;  // 48 cells on a page
const std::map<std::string, double> kBudgetsMs = {
    {"BindAndCount", 5}, {"PaintPage", 16}, {"ScrollOneRow", 4}, {"BandMove", 16}};

struct Top : WindowHandler {
    void onWindowPaint(Canvas& canvas) override { canvas.fillRect(canvas.clipBox(), 0); }
};

// The store, the cache and a shown window with the grid filling it.
struct Library {
    Library() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/lh-gridbench-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        const std::string photo = folder + "/photo.jpg";
        RefPtr<Dib> image(new DibSection(640, 480, 3));
        DibWalker walker(*image);
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                walker.setPixel(
                    static_cast<uint32_t>((x * 255 / 640) | (y * 255 / 480) << 8 | 90 << 16), x, y);
        JpegCodec codec;
        codec.encodeFile(*image, photo);

        ItemStore::create(folder + "/photos.db");
        ThumbnailCache::create(folder + "/thumbnails.db", 3072);
        store = makeRef<ItemStore>(folder + "/photos.db");
        cache = std::make_unique<ThumbnailCache>(folder + "/thumbnails.db", 100, 100);
        RefPtr<PhotoItem> first(new PhotoItem(Uuid::create(), photo));
        RefPtr<Picture> thumbnail = first->source()->thumbnail(100, 100);
        const FileTime written = first->source()->writeTime();
        for (int i = 0; i < kPhotos; ++i) {
            RefPtr<PhotoItem> item =
                i == 0 ? first : RefPtr<PhotoItem>(new PhotoItem(Uuid::create(), photo));
            store->put(item.get(), false);
            cache->store(item->id(), written, thumbnail.get());
        }

        top = Window::createTopLevel(&topHandler, "grid bench");
        top->setRect(Rect::fromSize(0, 0, kColumns * 123, kRows * 118));
        root = makeRef<ContainerElement>(top.get());
        root->setRect(top->clientRect());
        grid = makeRef<QuantityThumbnailGrid>(-1, -2, 118, 123, cache.get(), 1);
        grid->setSelectionColor(rgb(255, 145, 22));
        grid->setSelectionWidth(4);
        root->addChild(grid.get());
        grid->setRect(top->clientRect());
        root->show(true);
        top->show(true);
        grid->setCollection(store.get());
        settle();
    }
    ~Library() {
        grid.reset();
        root.reset();
        top.reset();
        store.reset();
        cache.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    static void settle() {
        for (int i = 0; i < 2; ++i) processEvents();
    }

    std::string folder;
    RefPtr<ItemStore> store;
    std::unique_ptr<ThumbnailCache> cache;
    Top topHandler;
    std::unique_ptr<Window> top;
    RefPtr<ContainerElement> root;
    RefPtr<QuantityThumbnailGrid> grid;
};

Library* library = nullptr;

void BindAndCount(benchmark::State& state) {
    ThumbnailGrid& grid = *library->grid;
    for (auto _ : state) {
        grid.setCollection(nullptr);
        grid.setCollection(library->store.get());
        benchmark::DoNotOptimize(grid.rowCount());
    }
    Library::settle();
}

void PaintPage(benchmark::State& state) {
    Window& window = *library->grid->getWindow();
    for (auto _ : state) window.repaint();  // every visible cell, thumbnails decoded
}

void ScrollOneRow(benchmark::State& state) {
    ThumbnailGrid& grid = *library->grid;
    int step = 1;
    for (auto _ : state) {
        if (!grid.canScroll(step, 0)) step = -step;
        grid.scrollBy(step, 0);
        processEvents();  // the uncovered row painted
    }
}

void BandMove(benchmark::State& state) {
    ThumbnailGrid& grid = *library->grid;
    Window& window = *grid.getWindow();
    grid.setFirstVisibleRow(0, true);
    Library::settle();
    // From the empty space above the first thumbnail, across the page and back.
    const Point from = window.mapToScreen({4, 4});
    MouseInput::send(kMsgMouseMove, from, 0);
    MouseInput::send(kMsgLButtonDown, from, kMkLButton);
    const Rect client = window.clientRect();
    int i = 0;
    for (auto _ : state) {
        const int k = i++ % 40;
        const int t = k < 20 ? k : 40 - k;
        const Point to{from.x + 6 + t * (client.width() - 16) / 20,
                       from.y + 6 + t * (client.height() - 16) / 20};
        MouseInput::send(kMsgMouseMove, to, kMkLButton);
        processEvents();  // the band and the rings that changed painted
    }
    MouseInput::send(kMsgLButtonUp, from, 0);
    grid.clearSelection();
    Library::settle();
}

BENCHMARK(BindAndCount)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintPage)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollOneRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BandMove)->Unit(benchmark::kMillisecond);

// Prints each benchmark's time per frame against its budget.
class BudgetReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            auto budget = kBudgetsMs.find(run.run_name.function_name);
            if (budget == kBudgetsMs.end() || run.iterations == 0) continue;
            const double ms = run.GetAdjustedRealTime() *
                              benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                              benchmark::GetTimeUnitMultiplier(run.time_unit);
            lines_.push_back(run.run_name.function_name + ": " + std::to_string(ms) +
                             " ms per frame, budget " + std::to_string(budget->second) + " ms, " +
                             (ms <= budget->second ? "within" : "OVER"));
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%d photos, a page of %d cells:\n", kPhotos, kColumns * kRows);
        for (const std::string& line : lines_) std::printf("  %s\n", line.c_str());
    }

private:
    std::vector<std::string> lines_;
};

}  // namespace
}  // namespace lh

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    lh::startAppGlobals();
    lh::ResourceLibrary::instance().loadFromProgramFolder();  // shadow and badge artwork
    {
        lh::Library library;
        lh::library = &library;
        lh::BudgetReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        lh::library = nullptr;
    }
    lh::stopAppGlobals();
    benchmark::Shutdown();
    return 0;
}
