#include "platform/qt/EventLoopWait.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/qt/UiApplication.h"

namespace lh {
namespace {

// Ends a wait that would otherwise never end, so a broken wait fails the test
// instead of hanging it.
struct Guard {
    explicit Guard(EventLoopWait& wait) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [this, &wait] {
            fired = true;
            wait.wake();
        });
        timer.start(10000);
    }
    QTimer timer;
    bool fired = false;
};

// Wakes `wait` from the loop itself, once the loop runs again.
void wakeFromLoop(EventLoopWait& wait) {
    QTimer::singleShot(0, [&wait] { wait.wake(); });
}

struct ClickCounter : QWidget {
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    int presses = 0;
};

TEST(EventLoopWait, StepRunsAgainAfterAWakeFromAnotherThread) {
    EventLoopWait wait;
    Guard guard(wait);
    int steps = 0;
    std::thread other;
    wait.waitUntil(
        [&] {
            if (++steps == 1) other = std::thread([&wait] { wait.wake(); });
            return steps == 2;
        },
        false);
    other.join();
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(guard.fired);
}

TEST(EventLoopWait, AWakeDuringTheStepIsNotLost) {
    EventLoopWait wait;
    Guard guard(wait);
    int steps = 0;
    wait.waitUntil(
        [&] {
            ++steps;
            if (steps == 1) {
                // As if another thread woke us while the step was still running.
                std::thread([&wait] { wait.wake(); }).join();
                return false;
            }
            return true;
        },
        true);
    EXPECT_EQ(steps, 2);
    EXPECT_FALSE(guard.fired);
}

TEST(EventLoopWait, InputPostedDuringAnExcludingWaitArrivesAfterIt) {
    ClickCounter widget;
    widget.resize(50, 50);
    widget.show();
    EventLoopWait wait;
    Guard guard(wait);
    int steps = 0;
    int pressesSeenInWait = -1;
    wait.waitUntil(
        [&] {
            ++steps;
            if (steps == 1) {
                QPointF at(10, 10);
                QCoreApplication::postEvent(
                    &widget, new QMouseEvent(QEvent::MouseButtonPress, at, widget.mapToGlobal(at),
                                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            }
            // Three more rounds of the loop, each of them a chance to deliver it.
            if (steps < 4) {
                wakeFromLoop(wait);
                return false;
            }
            pressesSeenInWait = widget.presses;
            return true;
        },
        true);
    EXPECT_EQ(pressesSeenInWait, 0);
    processEvents();
    EXPECT_EQ(widget.presses, 1);
    EXPECT_FALSE(guard.fired);
}

// Input held back by a wait comes back ahead of input that arrived later and
// is still queued when the wait ends: a press held by the wait and a release
// posted at its very end reach the widget as a click, not the other way round.
TEST(EventLoopWait, HeldInputKeepsItsPlaceBeforeLaterInput) {
    struct Recorder : QWidget {
        void mousePressEvent(QMouseEvent*) override { order += 'P'; }
        void mouseReleaseEvent(QMouseEvent*) override { order += 'R'; }
        std::string order;
    } widget;
    widget.resize(50, 50);
    widget.show();
    const QPointF at(10, 10);
    auto mouse = [&](QEvent::Type type) {
        return new QMouseEvent(type, at, widget.mapToGlobal(at), Qt::LeftButton,
                               type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                               Qt::NoModifier);
    };
    EventLoopWait wait;
    Guard guard(wait);
    bool done = false;
    QCoreApplication::postEvent(&widget, mouse(QEvent::MouseButtonPress));
    // Runs in the same round of the loop as the press, after it: the release
    // lands behind that round and the wait ends before another one.
    QTimer::singleShot(0, [&] {
        QCoreApplication::postEvent(&widget, mouse(QEvent::MouseButtonRelease));
        done = true;
        wait.wake();
    });
    wait.waitUntil([&] { return done; }, true);
    EXPECT_EQ(widget.order, "");
    for (int i = 0; i < 3; ++i) processEvents();
    EXPECT_EQ(widget.order, "PR");
    EXPECT_FALSE(guard.fired);
}

TEST(EventLoopWait, SocketNotificationsWaitForTheEndOfAnExcludingWait) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    int activations = 0;
    {
        QSocketNotifier notifier(fds[0], QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
            char byte;
            if (::read(fds[0], &byte, 1) == 1) ++activations;
        });
        EventLoopWait wait;
        Guard guard(wait);
        int steps = 0;
        int seenInWait = -1;
        wait.waitUntil(
            [&] {
                ++steps;
                if (steps == 1) {
                    EXPECT_EQ(::write(fds[1], "x", 1), 1);
                }
                if (steps < 4) {
                    wakeFromLoop(wait);
                    return false;
                }
                seenInWait = activations;
                return true;
            },
            true);
        EXPECT_EQ(seenInWait, 0);
        EXPECT_FALSE(guard.fired);

        // Afterwards the notifier is back and fires for the waiting byte.
        EventLoopWait after;
        Guard guardAfter(after);
        QObject::connect(&notifier, &QSocketNotifier::activated, [&after] { after.wake(); });
        after.waitUntil([&] { return activations == 1; }, false);
        EXPECT_TRUE(notifier.isEnabled());
        EXPECT_FALSE(guardAfter.fired);

        // A wait that lets input through delivers the notification inside it.
        EXPECT_EQ(::write(fds[1], "y", 1), 1);
        after.waitUntil([&] { return activations == 2; }, false);
        EXPECT_FALSE(guardAfter.fired);
    }
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(EventLoopWait, PumpHandlesPendingWorkButHoldsInput) {
    ClickCounter widget;
    widget.resize(50, 50);
    widget.show();
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    QPointF at(5, 5);
    QCoreApplication::postEvent(
        &widget, new QMouseEvent(QEvent::MouseButtonPress, at, widget.mapToGlobal(at),
                                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    for (int i = 0; i < 3 && !timerRan; ++i) EventLoopWait::pump(true);
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(widget.presses, 0);
    EXPECT_FALSE(EventLoopWait::holdingInput());
    processEvents();
    EXPECT_EQ(widget.presses, 1);
}

TEST(EventLoopWait, WorkerHelperReturnsTheResultWhileTheLoopRuns) {
    EventLoopWait wait;
    std::promise<int> fromLoop;
    std::future<int> seenByWorker = fromLoop.get_future();
    // The worker can only finish when the loop runs during the wait.
    QTimer::singleShot(0, [&] { fromLoop.set_value(41); });
    int result = runBlocking(wait, [&] { return seenByWorker.get() + 1; });
    EXPECT_EQ(result, 42);

    EXPECT_THROW(runBlocking(wait, []() -> int { throw std::runtime_error("disc missing"); }),
                 std::runtime_error);
    bool ran = false;
    runBlocking(wait, [&] { ran = true; });
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace lh
