/*
 * Checks how messages from the bus behave while an event loop wait is running. With input
 * excluded, a message is accepted at once but reaches its handler after the wait; with input let
 * in, it arrives during the wait.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <string>
#include <vector>

#include "QtTestSupport.h"
#include "platform/ipc/BusClient.h"
#include "platform/ipc/BusEndpoint.h"
#include "platform/ipc/MessageBus.h"
#include "platform/qt/BusDelivery.h"
#include "platform/qt/EventLoopWait.h"
#include "testsupport/BusTestSupport.h"

namespace lh {
namespace {

using namespace bustest;
using namespace qttest;
using namespace std::chrono_literals;

TEST(EventLoopWaitBus, BusMessagesWaitForTheEndOfAnExcludingWait) {
    RuntimeFolder runtime;
    MessageBus bus;
    BusDelivery delivery(bus);
    RecordingHandler handler;
    BusEndpoint endpoint(bus, "MainWnd", &handler);
    ASSERT_TRUE(endpoint.isBound()) << endpoint.error();
    BusClient client(bus);

    EventLoopWait wait;
    int steps = 0;
    // Starts at a value that cannot pass for the expected 0 if the last step never runs.
    size_t heardInWait = 99;
    wait.waitUntil(
        [&] {
            ++steps;
            if (steps == 1) {
                EXPECT_TRUE(BusDeliveryPause::isActive());
                // Posting succeeds while delivery is paused, so the reply says the message was
                // taken, not that it was heard.
                EXPECT_EQ(client.post("MainWnd", {"Completed", 2, 7}, 5s).status,
                          BusReply::kPosted);
            }
            // Steps 1 to 5 each ask for another round of the loop, giving the message five chances
            // to slip through before step 6 counts.
            if (steps < 6) {
                QTimer::singleShot(0, [&wait] { wait.wake(); });
                return false;
            }
            heardInWait = handler.heard.size();
            return true;
        },
        true);
    EXPECT_EQ(heardInWait, 0u);
    EXPECT_FALSE(BusDeliveryPause::isActive());
    ASSERT_TRUE(runUntil([&] { return !handler.heard.empty(); }));
    EXPECT_EQ(handler.heard, std::vector<std::string>{"message Completed 2 7"});

    // A wait that lets input in lets the bus in too.
    handler.heard.clear();
    ASSERT_EQ(client.post("MainWnd", {"Again", 0, 0}, 5s).status, BusReply::kPosted);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&wait] { wait.wake(); });
    watchdog.start(20000);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&wait] { wait.wake(); });
    // The condition is looked at again only after a wake, so this timer wakes the wait every
    // millisecond.
    poll.start(1);
    wait.waitUntil([&] { return !handler.heard.empty(); }, false);
    EXPECT_EQ(handler.heard, std::vector<std::string>{"message Again 0 0"});
}

}  // namespace
}  // namespace lh
