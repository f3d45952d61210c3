// What the benchmarks of orders with downsized copies share: the real
// application object on a home of its own, a folder of 12-megapixel photos,
// the configuration with a smaller upload maximum, the outside tools making
// the same copies (`djpeg -scale 1/2 | cjpeg -quality 90`), and processor
// time (user + system) measured around both, reported as min and median
// over several runs with the machine's load.
//
// Processor time, not wall time, is compared: the tools' decoder and encoder
// run at the same time in two processes, and the shared machine's other work
// stretches wall time of either side at random.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "QuietLibrary.h"
#include "app/AppServices.h"
#include "app/Application.h"
#include "app/OrderFrontEnd.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/JpegCodec.h"
#include "library/ItemStore.h"
#include "library/PhotoLibrary.h"
#include "platform/Launcher.h"
#include "platform/qt/MessageBoxRecorder.h"
#include "platform/qt/UiApplication.h"
#include "resources/ResourceLibrary.h"
#include "shared/config/ApplicationConfig.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "ui/AppGlobals.h"

extern char** environ;

namespace bench {

namespace fs = std::filesystem;

[[noreturn]] inline void fail(const char* bench, const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", bench, why.c_str());
    std::exit(1);
}

// Wall and processor seconds of one measured stretch.
struct Spent {
    double wall = 0;
    double cpu = 0;
};

inline double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Measures `work` in this process (every thread) or, with `children`, in
// the child processes it waits for.
template <typename Work>
Spent measure(bool children, Work&& work) {
    const int who = children ? RUSAGE_CHILDREN : RUSAGE_SELF;
    const auto start = std::chrono::steady_clock::now();
    const double cpu = cpuSeconds(who);
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            cpuSeconds(who) - cpu};
}

struct Summary {
    double min = 0;
    double median = 0;
};

inline Summary summarise(std::vector<double> values) {
    if (values.empty()) return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median};
}

inline std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// `djpeg -scale 1/2 <photo> | cjpeg -quality 90 > <copy>`, without a shell.
inline bool djpegToCjpeg(const std::string& photo, const std::string& copy) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    const int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t decoder = 0, encoder = 0;
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        const char* argv[] = {"djpeg", "-scale", "1/2", photo.c_str(), nullptr};
        posix_spawnp(&decoder, "djpeg", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
    }
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out, 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
        const char* argv[] = {"cjpeg", "-quality", "90", nullptr};
        posix_spawnp(&encoder, "cjpeg", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
    }
    close(pipeFds[0]);
    close(pipeFds[1]);
    if (out >= 0) close(out);
    int a = 1, b = 1;
    if (decoder > 0) waitpid(decoder, &a, 0);
    if (encoder > 0) waitpid(encoder, &b, 0);
    return out >= 0 && decoder > 0 && encoder > 0 && a == 0 && b == 0;
}

inline std::vector<char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The built-in configuration with both export blocks' longest side replaced.
inline std::string configWithMaximum(const std::string& maximum) {
    std::string xml = lh::ResourceLibrary::instance().appConfig();
    const std::string open = "<MaxImageDimensionLong>";
    const std::string close = "</MaxImageDimensionLong>";
    int replaced = 0;
    for (size_t begin = xml.find(open); begin != std::string::npos;
         begin = xml.find(open, begin + 1)) {
        const size_t end = xml.find(close, begin);
        if (end == std::string::npos) break;
        xml.replace(begin + open.size(), end - begin - open.size(), maximum);
        ++replaced;
    }
    if (replaced == 0) fail("CopiesBenchKit", "no upload maximum in the configuration");
    return xml;
}

struct NoLaunch : lh::Launcher {
    int start(const std::string&, const std::vector<std::string>&, const std::string&,
              pid_t*) override {
        return 0;
    }
    int openUrl(const std::string&, pid_t*) override { return 0; }
};

// The real application object over a library of `count` photos of 4000 x 3000
// on a temporary home; the photos are made once and kept in LH_BENCH_PHOTOS
// when it names a folder. The library has scanned them into `trayId`.
class CopiesBenchApp {
public:
    CopiesBenchApp(const char* bench, int count, int32_t trayId) : bench_(bench), count_(count) {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        char pattern[] = "/tmp/lh-copies-bench-XXXXXX";
        if (!mkdtemp(pattern)) fail(bench, "no temporary folder");
        root_ = pattern;
        setenv("XDG_DATA_HOME", (root_ + "/xdg").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ + "/xdg").c_str(), 1);
        lh::ResourceLibrary::instance().loadFromProgramFolder();
        lh::ensureApplication();
        lh::startAppGlobals();

        const char* kept = std::getenv("LH_BENCH_PHOTOS");
        photos_ = kept ? kept : root_ + "/photos";
        fs::create_directories(photos_);
        writePhotos();

        lh::openSettingsStore();
        boxes_ = std::make_unique<lh::MessageBoxRecorder>();
        lh::AppServices services = lh::AppServices::standard();
        services.launcher = &launcher_;
        lh::createApp(ui_, services, lh::OrderFolder::standard());
        lh::Application& app = *lh::getApp();
        lh::OrderContext& context = app.getOrderFrontEnd().context();
        context.programFolder = root_ + "/program/";
        fs::create_directories(context.programFolder);
        std::ofstream(context.programFolder +
                      lh::ResourceLibrary::instance().string(lh::OrderJob::kWizardFileString));
        lh::PhotoLibrary& library = app.getLibrary();
        library.scanFolders(&photos_, false, trayId, nullptr, false);
        tray_ = library.collection(trayId);
        if (!tray_ || tray_->count() != count) fail(bench, "the photos did not reach the tray");
    }

    ~CopiesBenchApp() {
        lh::destroyApp();
        lh::stopAppGlobals();
        boxes_.reset();
        fs::remove_all(root_);  // the photos stay when LH_BENCH_PHOTOS keeps them elsewhere
    }

    lh::Application& app() { return *lh::getApp(); }
    lh::OrderContext& context() { return app().getOrderFrontEnd().context(); }
    lh::ItemStore* tray() { return tray_; }
    lh::SettingsAccess& settings() { return settings_; }
    const lh::MessageBoxRecorder& boxes() const { return *boxes_; }
    int count() const { return count_; }
    std::string photo(int i) const { return photos_ + "/" + std::to_string(i) + ".jpg"; }

    // Copies fitted into 2000 x 2000, made without asking.
    void downsizeTo2000() {
        if (!app().getAppConfig().parse(configWithMaximum("2000")))
            fail(bench_, "the configuration");
        settings_.writeBool("ImageAutoDownsize", true);
    }

    // The copies of an earlier run go, so every run writes the same names.
    void removeCopies() {
        const std::string folder = context().copies.folder();
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(folder, ignored))
            fs::remove(entry.path(), ignored);
    }

    // The tools' copies of every photo, into a folder of their own.
    Spent toolCopies() {
        const std::string folder = root_ + "/tool-copies";
        fs::create_directories(folder);
        return measure(true, [&] {
            for (int i = 0; i < count_; ++i)
                if (!djpegToCjpeg(photo(i), folder + "/" + std::to_string(i) + ".jpg"))
                    fail(bench_, "djpeg | cjpeg failed (libjpeg-turbo-progs)");
        });
    }

    // How many of the copies the order made hold the same bytes as the tools'
    // copies of the same photos.
    int sameAsTools() const {
        const std::string ours = lh::getApp()->getOrderFrontEnd().context().copies.folder();
        int same = 0;
        for (int i = 0; i < count_; ++i) {
            const std::string name = std::to_string(i) + ".jpg";
            const std::vector<char> mine = fileBytes(ours + "/" + name);
            if (!mine.empty() && mine == fileBytes(root_ + "/tool-copies/" + name)) ++same;
        }
        return same;
    }

    // Runs the order `runs` times against the tools, alternating, and prints
    // processor and wall time, min and median, and their ratios.
    template <typename Order>
    void compare(const char* what, int runs, Order&& order) {
        std::vector<double> oursCpu, oursWall, toolsCpu, toolsWall, ratioCpu, ratioWall;
        int same = 0;
        for (int run = 0; run < runs; ++run) {
            removeCopies();
            const Spent ours = measure(false, order);
            const Spent tools = toolCopies();
            same = sameAsTools();
            oursCpu.push_back(ours.cpu);
            oursWall.push_back(ours.wall);
            toolsCpu.push_back(tools.cpu);
            toolsWall.push_back(tools.wall);
            ratioCpu.push_back(ours.cpu / tools.cpu);
            ratioWall.push_back(ours.wall / tools.wall);
            std::printf("  run %d: ours %.2f s cpu (%.2f s wall), tools %.2f s cpu (%.2f s wall)\n",
                        run + 1, ours.cpu, ours.wall, tools.cpu, tools.wall);
        }
        const Summary oc = summarise(oursCpu), tc = summarise(toolsCpu);
        const Summary ow = summarise(oursWall), tw = summarise(toolsWall);
        const Summary rc = summarise(ratioCpu), rw = summarise(ratioWall);
        std::printf("%s, %d photos of 12 megapixels, %d runs, load %s\n", what, count_, runs,
                    loadAverage().c_str());
        std::printf("  ours:  cpu min %.2f s, median %.2f s; wall min %.2f s, median %.2f s\n",
                    oc.min, oc.median, ow.min, ow.median);
        std::printf("  tools: cpu min %.2f s, median %.2f s; wall min %.2f s, median %.2f s\n",
                    tc.min, tc.median, tw.min, tw.median);
        std::printf(
            "  ratio (cpu): min %.2f, median %.2f; ratio (wall): min %.2f, median %.2f "
            "(aim: at most 1.3)\n",
            rc.min, rc.median, rw.min, rw.median);
        std::printf("  copies byte for byte the same as the tools': %d of %d\n", same, count_);
    }

private:
    // Smooth steps of colour: little to code, so the work around the codec
    // weighs as much as it can against the tools.
    void writePhotos() {
        bool missing = false;
        for (int i = 0; i < count_ && !missing; ++i) missing = !fs::exists(photo(i));
        if (!missing) return;
        lh::RefPtr<lh::Dib> image(new lh::DibSection(4000, 3000, 3));
        lh::DibWalker walker(*image);
        for (int32_t y = 0; y < 3000; ++y)
            for (int32_t x = 0; x < 4000; ++x)
                walker.setPixel(uint32_t(x / 16) | uint32_t(y / 12) << 8 | 0x600000u, x, y);
        lh::JpegCodec codec;
        for (int i = 0; i < count_; ++i)
            if (!fs::exists(photo(i))) codec.encodeFile(*image, photo(i));
    }

    const char* bench_;
    int count_;
    std::string root_;
    std::string photos_;
    QuietUi ui_;
    NoLaunch launcher_;
    std::unique_ptr<lh::MessageBoxRecorder> boxes_;
    lh::ItemStore* tray_ = nullptr;
    lh::SettingsAccess settings_;
};

}  // namespace bench
