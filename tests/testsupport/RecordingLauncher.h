#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Launcher.h"

namespace lh::test {

// Starts and opens nothing, and says it did: notes each program it was asked
// to start with its arguments (then runs onStart, when set) and each address
// it was asked to open.
struct RecordingLauncher : Launcher {
    int start(const std::string& program, const std::vector<std::string>& arguments,
              const std::string&, pid_t*) override {
        started.push_back(program);
        startArguments.push_back(arguments);
        if (onStart) onStart();
        return 0;
    }
    int openUrl(const std::string& url, pid_t*) override {
        opened.push_back(url);
        return 0;
    }
    std::vector<std::string> started;
    std::vector<std::vector<std::string>> startArguments;
    std::vector<std::string> opened;
    std::function<void()> onStart;
};

}  // namespace lh::test
