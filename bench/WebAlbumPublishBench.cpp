// Publishes a web album of 500 photos of 12 megapixels as the web-album pane
// does (the upload checks of every photo, then the order saved for the order
// wizard) with the real application object on a home of its own.
//
// First without downsizing, reported per photo against the budget of 2 ms;
// then with the configuration's longest side at 2000 pixels and automatic
// downsizing on, so the order makes a smaller copy of every photo, reported as
// a ratio to `djpeg -scale 1/2 | cjpeg` making the same copies (the aim: at
// most 1.3).
//
//   WebAlbumPublishBench [photos]
//
// LH_BENCH_PHOTOS names a folder to keep the photos in between runs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "QuietLibrary.h"
#include "app/Application.h"
#include "app/OrderFrontEnd.h"
#include "app/TrayOrderSender.h"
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
#include "shared/settings/SettingsAccess.h"
#include "ui/AppGlobals.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

double seconds(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "WebAlbumPublishBench: %s\n", why.c_str());
    std::exit(1);
}

struct NoLaunch : lh::Launcher {
    int start(const std::string&, const std::vector<std::string>&, const std::string&,
              pid_t*) override {
        return 0;
    }
    int openUrl(const std::string&, pid_t*) override { return 0; }
};

// `djpeg -scale 1/2 <photo> | cjpeg -quality 90 > <copy>`, without a shell.
bool djpegToCjpeg(const std::string& photo, const std::string& copy) {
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
    close(out);
    int a = 1, b = 1;
    if (decoder > 0) waitpid(decoder, &a, 0);
    if (encoder > 0) waitpid(encoder, &b, 0);
    return decoder > 0 && encoder > 0 && a == 0 && b == 0;
}

// The built-in configuration with the upload block's longest side replaced.
std::string configWithMaximum(const std::string& maximum) {
    std::string xml = lh::ResourceLibrary::instance().appConfig();
    const std::string open = "<MaxImageDimensionLong>";
    const size_t begin = xml.find(open);
    const size_t end = xml.find("</MaxImageDimensionLong>", begin);
    if (begin == std::string::npos || end == std::string::npos) fail("no upload maximum");
    return xml.replace(begin + open.size(), end - begin - open.size(), maximum);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 500;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char pattern[] = "/tmp/lh-album-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string root = pattern;
    setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/xdg").c_str(), 1);
    lh::ResourceLibrary::instance().loadFromProgramFolder();
    lh::ensureApplication();
    lh::startAppGlobals();

    const char* kept = std::getenv("LH_BENCH_PHOTOS");
    const std::string photos = kept ? kept : root + "/photos";
    fs::create_directories(photos);
    {
        lh::RefPtr<lh::Dib> image(new lh::DibSection(4000, 3000, 3));
        lh::DibWalker walker(*image);
        for (int32_t y = 0; y < 3000; ++y)
            for (int32_t x = 0; x < 4000; ++x)
                walker.setPixel(uint32_t(x / 16) | uint32_t(y / 12) << 8 | 0x600000u, x, y);
        lh::JpegCodec codec;
        for (int i = 0; i < count; ++i) {
            const std::string path = photos + "/" + std::to_string(i) + ".jpg";
            if (!fs::exists(path)) codec.encodeFile(*image, path);
        }
    }

    lh::openSettingsStore();
    bench::QuietUi ui;
    NoLaunch launcher;
    lh::MessageBoxRecorder boxes;
    lh::createApp(ui, launcher);
    lh::Application& app = *lh::getApp();
    lh::OrderContext& context = app.getOrderFrontEnd().context();
    context.programFolder = root + "/program/";
    fs::create_directories(context.programFolder);
    std::fclose(std::fopen((context.programFolder +
                            lh::ResourceLibrary::instance().string(lh::OrderJob::kWizardFileString))
                               .c_str(),
                           "w"));
    lh::PhotoLibrary& library = app.getLibrary();
    library.scanFolders(&photos, false, lh::OrderJob::kAlbumTray, nullptr, false);
    lh::ItemStore* tray = library.collection(lh::OrderJob::kAlbumTray);
    if (!tray || tray->count() != count) fail("the photos did not reach the album tray");
    lh::SettingsAccess settings;

    settings.writeBool("ImageAutoDownsize", false);
    auto start = SteadyClock::now();
    {
        lh::TrayOrderSender sender(context, app.getAppConfig(), settings);
        if (sender.publishAlbum(tray, "Bench") != lh::TrayOrderSender::Outcome::kSent)
            fail("the album was not published");
    }
    const double plain = seconds(start);

    if (!app.getAppConfig().parse(configWithMaximum("2000"))) fail("the configuration");
    settings.writeBool("ImageAutoDownsize", true);
    start = SteadyClock::now();
    {
        lh::TrayOrderSender sender(context, app.getAppConfig(), settings);
        if (sender.publishAlbum(tray, "Bench") != lh::TrayOrderSender::Outcome::kSent)
            fail("the downsized album was not published");
    }
    const double downsized = seconds(start);

    fs::create_directories(root + "/copies");
    start = SteadyClock::now();
    for (int i = 0; i < count; ++i)
        if (!djpegToCjpeg(photos + "/" + std::to_string(i) + ".jpg",
                          root + "/copies/" + std::to_string(i) + ".jpg"))
            fail("djpeg | cjpeg failed (libjpeg-turbo-progs)");
    const double tools = seconds(start);

    std::printf("publish, no downsizing: %.3f s, %.3f ms a photo (budget 2 ms)\n", plain,
                plain * 1000 / count);
    std::printf(
        "publish with downsized copies: %.3f s; djpeg | cjpeg: %.3f s; ratio %.2f "
        "(aim: at most 1.3)\n",
        downsized, tools, downsized / tools);
    if (!boxes.boxes().empty())
        std::printf("messages shown: %zu, first: %s\n", boxes.boxes().size(),
                    boxes.boxes()[0].text.c_str());
    lh::destroyApp();
    lh::stopAppGlobals();
    if (!kept) fs::remove_all(root);
    return 0;
}
