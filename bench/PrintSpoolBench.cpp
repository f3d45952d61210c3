// Spools 48 real 12-megapixel photos, four to a page, into a 300 dpi PDF the
// way the print pane does (print list, PrintJob, PrintWorker on its own
// thread, PrinterDevice over the platform's PDF printer) while the
// user-interface thread runs its event loop and repaints every 16 ms. In the
// same run ImageMagick's montage decodes, resizes and places the same photos
// on the same A4 pages at 300 dpi (one thread each). Debian's ImageMagick
// policy forbids writing PDF, so montage writes its pages as JPEG files, the
// form its PDF writer would embed them in; its memory and disk limits are
// raised for the run so it does not spill photos to disk. Prints both
// times, our ratio to ImageMagick's (target: at most 2) and how long the
// user-interface thread went without painting.
//
// The photos are made at run time by our encoder; LH_BENCH_PHOTOS names a
// folder to keep them in between runs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "imaging/DibSection.h"
#include "imaging/JpegCodec.h"
#include "imaging/PrintJob.h"
#include "imaging/PrintWorker.h"
#include "platform/qt/Canvas.h"
#include "platform/qt/PixelImage.h"
#include "platform/qt/Printer.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/UiApplication.h"
#include "ui/PrinterDevice.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kPhotos = 48;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Photo n: gradients under grain, shifted and tinted by n so no two are alike;
// every third one stands upright.
void writePhoto(int n, const std::string& path) {
    const bool upright = n % 3 == 2;
    const int w = upright ? kHeight : kWidth, h = upright ? kWidth : kHeight;
    lh::RefPtr<lh::Dib> image(new lh::DibSection(w, h, 3));
    const int64_t stride = lh::Dib::rowStride(w, 3);
    uint32_t seed = 977u * uint32_t(n + 1);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = image->bits() + y * stride;
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 28) - 8;
            row[3 * x] = uint8_t(std::clamp(40 + (x + 37 * n) % w * 150 / w + grain, 0, 255));
            row[3 * x + 1] = uint8_t(std::clamp(60 + (y + 53 * n) % h * 140 / h + grain, 0, 255));
            row[3 * x + 2] =
                uint8_t(std::clamp(30 + 4 * n + (x + y) * 90 / (w + h) + grain, 0, 255));
        }
    }
    lh::JpegCodec codec;
    codec.setQuality(92);
    codec.encodeFile(*image, path);
}

std::vector<std::string> makePhotos(const std::string& folder) {
    std::vector<std::string> paths;
    for (int n = 0; n < kPhotos; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/photo%02d.jpg", n);
        paths.push_back(folder + name);
        if (!fs::exists(paths.back())) writePhoto(n, paths.back());
    }
    return paths;
}

struct Spool {
    double seconds = 0;
    double longestPause = 0;
    int paints = 0;
    bool printed = false;
};

Spool ours(const std::vector<std::string>& paths, const std::string& pdf) {
    Spool result;
    const auto start = Clock::now();
    // The print list is noted on the user-interface thread, from the
    // headers, as PhotoFile::printList does.
    std::vector<lh::PrintPhoto> list;
    lh::JpegCodec codec;
    for (const std::string& path : paths) {
        lh::DibSize size;
        codec.readSizeFile(path, &size);
        list.push_back({path, 0, size});
    }
    lh::PrintJob job(list);
    job.setLayout({431, 4, 0, 0, 10, 2});
    std::unique_ptr<lh::Printer> printer = lh::Printer::openPdf(pdf, 300);
    lh::PrinterDevice device(*printer);
    if (!job.prepare(device)) return result;

    // The window the user looks at meanwhile: repainted on every tick.
    lh::PixelImage window(800, 600);
    lh::Canvas canvas(window);
    QTimer painter;
    auto lastPaint = Clock::now();
    QObject::connect(&painter, &QTimer::timeout, [&] {
        canvas.fillRect({0, 0, 800, 600}, lh::rgb(uint8_t(result.paints), 128, 200));
        const auto now = Clock::now();
        result.longestPause =
            std::max(result.longestPause, std::chrono::duration<double>(now - lastPaint).count());
        lastPaint = now;
        ++result.paints;
    });
    painter.start(16);

    lh::QtDispatcher dispatcher;
    std::optional<lh::PrintWorker::Outcome> outcome;
    lh::PrintWorker worker(job, device, dispatcher, "Photos",
                           [&](lh::PrintWorker::Outcome o) { outcome = o; });
    while (!outcome) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    painter.stop();
    worker.wait();
    result.seconds = seconds(start);
    result.printed = *outcome == lh::PrintWorker::Outcome::kPrinted;
    return result;
}

double montage(const std::vector<std::string>& paths, const std::string& pages) {
    // The same grid: A4 at 300 dpi with the program's margins, two by two,
    // a tenth of an inch between cells.
    // It may decode at reduced size, as our decoder does.
    std::vector<std::string> args = {"montage", "-limit",  "thread",
                                     "1",       "-define", "jpeg:size=1160x1160"};
    args.insert(args.end(), paths.begin(), paths.end());
    for (const char* a : {"-tile", "2x2", "-geometry", "1160x1660+15+15", "-density", "300",
                          "-units", "PixelsPerInch", "-page", "2480x3508", "-quality", "90"})
        args.push_back(a);
    args.push_back(pages);
    const auto start = Clock::now();
    if (!run(args)) {
        std::fprintf(stderr, "montage failed (scripts/setup-deps --bench installs ImageMagick)\n");
        std::exit(1);
    }
    return seconds(start);
}

}  // namespace

int main() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("MAGICK_THREAD_LIMIT", "1", 1);
    ::setenv("OMP_NUM_THREADS", "1", 1);
    lh::ensureApplication();
    char pattern[] = "/tmp/lh-bench-print-XXXXXX";
    const std::string work = ::mkdtemp(pattern);
    const char* kept = std::getenv("LH_BENCH_PHOTOS");
    const std::string folder = kept && *kept ? kept : work + "/photos";
    fs::create_directories(folder);
    std::printf("making %d photos of 12 megapixels in %s ...\n", kPhotos, folder.c_str());
    const std::vector<std::string> paths = makePhotos(folder);

    const Spool spool = ours(paths, work + "/ours.pdf");
    if (!spool.printed) {
        std::fprintf(stderr, "our print failed\n");
        return 1;
    }
    const std::string policy = work + "/policy.xml";
    std::ofstream(policy) << "<policymap>\n"
                             "  <policy domain=\"resource\" name=\"memory\" value=\"4GiB\"/>\n"
                             "  <policy domain=\"resource\" name=\"map\" value=\"4GiB\"/>\n"
                             "  <policy domain=\"resource\" name=\"disk\" value=\"16GiB\"/>\n"
                             "</policymap>\n";
    ::setenv("MAGICK_CONFIGURE_PATH", work.c_str(), 1);
    fs::create_directories(work + "/montage");
    const double theirs = montage(paths, work + "/montage/page.jpg");
    uintmax_t theirBytes = 0;
    for (const auto& entry : fs::directory_iterator(work + "/montage"))
        theirBytes += entry.file_size();
    std::printf("\n%d photos, 4 per page, 300 dpi PDF:\n", kPhotos);
    std::printf("  %-28s %7.2f s  (%.1f MB)\n", "ours (worker + PDF printer)", spool.seconds,
                double(fs::file_size(work + "/ours.pdf")) / 1e6);
    std::printf("  %-28s %7.2f s  (%.1f MB)   ours x%.2f (target 2)\n",
                "ImageMagick montage (JPEG)", theirs, double(theirBytes) / 1e6,
                spool.seconds / theirs);
    std::printf("  user-interface thread: %d paints, longest pause %.0f ms\n", spool.paints,
                spool.longestPause * 1000);
    fs::remove_all(work);
    return 0;
}
