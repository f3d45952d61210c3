// Times the image view with the crop tool on the offscreen platform: a 1600 x
// 1200 view of a 12-megapixel photo (4000 x 3000, written and read by our
// codec). Two budgets per frame:
//   - one crop drag step with its repaint (no rescaling while dragging): 16 ms;
//   - the display copy and the dimmed backdrop made again after a resize: 150 ms.
// The rebuild is also compared, in the same run, with `vips resize` scaling
// the same picture to the same size from its own uncompressed format (on one
// thread, as we do); vips also reads and writes its files, so the ratio
// favours it a little. The drag step has no outside counterpart: the budget
// is its yardstick.
//
//   ImageViewBench [benchmark flags]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "RunQuietly.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/JpegCodec.h"
#include "imaging/Picture.h"
#include "platform/qt/MouseInput.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "ui/AppGlobals.h"
#include "ui/ContainerElement.h"
#include "ui/CropTool.h"
#include "ui/ImageView.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kPhotoWidth = 4000, kPhotoHeight = 3000;
constexpr int32_t kViewWidth = 1600, kViewHeight = 1200;

lh::RefPtr<lh::Dib> drawnPhoto() {
    lh::RefPtr<lh::Dib> image(new lh::DibSection(kPhotoWidth, kPhotoHeight, 3));
    lh::DibWalker walker(*image);
    for (int32_t y = 0; y < kPhotoHeight; ++y)
        for (int32_t x = 0; x < kPhotoWidth; ++x)
            walker.setPixel(uint32_t((x / 9 + y / 13) & 0xFF) | uint32_t((y / 7) & 0xFF) << 8 |
                                uint32_t((x / 11) & 0xFF) << 16,
                            x, y);
    return image;
}

struct Scene : lh::WindowHandler {
    Scene() : top(lh::Window::createTopLevel(this, "bench")) {
        top->setRect(lh::Rect::fromSize(0, 0, kViewWidth, kViewHeight));
        root = lh::makeRef<lh::ContainerElement>(top.get());
        root->setRect({0, 0, kViewWidth, kViewHeight});
        view = lh::makeRef<lh::ImageView>(false);
        root->addChild(view.get());
        lh::JpegCodec codec;
        lh::RefPtr<lh::Dib> drawn = drawnPhoto();
        const std::vector<uint8_t> bytes = codec.encodeBytes(*drawn);
        lh::DibSize full;
        picture = lh::makeRef<lh::Picture>(
            codec.decodeMemory(bytes.data(), bytes.size(), &full, 0, 0).get(), true);
        view->setPicture(picture.get());
        crop = lh::makeRef<lh::CropTool>(lh::DibMask(4, 6, kPhotoWidth, kPhotoHeight), 50, 10);
        view->setTool(crop.get());
        root->show(true);
        top->show(true);
        lh::processEvents();
    }
    ~Scene() override {
        view->setTool(nullptr);
        root.reset();
    }
    void onWindowPaint(lh::Canvas&) override {}
    void mouse(uint32_t code, lh::Point p) { lh::MouseInput::send(code, top->mapToScreen(p)); }

    std::unique_ptr<lh::Window> top;
    lh::RefPtr<lh::ContainerElement> root;
    lh::RefPtr<lh::ImageView> view;
    lh::RefPtr<lh::Picture> picture;
    lh::RefPtr<lh::CropTool> crop;
};

Scene* scene = nullptr;
// Per frame: the mean and the slowest.
struct Frames {
    double total = 0, worst = 0;
    int count = 0;
    void add(Clock::time_point start) {
        const double t = std::chrono::duration<double>(Clock::now() - start).count();
        total += t;
        worst = std::max(worst, t);
        ++count;
    }
    double mean() const { return count ? total / count : 0; }
};
Frames drags, rebuilds;

void BM_CropDragStep(benchmark::State& state) {
    // Drags the frame's right edge to and fro; each step repaints the view.
    const lh::Rect p = scene->view->pictureRect();
    const lh::DibRect c = scene->crop->mask().toPixelRect({p.left, p.top, p.right, p.bottom});
    const lh::Point grab{c.right + 2, (c.top + c.bottom) / 2};
    scene->mouse(lh::kMsgMouseMove, grab);
    scene->mouse(lh::kMsgLButtonDown, grab);
    int step = 0;
    for (auto _ : state) {
        const lh::Point to{grab.x - 40 - (step++ % 20) * 8, grab.y};
        const auto start = Clock::now();
        scene->mouse(lh::kMsgMouseMove, to);
        drags.add(start);
    }
    scene->mouse(lh::kMsgLButtonUp, grab);
    if (scene->view->pictureRect() != p) state.SkipWithError("the drag rescaled the picture");
}
BENCHMARK(BM_CropDragStep)->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_ResizeRebuild(benchmark::State& state) {
    int step = 0;
    for (auto _ : state) {
        const int32_t shrink = (step++ % 2) * 10;
        const auto start = Clock::now();
        scene->view->setSize(kViewWidth - shrink, kViewHeight - shrink);
        rebuilds.add(start);
    }
    if (!scene->crop->backdrop()) state.SkipWithError("no backdrop after the resize");
}
BENCHMARK(BM_ResizeRebuild)->Unit(benchmark::kMillisecond)->Iterations(10);

// The mean of three runs of `vips resize` on the photo; negative when vips
// is not there (scripts/setup-deps --bench installs it).
double vipsResizeSeconds(lh::Dib& photo, const std::string& folder) {
    const std::string ppm = folder + "/photo.ppm", raw = folder + "/photo.v";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << kPhotoWidth << " " << kPhotoHeight << "\n255\n";
        lh::DibWalker walker(photo);
        std::vector<char> row(static_cast<size_t>(kPhotoWidth) * 3);
        for (int32_t y = 0; y < kPhotoHeight; ++y) {
            for (int32_t x = 0; x < kPhotoWidth; ++x) {
                const uint32_t c = walker.getPixel(x, y);
                row[x * 3] = char(c & 0xFF);
                row[x * 3 + 1] = char((c >> 8) & 0xFF);
                row[x * 3 + 2] = char((c >> 16) & 0xFF);
            }
            out.write(row.data(), static_cast<std::streamsize>(row.size()));
        }
    }
    if (bench::runQuietly({"vips", "copy", ppm, raw}) != 0) return -1;
    setenv("VIPS_CONCURRENCY", "1", 1);
    double total = 0;
    for (int i = 0; i < 3; ++i) {
        const auto start = Clock::now();
        if (bench::runQuietly({"vips", "resize", raw, folder + "/small.v", "0.4"}) != 0) return -1;
        total += std::chrono::duration<double>(Clock::now() - start).count();
    }
    return total / 3;
}

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char pattern[] = "/tmp/lh-view-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string folder = pattern;
    lh::ensureApplication();
    lh::startAppGlobals();
    benchmark::Initialize(&argc, argv);
    double vips = -1;
    {
        Scene built;
        scene = &built;
        benchmark::RunSpecifiedBenchmarks();
        vips = vipsResizeSeconds(*built.picture->getDib(), folder);
        scene = nullptr;
    }
    benchmark::Shutdown();
    lh::stopAppGlobals();
    std::filesystem::remove_all(folder);

    std::printf("crop drag step with repaint: mean %.2f ms, slowest %.2f ms (budget 16 ms: %s)\n",
                drags.mean() * 1e3, drags.worst * 1e3, drags.worst <= 0.016 ? "within" : "OVER");
    std::printf(
        "display copy and backdrop after a resize: mean %.1f ms, slowest %.1f ms (budget 150 ms: "
        "%s)\n",
        rebuilds.mean() * 1e3, rebuilds.worst * 1e3, rebuilds.worst <= 0.150 ? "within" : "OVER");
    if (vips > 0)
        std::printf("vips resize of the same photo: %.1f ms; our rebuild takes %.2f x its time\n",
                    vips * 1e3, rebuilds.mean() / vips);
    else
        std::printf("vips not found: no outside comparison\n");
    return 0;
}
