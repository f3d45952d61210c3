#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace lh::test {

// Runs the event loop, waiting for events, until `done` holds; false when a
// generous watchdog runs out first (the test then fails instead of hanging).
// `done` is asked once a round and never again after it held, so it may act
// (send a request) as well as look.
inline bool runUntil(const std::function<bool()>& done, int watchdogMs = 60000) {
    bool expired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&expired] { expired = true; });
    watchdog.start(watchdogMs);
    for (;;) {
        if (done()) return true;
        if (expired) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Handles the events waiting now, paint events above all, a few rounds,
// without waiting for more.
inline void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

}  // namespace lh::test
