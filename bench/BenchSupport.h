// What several benchmarks share: rounds timed by wall clock and by the
// processor time of the working thread, their least and median, a top-level
// window on the offscreen platform to hold panes, and a launcher that starts
// nothing.
#pragma once

#include <sys/types.h>
#include <time.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Launcher.h"
#include "platform/qt/UiApplication.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandler.h"
#include "resources/ResourceLibrary.h"
#include "ui/AppGlobals.h"
#include "ui/ContainerElement.h"

namespace bench {

inline double seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Processor time of the calling thread, in seconds.
inline double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// One round's wall time and the processor time of the thread doing the work;
// on a machine busy with other builds the second says more.
struct Round {
    double wall = 0;
    double processor = 0;
};

class Stopwatch {
public:
    Stopwatch() : wall_(std::chrono::steady_clock::now()), processor_(processorSeconds()) {}
    Round stop(int share = 1) const {
        return {seconds(std::chrono::steady_clock::now() - wall_) / share,
                (processorSeconds() - processor_) / share};
    }

private:
    std::chrono::steady_clock::time_point wall_;
    double processor_;
};

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double least(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// The rounds' times per unit of `count`, scaled by `scale` (1e6: microseconds).
struct Summary {
    double leastWall = 0;
    double medianWall = 0;
    double leastProcessor = 0;
    double medianProcessor = 0;
};

inline Summary summarize(const std::vector<Round>& rounds, int count, double scale) {
    std::vector<double> wall, processor;
    for (const Round& r : rounds) {
        wall.push_back(r.wall / count * scale);
        processor.push_back(r.processor / count * scale);
    }
    return {least(wall), median(wall), least(processor), median(processor)};
}

// Prints the least and the median wall time per photo of the rounds, and the
// median processor time, judged against a budget in microseconds.
inline void report(const char* what, const std::vector<Round>& rounds, int count, double budgetUs) {
    const Summary s = summarize(rounds, count, 1e6);
    std::printf(
        "%s: %.2f us per photo least, %.2f median of %zu, processor %.2f (budget %.0f us: %s)\n",
        what, s.leastWall, s.medianWall, rounds.size(), s.medianProcessor, budgetUs,
        s.medianWall <= budgetUs ? "within" : "OVER");
}

// Readies a benchmark of the user interface: the offscreen platform unless
// another is asked for, data and settings in a new temporary folder made
// from `pattern` (ending in XXXXXX), the resource library beside the
// program, the application and its globals. The folder; empty when it
// cannot be made.
inline std::string startInterface(std::string pattern) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!mkdtemp(pattern.data())) return {};
    setenv("XDG_DATA_HOME", (pattern + "/xdg").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (pattern + "/xdg").c_str(), 1);
    lh::ResourceLibrary::instance().loadFromProgramFolder();
    lh::ensureApplication();
    lh::startAppGlobals();
    return pattern;
}

// A shown top-level window of the given size with a root element for panes.
struct Scene : lh::WindowHandler {
    Scene(int32_t width, int32_t height) : top(lh::Window::createTopLevel(this, "bench")) {
        top->setRect(lh::Rect::fromSize(0, 0, width, height));
        root = lh::makeRef<lh::ContainerElement>(top.get());
        root->setRect({0, 0, width, height});
        root->show(true);
        top->show(true);
    }
    ~Scene() override { root.reset(); }
    void onWindowPaint(lh::Canvas&) override {}
    std::unique_ptr<lh::Window> top;
    lh::RefPtr<lh::ContainerElement> root;
};

// Starts nothing and reports success, so an order can be placed without a wizard.
struct NoLaunch : lh::Launcher {
    int start(const std::string&, const std::vector<std::string>&, const std::string&,
              pid_t*) override {
        ++started;
        return 0;
    }
    int openUrl(const std::string&, pid_t*) override { return 0; }
    int started = 0;
};

}  // namespace bench
