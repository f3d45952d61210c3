#include "platform/OrderedWorkers.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Processors.h"
#include "platform/WakeSignal.h"

namespace lh {
namespace {

// Job 0 finishes last: it waits until every other job has finished. Its
// result still comes first.
TEST(OrderedWorkers, ResultsComeInJobOrderWhateverOrderTheyFinishIn) {
    WakeSignal finished;
    std::atomic<int> done{0};
    OrderedWorkers<int, std::string> workers(
        4, 4,
        [&](std::monostate&, const int& job) {
            if (job == 0) finished.waitUntil([&] { return done.load() == 3; });
            ++done;
            return "job " + std::to_string(job);
        },
        [&] { finished.wake(); });
    for (int i = 0; i < 4; ++i) EXPECT_EQ(workers.add(i), size_t(i));
    for (size_t i = 0; i < 4; ++i) {
        finished.waitUntil([&] { return workers.ready(i); });
        EXPECT_EQ(workers.take(i), "job " + std::to_string(i));
    }
}

TEST(OrderedWorkers, AJobsExceptionReachesTakeAndTheOthersGoOn) {
    WakeSignal finished;
    OrderedWorkers<int, int> workers(
        2, 3,
        [](std::monostate&, const int& job) {
            if (job == 1) throw std::runtime_error("job 1 failed");
            return job * 10;
        },
        [&] { finished.wake(); });
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) workers.add(i);
    for (size_t i = 0; i < 3; ++i) {
        finished.waitUntil([&] { return workers.ready(i); });
        try {
            seen.push_back(std::to_string(workers.take(i)));
        } catch (const std::runtime_error& e) {
            seen.push_back(e.what());
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "job 1 failed", "20"}));
}

// Two workers may run two jobs past the oldest result not taken; with those
// finished and none taken, the rest wait. Jobs let go before they started
// never run, and after stop() no job starts.
TEST(OrderedWorkers, NoJobStartsBeyondTheWindowOrAfterStop) {
    WakeSignal finished;
    std::mutex mutex;
    std::vector<int> ran;
    OrderedWorkers<int, int> workers(
        2, 2,
        [&](std::monostate&, const int& job) {
            std::lock_guard<std::mutex> lock(mutex);
            ran.push_back(job);
            return job;
        },
        [&] { finished.wake(); });
    for (int i = 0; i < 10; ++i) workers.add(i);
    finished.waitUntil([&] { return workers.ready(0) && workers.ready(1); });
    EXPECT_EQ(workers.started(), 2u);
    EXPECT_EQ(workers.take(1), 1) << "job 0 let go unread";
    workers.drop(5);  // jobs 2 to 5 are not wanted: 2 and 3 may run, 4 and 5 never
    finished.waitUntil([&] { return workers.ready(6) && workers.ready(7); });
    EXPECT_EQ(workers.take(6), 6);
    finished.waitUntil([&] { return workers.ready(8); });
    workers.stop();
    EXPECT_TRUE(workers.stopping());
    std::sort(ran.begin(), ran.end());
    for (int skipped : {4, 5, 9})
        EXPECT_EQ(std::count(ran.begin(), ran.end(), skipped), 0) << skipped;
    for (int wanted : {0, 1, 6, 7, 8})
        EXPECT_EQ(std::count(ran.begin(), ran.end(), wanted), 1) << wanted;
}

// Each thread keeps a state of its own from job to job, and jobs may come
// after the first results were taken.
TEST(OrderedWorkers, EachThreadKeepsItsOwnStateAsJobsKeepComing) {
    struct Seen {
        int jobs = 0;
    };
    WakeSignal finished;
    OrderedWorkers<int, int, Seen> workers(
        1, 6, [](Seen& seen, const int&) { return ++seen.jobs; }, [&] { finished.wake(); });
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(workers.add(int(i)), i);
        finished.waitUntil([&] { return workers.ready(i); });
        EXPECT_EQ(workers.take(i), int(i) + 1) << "one thread ran every job";
    }
}

// `taskset` gives the process fewer processors; so does an affinity mask set here.
TEST(Processors, FollowTheAffinityMask) {
    cpu_set_t old;
    ASSERT_EQ(sched_getaffinity(0, sizeof old, &old), 0);
    EXPECT_EQ(usableProcessors(), CPU_COUNT(&old));
    int first = 0;
    while (!CPU_ISSET(first, &old)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(usableProcessors(), 1);
    ASSERT_EQ(sched_setaffinity(0, sizeof old, &old), 0);
}

}  // namespace
}  // namespace lh
