// Writes one photo-CD order of 300 photos (about 600 MB) with the order
// wizard: the whole LumenhavenWiz process starts, finds the due order, writes
// the photos and the order document to a "stdio:" pseudo-drive (a file), and
// ends; the mailing-label dialog is answered through the test script switch.
// Then xorriso writes the same photos to another "stdio:" file. Prints both
// times and the wizard's as a ratio to xorriso's (the aim: at most 1.3).
//
// The wizard runs in a home of its own, made here; LH_BENCH_PHOTOS names a
// folder to keep the photos in between runs.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "resources/ResourceLibrary.h"
#include "shared/order/OrderAsset.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/soap/SOAPParamInt.h"
#include "wizard/MessageArray.h"
#include "wizard/QueuedOrder.h"
#include "wizard/WizardSettings.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;
constexpr int kPhotos = 300;
constexpr size_t kPhotoBytes = 2000 * 1024;
constexpr int kLimitSeconds = 900;

double seconds(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "PhotoCdBench: %s\n", why.c_str());
    std::exit(1);
}

// Runs a program without a shell, its output to /dev/null, killing it after
// the limit; its exit status. `cpuSeconds` gets the processor time (user and
// system) it used: on a busy machine that says more than the wall time.
int run(const std::vector<std::string>& args, double& cpuSeconds) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) fail("cannot start " + args[0]);
    const auto deadline = SteadyClock::now() + std::chrono::seconds(kLimitSeconds);
    for (;;) {
        int status = 0;
        struct rusage usage {};
        if (::wait4(pid, &status, WNOHANG, &usage) == pid) {
            cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (SteadyClock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        ::usleep(2000);
    }
}

std::vector<std::string> makePhotos(const std::string& folder) {
    fs::create_directories(folder);
    std::vector<std::string> photos;
    std::mt19937 random(1848);
    std::string bytes(kPhotoBytes, '\0');
    for (int i = 0; i < kPhotos; ++i) {
        const std::string path = folder + "/IMG_" + std::to_string(1000 + i) + ".JPG";
        photos.push_back(path);
        if (fs::exists(path) && fs::file_size(path) == kPhotoBytes) continue;
        for (char& c : bytes) c = static_cast<char>(random());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    return photos;
}

}  // namespace

int main() {
    const char* kept = std::getenv("LH_BENCH_PHOTOS");
    char pattern[] = "/tmp/lh-photocd-bench-XXXXXX";
    if (!::mkdtemp(pattern)) fail("no temporary folder");
    const std::string home = pattern;
    for (const char* sub : {"/config", "/data", "/run", "/tmp"}) fs::create_directories(home + sub);
    ::chmod((home + "/run").c_str(), 0700);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
    ::setenv("TMPDIR", (home + "/tmp").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!lh::ResourceLibrary::instance().load(std::string(LH_BINARY_DIR) +
                                              "/bin/libLumenhavenRes.so"))
        fail("no resource library");

    const std::vector<std::string> photos = makePhotos(kept ? kept : home + "/photos");
    const std::string disc = home + "/wizard.iso";
    const std::string peerDisc = home + "/xorriso.iso";

    lh::openSettingsStore(855);
    lh::SettingsAccess settings;
    settings.writeString("CDWriters", "stdio:" + disc);
    settings.writeBool("CDScanDrives", false);

    // The mailing label that follows the disc is closed at once.
    const std::string script = home + "/answers.txt";
    std::ofstream(script) << "dialog 877\nend 2\n";
    ::setenv("LH_TEST_SCRIPT", script.c_str(), 1);

    // One photo-CD order of every photo, due now, for the first writer.
    lh::RefPtr<lh::QueuedOrder> order = lh::makeRef<lh::QueuedOrder>(lh::QueuedOrder::Setup{});
    order->document().header().setOrderType("CDBURN");
    order->document().header().cdDevice().setAttribute("activeDrive", "0", false);
    order->document().fileId().setValue(1);
    lh::MessageArray& assets = order->transaction().order().array("OrderAsset");
    for (size_t i = 0; i < photos.size(); ++i) {
        auto asset = std::make_unique<lh::OrderAsset>();
        asset->setImageFile(photos[i]);
        asset->clientId().setValue(static_cast<int32_t>(i + 1));
        order->document().addAsset(std::move(asset));
        lh::MessageElement& upload = assets.appendNew();
        upload.integer("ClientAssetID").setValue(static_cast<int32_t>(i + 1));
        upload.element("UploadFile")
            .integer("ClientFileSize")
            .setValue(static_cast<int32_t>(kPhotoBytes));
    }
    order->setProcessTime(lh::nowAsOleDate(lh::Clock::system()) - 0.001);
    const lh::OrderFolder folder = lh::OrderFolder::standard();
    fs::create_directories(folder.folder());
    order->setPath(folder.filePath(1));
    order->setStatus(lh::QueuedOrder::kScheduled);
    if (!order->save()) fail("cannot write the order");

    const auto wizardStart = SteadyClock::now();
    double wizardCpu = 0;
    const int wizard = run({LH_WIZARD_PROGRAM}, wizardCpu);
    const double wizardSeconds = seconds(wizardStart);
    if (wizard != 0 || !fs::exists(disc) || fs::file_size(disc) < kPhotos * kPhotoBytes)
        fail("the wizard did not write the disc (exit " + std::to_string(wizard) + ")");

    // xorriso: the same photos into a folder of the disc, with Rock Ridge
    // and Joliet names as ours.
    const std::string tree = kept ? kept : home + "/photos";
    const auto peerStart = SteadyClock::now();
    double peerCpu = 0;
    const int peer = run({"xorriso", "-abort_on", "FAILURE", "-outdev", "stdio:" + peerDisc,
                          "-joliet", "on", "-volid", "BENCH", "-map", tree, "/Images", "-commit"},
                         peerCpu);
    const double peerSeconds = seconds(peerStart);
    if (peer != 0) fail("xorriso failed");

    std::printf("%d photos of %zu bytes onto a stdio: pseudo-drive\n", kPhotos, kPhotoBytes);
    std::printf("  LumenhavenWiz, whole process: %8.3f s (processor %.3f s)\n", wizardSeconds,
                wizardCpu);
    std::printf("  xorriso:                      %8.3f s (processor %.3f s)\n", peerSeconds,
                peerCpu);
    std::printf("  ratio LumenhavenWiz / xorriso: %7.2f (aim: at most 1.3)\n",
                wizardSeconds / peerSeconds);
    fs::remove_all(home);
    return 0;
}
