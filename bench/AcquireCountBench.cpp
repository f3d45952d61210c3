// Times the import launcher's full count of a card holding 1,000 JPEG photos
// (each file opened and its EXIF date read) against `exiftool
// -DateTimeOriginal -r` over the same folder, in one run; the budget is 0.2
// times exiftool's time. Also times a polling tick over 20 listed mounts
// where nothing changed, against its budget of 1 ms.
//
//   AcquireCountBench [photos]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "acquire/launcher/DeviceWatcher.h"
#include "acquire/launcher/FolderDevice.h"
#include "platform/FakeMountSource.h"
#include "platform/ManualTimerBackend.h"
#include "platform/MountTable.h"
#include "platform/TimerService.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool run(std::vector<std::string> args, bool quiet) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const int photos = argc > 1 ? std::atoi(argv[1]) : 1000;
    char pattern[] = "/tmp/lh-count-bench-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string root = pattern;
    const std::string card = root + "/card/";
    fs::create_directories(card + "DCIM/100PHOTO");

    // One 640 x 480 photo with an EXIF date, copied under a thousand names.
    {
        std::ofstream ppm(root + "/photo.ppm", std::ios::binary);
        ppm << "P6\n640 480\n255\n";
        for (int i = 0; i < 640 * 480; ++i)
            ppm.put(char(i % 251)).put(char(i % 241)).put(char(i % 239));
    }
    const std::string sample = root + "/sample.jpg";
    if (!run({"cjpeg", "-quality", "90", "-outfile", sample, root + "/photo.ppm"}, true) ||
        !run({"exiftool", "-q", "-overwrite_original", "-AllDates=2020:07:08 09:10:11", sample},
             true)) {
        std::fprintf(stderr, "cjpeg and exiftool are needed\n");
        return 1;
    }
    for (int i = 0; i < photos; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
        fs::copy_file(sample, card + "DCIM/100PHOTO/" + name);
    }
    std::ofstream(root + "/mounts") << card << "\tremovable\tvfat\n";
    lh::FakeMountSource mounts(root + "/mounts");
    lh::MountTable::install(&mounts);

    // Best of three for both, in the same run, the files warm in the cache.
    double ours = 1e9, theirs = 1e9;
    int counted = 0;
    for (int round = 0; round < 3; ++round) {
        lh::FolderDevice device(card);
        auto start = Clock::now();
        counted = device.countPictures(false);
        ours = std::min(ours, std::chrono::duration<double>(Clock::now() - start).count());
        start = Clock::now();
        run({"exiftool", "-q", "-DateTimeOriginal", "-r", card}, true);
        theirs = std::min(theirs, std::chrono::duration<double>(Clock::now() - start).count());
    }
    if (counted != photos) {
        std::fprintf(stderr, "counted %d of %d photos\n", counted, photos);
        return 1;
    }
    const double ratio = ours / theirs;
    std::printf("full count: %d photos in %.1f ms, exiftool %.1f ms, ratio %.3f (budget 0.2: %s)\n",
                photos, ours * 1e3, theirs * 1e3, ratio, ratio <= 0.2 ? "within" : "OVER");

    // A tick over 20 listed mounts where nothing changed.
    {
        std::ofstream list(root + "/mounts", std::ios::trunc);
        for (int i = 0; i < 20; ++i) {
            const std::string medium = root + "/medium" + std::to_string(i);
            fs::create_directories(medium);
            list << medium << "\tremovable\tvfat\n";
        }
    }
    lh::ManualTimerBackend timers;
    lh::TimerService::setBackend(&timers);
    double tick = 0;
    {
        lh::DeviceWatcher watcher(false, false);
        timers.advance(1000);
        const int ticks = 200;
        const auto start = Clock::now();
        for (int i = 0; i < ticks; ++i) timers.advance(3000);
        tick = std::chrono::duration<double>(Clock::now() - start).count() / ticks;
        if (watcher.list().devices().size() != 20) {
            std::fprintf(stderr, "listed %zu of 20 mounts\n", watcher.list().devices().size());
            return 1;
        }
    }
    lh::TimerService::setBackend(nullptr);
    std::printf("polling tick over 20 mounts: %.3f ms (budget 1 ms: %s)\n", tick * 1e3,
                tick <= 1e-3 ? "within" : "OVER");
    lh::MountTable::install(nullptr);
    fs::remove_all(root);
    return 0;
}
