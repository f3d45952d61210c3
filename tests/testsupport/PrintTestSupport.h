#pragma once

// A printer that records what a print job draws, for the tests of the print
// layout and the print worker. No window system is involved.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "imaging/ImageCanvas.h"
#include "imaging/PrintDevice.h"
#include "platform/Dispatcher.h"
#include "testsupport/PhotoFixtures.h"

namespace lh::test {

inline const char* setupName(PageSetup setup) {
    switch (setup) {
        case PageSetup::kPortrait:
            return "portrait";
        case PageSetup::kLandscape:
            return "landscape";
        default:
            return "default";
    }
}

// One picture drawn: where, and the colour at its centre (which photo).
struct DrawnPicture {
    DibRect target;
    uint32_t colour = 0;
    DibSize imageSize;
};

struct FramedRect {
    DibRect rect;
    int32_t width = 0;
};

struct PrintedPage {
    PageSetup setup = PageSetup::kDefault;
    std::vector<DrawnPicture> pictures;
    std::vector<FramedRect> frames;
};

class RecordingPrintDevice : public PrintDevice, public ImageCanvas {
public:
    RecordingPrintDevice() {
        metrics[PageSetup::kPortrait] = {600, 800, {-20, -20, 620, 820}, 100, 100};
        metrics[PageSetup::kLandscape] = {800, 600, {-20, -20, 820, 620}, 100, 100};
        metrics[PageSetup::kDefault] = metrics[PageSetup::kPortrait];
    }

    bool pageMetrics(PageSetup setup, PageMetrics* out) override {
        calls.push_back(std::string("measure ") + setupName(setup));
        auto it = metrics.find(setup);
        if (it == metrics.end()) return false;
        *out = it->second;
        return true;
    }
    bool beginDocument(const std::string& name) override {
        calls.push_back("begin " + name);
        return !failBegin;
    }
    bool startPage(PageSetup setup) override {
        const int page = static_cast<int>(pages.size());
        calls.push_back("start " + std::to_string(page) + " " + setupName(setup));
        if (page == failStartAt) return false;
        pages.push_back({setup, {}, {}});
        if (onStartPage) onStartPage(page);
        return true;
    }
    bool endPage() override {
        calls.push_back("end page");
        return static_cast<int>(pages.size()) - 1 != failEndPageAt;
    }
    bool endDocument() override {
        calls.push_back("end");
        return !failEnd;
    }
    void abortDocument() override { calls.push_back("abort"); }
    void saveState() override { calls.push_back("save"); }
    void restoreState() override { calls.push_back("restore"); }
    ImageCanvas& canvas() override { return *this; }
    void frameRect(const DibRect& rect, int32_t width) override {
        pages.back().frames.push_back({rect, width});
    }
    void drawStretched(const Dib& image, const DibRect& target) override {
        Dib& source = const_cast<Dib&>(image);
        const DibSize size = source.size();
        pages.back().pictures.push_back(
            {target, pixelAt(source, size.width / 2, size.height / 2), size});
        if (onDraw) onDraw(static_cast<int>(pages.size()) - 1);
    }

    // The calls that are not measurements, in order.
    std::vector<std::string> documentCalls() const {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind("measure", 0) != 0) out.push_back(c);
        return out;
    }

    std::map<PageSetup, PageMetrics> metrics;
    std::vector<std::string> calls;
    std::vector<PrintedPage> pages;
    bool failBegin = false;
    bool failEnd = false;
    int failStartAt = -1;
    int failEndPageAt = -1;
    std::function<void(int page)> onStartPage;
    std::function<void(int page)> onDraw;
};

// Keeps posted tasks until the test thread runs them, as the program's event
// loop would.
class QueueDispatcher : public Dispatcher {
public:
    void post(std::function<void()> task) override {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
        posted_.notify_all();
    }
    // Runs the next task, waiting for one at most a generous bound; false
    // when none came.
    bool runNext() {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!posted_.wait_for(lock, std::chrono::seconds(60), [&] { return !tasks_.empty(); }))
                return false;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
        return true;
    }
    size_t pending() {
        std::lock_guard<std::mutex> lock(mutex_);
        return tasks_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> tasks_;
};

// Photos of distinct flat colours, one file each.
inline const std::vector<uint32_t>& photoColours() {
    static const std::vector<uint32_t> colours = {
        rgb(200, 40, 40),  rgb(40, 180, 40),  rgb(40, 60, 200),   rgb(210, 200, 40),
        rgb(40, 190, 200), rgb(190, 40, 190), rgb(120, 120, 120), rgb(240, 140, 30)};
    return colours;
}

// Which photo a colour belongs to; -1 when none is near.
inline int photoOf(uint32_t colour) {
    for (size_t i = 0; i < photoColours().size(); ++i)
        if (near(colour, photoColours()[i], 20)) return static_cast<int>(i);
    return -1;
}

}  // namespace lh::test
