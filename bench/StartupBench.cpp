// The main program's start as whole processes on the offscreen desktop, each
// timed from exec until the frame's endpoint answers a sent message (the
// frame answers only once its start-up work is done and its loop runs):
//
//  1. start-up on a library of 10,000 and of 100,000 photos with nothing new
//     in the watched folder, beside an empty library's start (aim: at most 10
//     us of processor time a photo more), and the folder walk alone beside
//     `find <folder> -type f` over the same tree, warm (aim: at most 3x);
//  2. the first start-up scan of 1,000 and of 10,000 new 9-megapixel photos
//     (3456 x 2592, colour at half resolution) with 1, 2, 4 and all the cores
//     this benchmark may use (`taskset -c`), the start of an empty library on
//     the same cores taken off, beside our codec alone making the same
//     thumbnails on one thread (decode at the reduced size, resize, encode)
//     and `vipsthumbnail -s 100` of the same files on the same cores with as
//     many threads (VIPS_CONCURRENCY). Aims: photos a second on 4 cores at
//     least 3 times the codec alone, on 8 cores at least 5 times (with the
//     cores free), and ahead of vipsthumbnail on as many threads;
//  3. "/import:" of a folder of 1,000 12-megapixel photos relayed to the
//     running program (copy, thumbnails, task; timed until the copy-data
//     record is answered) beside `cp -r` of the folder followed by
//     `vipsthumbnail -s 100` of the copies (aim: at most 1.5x).
//
// The photos are hard links of a few photos written by our encoder. The
// program runs in a home of its own made here, with the launcher's start
// turned off and every box answered by the process-test switch. Each cost
// is given as wall-clock time and as the processor time (user and system,
// every thread) of the process that did the work: the machines these run on
// are shared, and other work there shows up in wall-clock time only. Give
// "startup", "thumbnails" or "import" to run one part, or "walk" for the
// folder walk of part 1 alone, or "profile <file>" for one start on the
// library of 100,000 photos under `perf record -g`; "thumbnails" takes the rounds at 1,000 and at
// 10,000 photos next (3 and 1 by default; 0 leaves a size out). LH_BENCH_KEEP names a folder that
// keeps the photos and the large libraries between runs. vipsthumbnail comes
// with `scripts/setup-deps --bench`; without it parts 2 and 3 stop with a
// message.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "QuietLibrary.h"
#include "imaging/DibSection.h"
#include "imaging/DibWalker.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegWorkMemory.h"
#include "library/FolderCollector.h"
#include "library/FolderScanner.h"
#include "library/ItemStore.h"
#include "library/PhotoRecipe.h"
#include "library/PhotoLibrary.h"
#include "library/TaskList.h"
#include "platform/Processors.h"
#include "platform/ipc/BusClient.h"
#include "platform/ipc/MessageBus.h"
#include "resources/ResourceLibrary.h"
#include "shared/settings/SettingsAccess.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;
constexpr const char* kFrameEndpoint = "TidewaterMainFrameWnd";
constexpr int kLargeLibrary = 100000;
constexpr int kFoldersOfLargeLibrary = 100;
constexpr int kNewPhotos = 1000;
constexpr int kStartRuns = 3;
constexpr int kWalkRuns = 7;
constexpr auto kLimit = std::chrono::seconds(1800);

double seconds(SteadyClock::time_point start) {
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// Wall-clock and processor seconds of one piece of work.
// `mainCpu`: the part of `cpu` the program's main (user-interface) thread
// used, where it is known.
// `wholeCpu`: for a start, the processor time until the process ended after
// its close, where it is known.
struct Cost {
    double wall = 0, cpu = 0, mainCpu = 0, wholeCpu = 0;
    Cost operator-(const Cost& other) const {
        return {wall - other.wall, cpu - other.cpu, mainCpu - other.mainCpu,
                wholeCpu - other.wholeCpu};
    }
    Cost operator+(const Cost& other) const {
        return {wall + other.wall, cpu + other.cpu, mainCpu + other.mainCpu,
                wholeCpu + other.wholeCpu};
    }
};

// The processor time a running process has used so far, all its threads;
// with `thread`, that thread's alone.
double cpuOf(pid_t pid, pid_t thread = 0) {
    std::ifstream in("/proc/" + std::to_string(pid) +
                     (thread ? "/task/" + std::to_string(thread) : std::string()) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis; utime and stime are
    // the 12th and 13th of them.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    double ticks = 0;
    for (int i = 1; i <= 13 && fields >> field; ++i)
        if (i >= 12) ticks += std::stod(field);
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

double processCpu() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "StartupBench: %s\n", why.c_str());
    std::exit(1);
}

pid_t spawn(const std::vector<std::string>& args, const std::string& errors = "/dev/null") {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) fail("cannot start " + args[0]);
    return pid;
}

// The exit status, killing the program after the limit; the processor time
// it used in `cpu`.
int waitFor(pid_t pid, double* cpu = nullptr) {
    const auto deadline = SteadyClock::now() + kLimit;
    for (;;) {
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, WNOHANG, &usage) == pid) {
            if (cpu)
                *cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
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

Cost runTool(const std::vector<std::string>& args) {
    const auto start = SteadyClock::now();
    Cost cost;
    if (waitFor(spawn(args), &cost.cpu) != 0) fail(args[0] + " failed");
    cost.wall = seconds(start);
    return cost;
}

// A few photos of `width` x `height`: smooth light with a little grain, as a
// camera gives them.
std::vector<std::string> writeSources(const std::string& folder, int count, int width, int height) {
    fs::create_directories(folder);
    std::vector<std::string> paths;
    std::mt19937 random(42);
    lh::JpegCodec codec;
    codec.setQuality(85);
    for (int n = 0; n < count; ++n) {
        const std::string path = folder + "/source" + std::to_string(n) + ".jpg";
        paths.push_back(path);
        if (fs::exists(path)) continue;
        lh::RefPtr<lh::Dib> image(new lh::DibSection(width, height, 3));
        lh::DibWalker walker(*image);
        const double scale = width / 640.0;
        for (int y = 0; y < height; ++y) {
            uint8_t* row = walker.data() + y * walker.rowStep();
            for (int x = 0; x < width; ++x) {
                const double light =
                    0.5 + 0.5 * std::sin((x / scale + 40 * n) / 90.0) * std::cos(y / scale / 70.0);
                for (int c = 0; c < 3; ++c) {
                    const int grain = int(random() % 7) - 3;
                    row[3 * x + c] =
                        uint8_t(std::clamp(int(light * (150 + 40 * c)) + grain, 0, 255));
                }
            }
        }
        if (codec.encodeFile(*image, path) <= 0) fail("cannot write " + path);
    }
    return paths;
}

// `count` hard links of the sources in `folders` subfolders of `root`.
std::vector<std::string> linkPhotos(const std::vector<std::string>& sources,
                                    const std::string& root, int count, int folders) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/%03d/IMG_%06d.JPG", i % folders, i);
        paths.push_back(folders > 1 ? root + name : root + (name + 4));
        if (fs::exists(paths.back())) continue;
        fs::create_directories(fs::path(paths.back()).parent_path());
        fs::create_hard_link(sources[size_t(i) % sources.size()], paths.back());
    }
    return paths;
}

// The program in the build's program folder, run in this benchmark's home.
class ProgramRuns {
public:
    explicit ProgramRuns(const std::string& home) : home_(home) {}

    // Starts the program on the data folder under `dataHome`, behind
    // `launcher` (taskset and its arguments) when given; the cost until its
    // frame answers. The program keeps running.
    Cost start(const std::string& dataHome, const std::vector<std::string>& arguments = {},
               const std::vector<std::string>& launcher = {}) {
        ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        std::vector<std::string> args = launcher;
        args.push_back(std::string(LH_BINARY_DIR) + "/bin/Lumenhaven");
        args.insert(args.end(), arguments.begin(), arguments.end());
        const auto begin = SteadyClock::now();
        pid_ = spawn(args, home_ + "/program.log");
        waitForEndpoint();
        const lh::BusReply reply =
            client_.send(kFrameEndpoint, lh::BusMessage{"LHBenchPing", 0, 0}, kLimit);
        if (reply.status != lh::BusReply::kAnswered) fail("the frame did not answer");
        return {seconds(begin), cpuOf(pid_), cpuOf(pid_, pid_)};
    }
    // Hands a command line to the running frame; the cost until it answered.
    Cost relay(const std::string& line) {
        const auto begin = SteadyClock::now();
        const double cpuBefore = cpuOf(pid_);
        const lh::BusReply reply = client_.copyData(
            kFrameEndpoint, lh::BusCopyData{"TdwSingleInstanceMsg", line + std::string(1, '\0')},
            kLimit);
        if (reply.status != lh::BusReply::kAnswered) fail("the frame did not take " + line);
        return {seconds(begin), cpuOf(pid_) - cpuBefore};
    }
    // Closes the frame as the installer does; the time until the process ended.
    // `wholeCpu`: the processor time of the whole run, with the work the
    // program left until after its frame answered and its close.
    double close(double* wholeCpu = nullptr) {
        const auto begin = SteadyClock::now();
        if (client_.close(kFrameEndpoint, std::chrono::seconds(10)).status != lh::BusReply::kPosted)
            fail("cannot close the frame");
        if (waitFor(pid_, wholeCpu) != 1) fail("the program did not end with 1 after the close");
        return seconds(begin);
    }
    // The costs of `runs` starts (each closed again), after one start not timed.
    std::vector<Cost> starts(const std::string& dataHome, int runs,
                             const std::vector<std::string>& launcher = {}) {
        start(dataHome, {}, launcher);
        close();
        std::vector<Cost> costs;
        for (int i = 0; i < runs; ++i) {
            costs.push_back(start(dataHome, {}, launcher));
            close(&costs.back().wholeCpu);
        }
        return costs;
    }
    // The start of median processor time of `runs` starts.
    Cost medianStart(const std::string& dataHome, int runs,
                     const std::vector<std::string>& launcher = {}) {
        std::vector<Cost> costs = starts(dataHome, runs, launcher);
        std::sort(costs.begin(), costs.end(),
                  [](const Cost& a, const Cost& b) { return a.cpu < b.cpu; });
        return costs[costs.size() / 2];
    }

private:
    // The endpoint's socket appears in the bus folder; waits on its events.
    void waitForEndpoint() {
        const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ::inotify_add_watch(watch, bus_.folder().c_str(), IN_CREATE | IN_MOVED_TO);
        const auto deadline = SteadyClock::now() + kLimit;
        while (!client_.find(kFrameEndpoint, std::chrono::milliseconds(100))) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) fail("the program ended at its start");
            if (SteadyClock::now() > deadline) fail("the frame did not appear");
            pollfd fd{watch, POLLIN, 0};
            if (::poll(&fd, 1, 100) > 0) {
                char buffer[4096];
                while (::read(watch, buffer, sizeof buffer) > 0) {
                }
            }
        }
        ::close(watch);
    }

    std::string home_;
    lh::MessageBus bus_;
    lh::BusClient client_{bus_};
    pid_t pid_ = -1;
};

struct CountingCollector : lh::FolderCollector {
    bool onFileFound(const lh::FoundFile&) override {
        ++count;
        return true;
    }
    int count = 0;
};

// Processor times of several runs: the least and the median.
struct Spread {
    double least = 0, median = 0;
};

Spread spreadOf(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times.front(), times[times.size() / 2]};
}

// Processor time of one walk of `root` with `flags`, checked to find `expected` files; with
// `threads`, folders read ahead on that many threads, and `wall` gets the wall time.
double timeWalk(const std::string& root, int32_t flags, int expected, int threads = 1,
                double* wall = nullptr) {
    CountingCollector collector;
    const auto start = SteadyClock::now();
    const double begin = processCpu();
    lh::FolderScanner scanner(&collector, root, flags);
    for (const char* extension : {"jpg", "jpeg", "jpe"}) scanner.addExtension(extension);
    scanner.setThreads(threads);
    scanner.run();
    const double time = processCpu() - begin;
    if (wall) *wall = seconds(start);
    if (collector.count != expected) fail("the walk found " + std::to_string(collector.count));
    return time;
}

void printSpread(const char* what, int rounds, const Spread& spread) {
    std::printf("  %-28s least %.3f s, median %.3f s processor (%d runs)\n", what, spread.least,
                spread.median, rounds);
}

// Our walk of `root` as the start-up scan walks (each file's details read
// relative to its open folder), our walk of paths only (as imports and the
// watched-folder count walk), and `find <root> -type f`, taken in turns so
// that other work on the machine weighs on all alike: processor times of
// `rounds` runs each, after one of each not timed.
void compareWalks(const std::string& root, int expected, int rounds) {
    std::vector<double> paths, details, find, aheadCpu, aheadWall, serialWall;
    const int threads = lh::usableProcessors();
    for (int round = 0; round <= rounds; ++round) {
        const double pathsOnly = timeWalk(root, lh::FolderScanner::kPathsOnly, expected);
        double wall = 0, wallAhead = 0;
        const double withDetails = timeWalk(root, 0, expected, 1, &wall);
        const double ahead = timeWalk(root, 0, expected, threads, &wallAhead);
        const Cost tool = runTool({"find", root, "-type", "f"});
        if (round == 0) continue;
        paths.push_back(pathsOnly);
        details.push_back(withDetails);
        serialWall.push_back(wall);
        aheadCpu.push_back(ahead);
        aheadWall.push_back(wallAhead);
        find.push_back(tool.cpu);
    }
    const Spread one = spreadOf(serialWall), many = spreadOf(aheadWall);
    std::printf("  start-up walk, one thread:   wall least %.3f s, median %.3f s\n", one.least,
                one.median);
    std::printf("  read ahead on %d threads:     wall least %.3f s, median %.3f s\n", threads,
                many.least, many.median);
    printSpread("read ahead, processor:", rounds, spreadOf(aheadCpu));
    const Spread walk = spreadOf(paths), full = spreadOf(details), tool = spreadOf(find);
    printSpread("folder walk (start-up):", rounds, full);
    printSpread("folder walk of paths only:", rounds, walk);
    printSpread("find -type f:", rounds, tool);
    std::printf("  ratio walk / find:           least %.2f, median %.2f (aim: at most 3)\n",
                full.least / tool.least, full.median / tool.median);
    std::printf("  paths only / find:           least %.2f, median %.2f\n", walk.least / tool.least,
                walk.median / tool.median);
    std::fflush(stdout);
}

// A library of `photos` made in process, as the program's first scan makes it.
void makeLibrary(const std::string& dataHome, const std::string& photos, int count) {
    ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    const std::string dataFolder = lh::PhotoLibrary::defaultDataFolder();
    const std::string done = dataHome + "/made";
    if (fs::exists(done)) return;
    fs::remove_all(dataFolder);
    fs::create_directories(dataFolder);
    bench::QuietUi ui;
    bench::NoWatcher watcher;
    lh::RefPtr<lh::TaskList> tasks(new lh::TaskList(dataFolder, nullptr));
    lh::RefPtr<lh::PhotoLibrary> library(new lh::PhotoLibrary(dataFolder, *tasks, ui, watcher, {}));
    library->open();
    std::printf("  (making the library of %d photos once)\n", count);
    std::fflush(stdout);
    library->scanFolders(&photos, true, lh::PhotoLibrary::kLibraryId, nullptr, false);
    if (library->collection(lh::PhotoLibrary::kLibraryId)->count() != count)
        fail("the large library was not made");
    std::FILE* marker = std::fopen(done.c_str(), "w");
    if (marker) std::fclose(marker);
}

void watch(const std::string& folder) {
    lh::SettingsAccess settings;
    settings.writeString("WatchFolders", folder);
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return buffer;
}

int filesUnder(const std::string& folder) {
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) ++count;
    return count;
}


std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The first `count` processors this process may use, as taskset names them.
std::string firstCores(int count) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ::sched_getaffinity(0, sizeof allowed, &allowed);
    std::string list;
    for (int cpu = 0; cpu < CPU_SETSIZE && count > 0; ++cpu) {
        if (!CPU_ISSET(cpu, &allowed)) continue;
        if (!list.empty()) list += ',';
        list += std::to_string(cpu);
        --count;
    }
    return list;
}

// Processor seconds of this thread.
double threadCpu() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// What the scan asks of the codec for each photo, on this one thread: the
// 100 x 100 thumbnail decoded at the reduced size and resized, then encoded.
Cost codecAlone(const std::vector<std::string>& paths) {
    lh::JpegCodec codec;
    lh::JpegWorkMemory memory;
    const auto begin = SteadyClock::now();
    const double cpu = threadCpu();
    for (const std::string& path : paths) {
        lh::RefPtr<lh::Picture> thumbnail =
            lh::makeThumbnail({path, 0, &codec.fileSystem()}, codec, 100, 100, &memory);
        if (!thumbnail || codec.encodeBytes(*thumbnail->getDib()).empty())
            fail("the codec failed on " + path);
    }
    return {seconds(begin), threadCpu() - cpu};
}

// Least and median of each of wall and processor times.
struct CostSpread {
    Spread wall, cpu, wholeCpu;
};

CostSpread spreadOf(const std::vector<Cost>& costs) {
    std::vector<double> wall, cpu, whole;
    for (const Cost& c : costs) {
        wall.push_back(c.wall);
        cpu.push_back(c.cpu);
        whole.push_back(c.wholeCpu);
    }
    return {spreadOf(wall), spreadOf(cpu), spreadOf(whole)};
}

// The core-count comparison at one size: rounds taken in turns over the core counts, each round
// our scan and vipsthumbnail on every count, and the codec alone once.
void compareFirstScans(ProgramRuns& program, const std::string& home,
                       const std::vector<std::string>& sources, int count, int rounds) {
    const std::string watched = home + "/new-photos-" + std::to_string(count);
    const std::vector<std::string> photos = linkPhotos(sources, watched, count, 10);
    const int all = lh::usableProcessors();
    std::vector<int> cores = {1, 2, 4};
    if (all > 4) cores.push_back(all);
    while (cores.back() > all) cores.pop_back();

    std::vector<Cost> codec;
    std::vector<std::vector<Cost>> ours(cores.size()), vips(cores.size());
    std::vector<Cost> empties;
    for (int n : cores) {
        watch(home + "/empty");
        empties.push_back(program.medianStart(home + "/data-empty", 3,
                                              {"taskset", "-c", firstCores(n)}));
    }
    for (int round = 0; round < rounds; ++round) {
        codec.push_back(codecAlone(photos));
        for (size_t c = 0; c < cores.size(); ++c) {
            const std::vector<std::string> taskset = {"taskset", "-c", firstCores(cores[c])};
            watch(watched);
            fs::remove_all(home + "/data-first");
            ours[c].push_back(program.start(home + "/data-first", {}, taskset) - empties[c]);
            program.close();
            watch(home + "/empty");

            fs::remove_all(home + "/vips");
            fs::create_directories(home + "/vips");
            std::vector<std::string> command = taskset;
            for (const char* arg : {"vipsthumbnail", "-s", "100", "-o"}) command.push_back(arg);
            command.push_back(home + "/vips/%s.jpg");
            command.insert(command.end(), photos.begin(), photos.end());
            ::setenv("VIPS_CONCURRENCY", std::to_string(cores[c]).c_str(), 1);
            vips[c].push_back(runTool(command));
            ::unsetenv("VIPS_CONCURRENCY");
            if (filesUnder(home + "/vips") != count) fail("vipsthumbnail made too few");
        }
    }
    fs::remove_all(home + "/vips");
    fs::remove_all(home + "/data-first");

    const CostSpread alone = spreadOf(codec);
    const double aloneRate = count / alone.cpu.median;
    std::printf("\n   %d photos, %d round%s; seconds least / median\n", count, rounds,
                rounds == 1 ? "" : "s");
    std::printf("   codec alone, one thread: wall %.2f / %.2f, processor %.2f / %.2f "
                "(%.0f photos a second of processor time)\n",
                alone.wall.least, alone.wall.median, alone.cpu.least, alone.cpu.median, aloneRate);
    std::printf("   %5s %19s %19s %9s %9s %9s %19s %19s %9s\n", "cores", "scan wall",
                "scan processor", "ui thread", "x codec", "x free", "vips wall", "vips processor",
                "scan/vips");
    for (size_t c = 0; c < cores.size(); ++c) {
        const CostSpread scan = spreadOf(ours[c]);
        const CostSpread peer = spreadOf(vips[c]);
        std::vector<double> mains;
        for (const Cost& cost : ours[c]) mains.push_back(cost.mainCpu);
        const double ui = spreadOf(mains).median;
        // On free cores the scan takes at least the user-interface thread's
        // time and the workers' time shared out over the cores.
        const double freeWall = std::max(ui, (scan.cpu.median - ui) / cores[c]);
        std::printf("   %5d %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f %9.2f\n",
                    cores[c], scan.wall.least, scan.wall.median, scan.cpu.least, scan.cpu.median,
                    ui, (count / scan.wall.least) / aloneRate, (count / freeWall) / aloneRate,
                    peer.wall.least, peer.wall.median, peer.cpu.least, peer.cpu.median,
                    scan.wall.least / peer.wall.least);
    }
    std::printf("   (x codec: photos a second of the fastest scan over the codec alone's rate on "
                "one core; x free: the same had the cores been free, from the threads' "
                "processor times; aims: 3 on 4 cores, 5 on 8; scan/vips: wall time, aim below "
                "1)\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string part = argc > 1 ? argv[1] : "";
    const char* kept = std::getenv("LH_BENCH_KEEP");
    char pattern[] = "/tmp/lh-startup-bench-XXXXXX";
    if (!::mkdtemp(pattern)) fail("no temporary folder");
    const std::string home = pattern;
    const std::string store = kept ? kept : home + "/kept";
    for (const char* sub : {"/config", "/run", "/tmp", "/empty", "/imports", "/answers"})
        fs::create_directories(home + sub);
    fs::create_directories(store);
    ::chmod((home + "/run").c_str(), 0700);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home + "/run").c_str(), 1);
    ::setenv("TMPDIR", (home + "/tmp").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string answers = home + "/answers/script";
    std::FILE* script = std::fopen(answers.c_str(), "w");
    if (script) std::fclose(script);
    ::setenv("LH_TEST_SCRIPT", answers.c_str(), 1);
    if (!lh::ResourceLibrary::instance().load(std::string(LH_BINARY_DIR) +
                                              "/bin/libLumenhavenRes.so"))
        fail("no resource library");
    lh::openSettingsStore();
    {
        lh::SettingsAccess settings;
        settings.writeDword("AutoStartWithCamera", 0);
        settings.writeDword("DontShowQuickstart", 1);
        settings.writeDword("DontShowReviewPrompt", 1);
        settings.writeString("DefaultImportFolder", home + "/imports");
        settings.writeString("DefaultFolderName", "Card");
    }

    ProgramRuns program(home);
    watch(home + "/empty");
    std::vector<Cost> emptyStarts;
    if (part != "walk") {
        emptyStarts = program.starts(home + "/data-empty", kStartRuns);
        const CostSpread empty = spreadOf(emptyStarts);
        std::printf("Start of an empty library until the frame answers (%d runs; least / median):\n",
                    kStartRuns);
        std::printf("  wall %.3f / %.3f s, processor %.3f / %.3f s\n", empty.wall.least,
                    empty.wall.median, empty.cpu.least, empty.cpu.median);
    }

    if (part.empty() || part == "startup") {
        const std::vector<std::string> small = writeSources(store + "/small", 4, 400, 300);
        const CostSpread empty = spreadOf(emptyStarts);
        std::string tree;
        for (const int photos : {kLargeLibrary / 10, kLargeLibrary}) {
            const std::string suffix = photos == kLargeLibrary ? "" : "-" + std::to_string(photos);
            tree = store + "/library-photos" + suffix;
            linkPhotos(small, tree, photos, kFoldersOfLargeLibrary);
            makeLibrary(store + "/data-large" + suffix, tree, photos);
            watch(tree);
            const CostSpread large =
                spreadOf(program.starts(store + "/data-large" + suffix, kStartRuns));
            watch(home + "/empty");
            std::printf("\n1. Start on a library of %d photos, nothing new (%d runs; least / "
                        "median)\n",
                        photos, kStartRuns);
            std::printf("  start:                 wall %.3f / %.3f s, processor %.3f / %.3f s\n",
                        large.wall.least, large.wall.median, large.cpu.least, large.cpu.median);
            std::printf("  beyond an empty start: wall %.1f / %.1f us a photo, processor %.1f / "
                        "%.1f us (aim: processor at most 10)\n",
                        1e6 * (large.wall.least - empty.wall.least) / photos,
                        1e6 * (large.wall.median - empty.wall.median) / photos,
                        1e6 * (large.cpu.least - empty.cpu.least) / photos,
                        1e6 * (large.cpu.median - empty.cpu.median) / photos);
            std::printf(
                "  whole run (with the work left until after the frame answered, and "
                "the close), processor beyond an empty run: %.1f / %.1f us a photo\n",
                1e6 * (large.wholeCpu.least - empty.wholeCpu.least) / photos,
                1e6 * (large.wholeCpu.median - empty.wholeCpu.median) / photos);
            std::fflush(stdout);
        }
        compareWalks(tree, kLargeLibrary, kWalkRuns);
    }

    if (part == "profile") {
        // One start on the large library under `perf record -g`, written to
        // the file named next (perf.data by default), to see where it goes.
        const std::string output = argc > 2 ? argv[2] : "perf.data";
        const std::vector<std::string> small = writeSources(store + "/small", 4, 400, 300);
        const std::string tree = store + "/library-photos";
        linkPhotos(small, tree, kLargeLibrary, kFoldersOfLargeLibrary);
        makeLibrary(store + "/data-large", tree, kLargeLibrary);
        watch(tree);
        program.start(store + "/data-large");
        program.close();
        program.start(store + "/data-large", {},
                      {"perf", "record", "-q", "-g", "-F", "2000", "-o", output, "--"});
        program.close();
        std::printf("\nProfile of one start on %d photos written to %s\n", kLargeLibrary,
                    output.c_str());
    }

    if (part == "walk") {
        // The folder walk of the start-up alone, without starting the program.
        const std::vector<std::string> small = writeSources(store + "/small", 4, 400, 300);
        const std::string tree = store + "/library-photos";
        linkPhotos(small, tree, kLargeLibrary, kFoldersOfLargeLibrary);
        std::printf("\nThe folder walk over %d photos in %d folders, warm\n", kLargeLibrary,
                    kFoldersOfLargeLibrary);
        compareWalks(tree, kLargeLibrary, kWalkRuns);
    }

    std::vector<std::string> large;
    if (part.empty() || part == "thumbnails" || part == "import")
        large = writeSources(store + "/large", 4, 4000, 3000);

    if (part.empty() || part == "thumbnails") {
        const int rounds[] = {argc > 2 ? std::max(1, std::atoi(argv[2])) : 3,
                              argc > 3 ? std::max(0, std::atoi(argv[3])) : 1};
        const std::vector<std::string> nine = writeSources(store + "/nine", 4, 3456, 2592);
        std::printf("\n2. First start-up scan of new 3456 x 2592 photos on 1, 2, 4 and all cores\n");
        std::printf("   (load before: %s)\n", loadAverage().c_str());
        int sizeIndex = 0;
        for (int count : {kNewPhotos, 10 * kNewPhotos})
            if (const int n = rounds[sizeIndex++]; n > 0)
                compareFirstScans(program, home, nine, count, n);
        std::printf("   (load after: %s)\n", loadAverage().c_str());
        std::fflush(stdout);
    }

    if (part.empty() || part == "import") {
        const std::string source = home + "/card";
        linkPhotos(large, source, kNewPhotos, 1);
        program.start(home + "/data-import");
        const Cost import = program.relay("/import:" + source);
        program.close();
        const std::string dated = home + "/imports/Card(" + today() + ")";
        if (!fs::exists(dated) || filesUnder(dated) != kNewPhotos)
            fail("the import did not copy every photo");
        fs::remove_all(home + "/imports");
        fs::create_directories(home + "/imports");

        const Cost copy = runTool({"cp", "-r", source, home + "/copy"});
        std::vector<std::string> vips = {"vipsthumbnail", "-s", "100", "-o", home + "/vips/%s.jpg"};
        fs::create_directories(home + "/vips");
        for (const auto& entry : fs::directory_iterator(home + "/copy"))
            vips.push_back(entry.path().string());
        ::setenv("VIPS_CONCURRENCY", "1", 1);
        const Cost thumbnails = runTool(vips);
        ::unsetenv("VIPS_CONCURRENCY");
        const Cost peers = copy + thumbnails;
        std::printf("\n3. \"/import:\" of %d 4000 x 3000 photos, relayed to the running program\n",
                    kNewPhotos);
        std::printf("  import:                %8.3f s, %8.3f s processor\n", import.wall,
                    import.cpu);
        std::printf("  cp -r:                 %8.3f s, %8.3f s processor\n", copy.wall, copy.cpu);
        std::printf("  vipsthumbnail -s 100:  %8.3f s, %8.3f s processor (one thread)\n",
                    thumbnails.wall, thumbnails.cpu);
        std::printf("  ratio import / peers:  %8.2f (aim: at most 1.5)\n", import.cpu / peers.cpu);
        std::fflush(stdout);
    }
    fs::remove_all(home);
    return 0;
}
