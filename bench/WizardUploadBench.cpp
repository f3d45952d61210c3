// Sends one upload order of 500 photos end to end with the order wizard: the
// whole LumenhavenWiz process starts, finds the order, runs it against the
// stand-in ordering service (tools/stand_in_service.py) whose FTP server
// (pyftpdlib) takes the photos on loopback, and ends. The same photos then go
// to the same FTP server with curl, in one session (each file stored by its
// full path, curl's fastest way with this server). Prints both times and the
// wizard's time as a ratio to curl's (the aim: at most 1.5).
//
// The wizard runs in a home of its own, made here; LH_BENCH_PHOTOS names a
// folder to keep the photos in between runs.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "resources/ResourceLibrary.h"
#include "shared/order/OrderAsset.h"
#include "shared/order/OrderFolder.h"
#include "shared/settings/SettingsAccess.h"
#include "shared/soap/SOAPParamInt.h"
#include "shared/soap/SOAPParamString.h"
#include "wizard/Crc32.h"
#include "wizard/MessageArray.h"
#include "wizard/QueuedOrder.h"
#include "wizard/WizardSettings.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;
constexpr int kPhotos = 500;
constexpr size_t kPhotoBytes = 1536 * 1024;  // a downsized copy of a camera photo
constexpr int kLimitSeconds = 600;

double seconds(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "WizardUploadBench: %s\n", why.c_str());
    std::exit(1);
}

// Starts a program without a shell, its output to `out` (-1: ours).
pid_t start(const std::vector<std::string>& args, int out = -1) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (out >= 0) posix_spawn_file_actions_adddup2(&actions, out, 1);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) fail("cannot start " + args[0]);
    return pid;
}

// Waits for the program, killing it after the limit; its exit status.
int finish(pid_t pid) {
    const auto deadline = SteadyClock::now() + std::chrono::seconds(kLimitSeconds);
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    std::mt19937 random(4711);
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

// The stand-in service, its FTP port read from its first lines.
struct StandIn {
    pid_t pid = 0;
    int port = 0;
    int ftpPort = 0;
    FILE* commands = nullptr;
    FILE* output = nullptr;
    std::string ftpRoot;

    StandIn(const std::string& root) : ftpRoot(root) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) fail("no pipes");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string script = std::string(LH_SOURCE_DIR) + "/tools/stand_in_service.py";
        const std::string config = std::string(LH_SOURCE_DIR) + "/resources/appconfig/builtin.xml";
        // The system's interpreter has pyftpdlib; another one first in PATH may not.
        const std::string python =
            ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
        std::vector<std::string> args = {python, script, "--ordering", config, "--ftp-root", root};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            fail("cannot start the stand-in service");
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        commands = ::fdopen(in[1], "w");
        output = ::fdopen(out[0], "r");
        port = std::atoi(line("port ").c_str() + 5);
        std::fputs("ftp\n", commands);
        std::fflush(commands);
        ftpPort = std::atoi(line("ok ").c_str() + 3);
        // The service prints every request; nobody reads them from here on.
        reader = std::thread([this] {
            char buffer[65536];
            while (std::fread(buffer, 1, sizeof buffer, output) > 0) {
            }
        });
    }
    ~StandIn() {
        std::fputs("quit\n", commands);
        std::fclose(commands);
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        reader.join();
        std::fclose(output);
    }
    std::string line(const std::string& prefix) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, output))
            if (std::string(buffer).rfind(prefix, 0) == 0) return buffer;
        fail("the stand-in service ended");
    }
    std::thread reader;
};

}  // namespace

int main() {
    const char* kept = std::getenv("LH_BENCH_PHOTOS");
    char pattern[] = "/tmp/lh-wizard-bench-XXXXXX";
    if (!::mkdtemp(pattern)) fail("no temporary folder");
    const std::string home = pattern;
    for (const char* sub : {"/config", "/data", "/run", "/tmp", "/ftp", "/ftp-curl"})
        fs::create_directories(home + sub);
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
    StandIn service(home + "/ftp");
    const std::string site = "http://127.0.0.1:" + std::to_string(service.port) + "/";

    // The wizard's settings point at the stand-in.
    lh::openSettingsStore(855);
    lh::SettingsAccess settings;
    settings.writeString("OrderServiceEndpoint", site + "ovra02/vraservice.asmx");
    settings.writeString("WebSiteUrl", site);

    // One upload order of every photo, due now, verified.
    lh::RefPtr<lh::QueuedOrder> order = lh::makeRef<lh::QueuedOrder>(lh::QueuedOrder::Setup{});
    order->document().header().setOrderType("UPLOAD");
    order->document().fileId().setValue(1);
    order->document().header().authentication().authenticationKey().setValue("K-bench");
    order->document().header().authentication().verified().setValue(true);
    lh::MessageArray& assets = order->transaction().order().array("OrderAsset");
    for (size_t i = 0; i < photos.size(); ++i) {
        auto asset = std::make_unique<lh::OrderAsset>();
        asset->setImageFile(photos[i]);
        order->document().addAsset(std::move(asset));
        lh::MessageElement& upload = assets.appendNew();
        upload.integer("ClientAssetID").setValue(static_cast<int32_t>(i + 1));
        lh::MessageElement& file = upload.element("UploadFile");
        file.setLocalPath(photos[i]);
        file.text("ClientFileName").setValue(std::to_string(i + 1) + ".jpg");
        uint32_t crc = 0;
        lh::Crc32::fileChecksum(photos[i], crc);
        file.integer("ClientFileCRC").setValue(static_cast<int32_t>(crc));
        file.integer("ClientFileSize").setValue(static_cast<int32_t>(kPhotoBytes));
    }
    order->setProcessTime(lh::nowAsOleDate(lh::Clock::system()) - 0.001);
    const lh::OrderFolder folder = lh::OrderFolder::standard();
    fs::create_directories(folder.folder());
    order->setPath(folder.filePath(1));
    order->setStatus(lh::QueuedOrder::kScheduled);
    if (!order->save()) fail("cannot write the order");

    // curl: the same photos, one session, into a folder of their own; its
    // faster run of two, one before the wizard's and one after it.
    std::string list = "{";
    for (size_t i = 0; i < photos.size(); ++i) list += (i ? "," : "") + photos[i];
    list += "}";
    auto runCurl = [&](const std::string& folder) {
        fs::create_directories(home + "/ftp/" + folder);
        const std::string url =
            "ftp://order-upload:stand-in-secret@127.0.0.1:" + std::to_string(service.ftpPort) +
            "/" + folder + "/";
        const int devnull = ::open("/dev/null", O_WRONLY);
        const auto start = SteadyClock::now();
        // Each file by its full path: curl's fastest way with this server.
        const int curl = finish(::start(
            {"curl", "-s", "-S", "--ftp-pasv", "--ftp-method", "nocwd", "-T", list, url}, devnull));
        const double taken = seconds(start);
        ::close(devnull);
        if (curl != 0) fail("curl failed");
        return taken;
    };
    const double curlBefore = runCurl("curl-before");
    const auto wizardStart = SteadyClock::now();
    const int wizard = finish(start({LH_WIZARD_PROGRAM}));
    const double wizardSeconds = seconds(wizardStart);
    size_t arrived = 0;
    for (const auto& entry : fs::recursive_directory_iterator(home + "/ftp"))
        arrived +=
            entry.is_regular_file() && entry.path().string().find("/orders/") != std::string::npos;
    if (wizard != 0 || arrived != photos.size())
        fail("the wizard did not send the order (exit " + std::to_string(wizard) + ", " +
             std::to_string(arrived) + " photos arrived)");

    const double curlSeconds = std::min(curlBefore, runCurl("curl-after"));
    std::printf("%d photos of %zu bytes over loopback FTP\n", kPhotos, kPhotoBytes);
    std::printf("  LumenhavenWiz, whole process: %8.3f s\n", wizardSeconds);
    std::printf("  curl, one session:            %8.3f s\n", curlSeconds);
    std::printf("  ratio LumenhavenWiz / curl:   %8.2f (aim: at most 1.5)\n",
                wizardSeconds / curlSeconds);
    fs::remove_all(home);
    return 0;
}
