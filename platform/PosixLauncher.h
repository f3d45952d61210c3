#pragma once

#include <string>
#include <utility>

#include "platform/Launcher.h"

namespace lh {

// Starts programs with posix_spawn; web addresses go to `urlOpener`
// (xdg-open unless a test names another program) as its one argument.
class PosixLauncher : public Launcher {
public:
    explicit PosixLauncher(std::string urlOpener = "xdg-open") : urlOpener_(std::move(urlOpener)) {}

    int start(const std::string& program, const std::vector<std::string>& arguments,
              const std::string& workingFolder = {}, pid_t* child = nullptr) override;
    int openUrl(const std::string& url, pid_t* child = nullptr) override;

private:
    std::string urlOpener_;
};

}  // namespace lh
