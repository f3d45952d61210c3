/*
 * Exercises repeating timers that are started for a client and report back through its onTimer.
 * Where time matters, a ManualTimerBackend is created first and advance() moves its clock, so
 * nothing waits on real time. The service is reached through static calls and its running timers
 * outlive a single call, so tests stop what they started or leave that to the client's destructor.
 */
#include "platform/TimerService.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ManualTimerBackend.h"
#include "platform/TimerClient.h"

namespace lh {
namespace {

struct Client : TimerClient {
    std::vector<uint32_t> fired;
    void onTimer(uint32_t id) override { fired.push_back(id); }
};

TEST(TimerService, IdsAreNeverZeroAndNeverShared) {
    // Without a backend nothing can fire; the ids must still be usable.
    Client client;
    uint32_t a = TimerService::start(&client, 10);
    uint32_t b = TimerService::start(&client, 10);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    TimerService::stop(&client, a);
    TimerService::stop(&client, b);
    EXPECT_EQ(TimerService::runningCount(), 0u);
}

TEST(TimerService, RepeatsUntilStopped) {
    ManualTimerBackend clock;
    Client client;
    uint32_t id = TimerService::start(&client, 100);
    // Due at 100, 200 and 300; the fourth firing would come at 400, past the 350 reached.
    clock.advance(350);
    EXPECT_EQ(client.fired, (std::vector<uint32_t>{id, id, id}));
    TimerService::stop(&client, id);
    clock.advance(1000);
    EXPECT_EQ(client.fired.size(), 3u);
}

TEST(TimerService, StopWithAnotherClientsIdLeavesTheTimerRunning) {
    ManualTimerBackend clock;
    Client owner, other;
    uint32_t id = TimerService::start(&owner, 50);
    // An id counts only together with the client that started it, so this call must change
    // nothing.
    TimerService::stop(&other, id);
    clock.advance(50);
    EXPECT_EQ(owner.fired, std::vector<uint32_t>{id});
    EXPECT_TRUE(TimerService::isRunning(id));
}

TEST(TimerService, DestroyedClientStopsAllItsTimers) {
    ManualTimerBackend clock;
    Client survivor;
    uint32_t kept = TimerService::start(&survivor, 30);
    {
        Client doomed;
        TimerService::start(&doomed, 10);
        TimerService::start(&doomed, 20);
        EXPECT_EQ(TimerService::runningCount(), 3u);
    }
    EXPECT_EQ(TimerService::runningCount(), 1u);
    clock.advance(30);  // would reach the dead client if its timers lived on
    // The kept timer is due exactly at 30, and advance() includes its end point.
    EXPECT_EQ(survivor.fired, std::vector<uint32_t>{kept});
    TimerService::stop(&survivor, kept);
    EXPECT_EQ(TimerService::runningCount(), 0u);
}

TEST(TimerService, TimersFireInOrderOfDueTime) {
    ManualTimerBackend clock;
    Client client;
    uint32_t slow = TimerService::start(&client, 70);
    uint32_t fast = TimerService::start(&client, 30);
    clock.advance(100);
    // The fast timer is due at 30, 60 and 90 and the slow one at 70, so a single advance must
    // merge them by due time.
    EXPECT_EQ(client.fired, (std::vector<uint32_t>{fast, fast, slow, fast}));
    TimerService::stopAll(&client);
}

TEST(TimerService, ATimerStoppedByAnotherHandlerDoesNotFire) {
    ManualTimerBackend clock;
    struct Stopper : TimerClient {
        uint32_t victimId = 0;
        TimerClient* victim = nullptr;
        void onTimer(uint32_t) override { TimerService::stop(victim, victimId); }
    } stopper;
    Client victim;
    stopper.victim = &victim;
    TimerService::start(&stopper, 10);
    // Both timers are due at 10 and the stopper's started first. Its handler runs while the
    // victim's timer is already due, so the stop must also cancel a firing in the same advance.
    stopper.victimId = TimerService::start(&victim, 10);
    clock.advance(10);
    EXPECT_TRUE(victim.fired.empty());
    TimerService::stopAll(&stopper);
}

}  // namespace
}  // namespace lh
