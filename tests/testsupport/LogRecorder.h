#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Logger.h"

namespace lh::test {

// The process's logger while it lives: keeps every line as "source: text",
// and puts back the logger before it when it goes.
class LogRecorder : public Logger {
public:
    LogRecorder() : scope_(*this) {}

    void write(std::string_view source, std::string_view text) override {
        std::lock_guard<std::mutex> guard(mutex_);
        lines_.push_back(std::string(source) + ": " + std::string(text));
    }

    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return lines_;
    }
    // Every line joined, one a line, for a failure message.
    std::string text() const {
        std::string all;
        for (const std::string& line : lines()) all += line + "\n";
        return all;
    }
    // How many lines hold `part`.
    size_t count(std::string_view part) const {
        size_t n = 0;
        for (const std::string& line : lines())
            if (line.find(part) != std::string::npos) ++n;
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    Scope scope_;
};

}  // namespace lh::test
