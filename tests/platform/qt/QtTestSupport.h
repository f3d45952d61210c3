#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "platform/Launcher.h"

namespace lh::qttest {

// Runs the event loop, waiting for events, until `done` holds; false when a
// generous watchdog runs out first (the test then fails instead of hanging).
inline bool runUntil(const std::function<bool()>& done, int watchdogMs = 20000) {
    bool expired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&expired] { expired = true; });
    watchdog.start(watchdogMs);
    while (!done() && !expired) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// Handles the events waiting now, a few rounds, without waiting for more.
inline void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Notes what it is asked to open and starts nothing.
class RecordingLauncher : public Launcher {
public:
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
