#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "shared/ConnectionProbe.h"
#include "wizard/OrderTransactionHost.h"

namespace lh {

// Records what a transaction posts and shows, each post as "<message> <low>/<high> [text]".
struct Recorder : OrderTransactionHost {
    std::mutex lock;
    std::vector<std::string> posts;
    std::vector<std::string> boxes;
    void post(uint32_t message, uint32_t wParam, const std::string* text) override {
        std::lock_guard guard(lock);
        char line[64];
        std::snprintf(line, sizeof line, "%x %u/%u", message, wParam & 0xFFFF, wParam >> 16);
        posts.push_back(std::string(line) + (text ? " " + *text : ""));
    }
    void messageBox(const std::string& caption, const std::string& text) override {
        std::lock_guard guard(lock);
        boxes.push_back(caption + ": " + text);
    }
    std::string text(uint32_t id) override {
        return id == 1259 ? "upload %s" : "t" + std::to_string(id);
    }
};

// A connection check that always finds the service.
struct Online : ConnectionProbe {
    bool reach(const std::string&, bool) override { return true; }
};

// A connection check that finds the service for the first `online` checks
// and never again after them.
struct Offline : ConnectionProbe {
    explicit Offline(int online = 0) : left(online) {}
    std::atomic<int> left;
    bool reach(const std::string&, bool) override { return left.fetch_sub(1) > 0; }
};

}  // namespace lh
