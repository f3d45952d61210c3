/*
 * Shares the event loop helpers with the Qt tests and supplies a launcher that records requests in
 * order and reports success.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/Launcher.h"
#include "testsupport/EventLoop.h"

namespace lh::qttest {

using test::runUntil;
using test::settle;

// Notes what it is asked to open and starts nothing.
class RecordingLauncher : public Launcher {
public:
    // Only the program is noted; the other arguments are ignored and the process id is not
    // written.
    int start(const std::string& program, const std::vector<std::string>&, const std::string&,
              pid_t*) override {
        started.push_back(program);
        return 0;
    }
    int openUrl(const std::string& url, pid_t*) override {
        opened.push_back(url);
        return 0;
    }
    std::vector<std::string> started;
    std::vector<std::string> opened;
};

}  // namespace lh::qttest
