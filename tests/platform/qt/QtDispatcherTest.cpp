/*
 * Checks how QtDispatcher carries tasks from other threads to the main loop. Posted tasks wait in
 * a queue and run on the user-interface thread while its events are processed, in the order in
 * which each thread posted them. Tasks are dropped once the main loop has ended or the dispatcher
 * is destroyed.
 */
#include "platform/qt/QtDispatcher.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "QtTestSupport.h"
#include "platform/qt/UiApplication.h"

namespace lh {
namespace {

using namespace qttest;

TEST(QtDispatcher, TasksFromSeveralThreadsRunOnTheUserInterfaceThreadInTheirOrder) {
    QtDispatcher dispatcher;
    constexpr int kThreads = 4;
    constexpr int kTasks = 250;
    const std::thread::id ui = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kThreads);  // touched on the user-interface thread only
    int ran = 0;
    bool allOnUi = true;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kTasks; ++i) {
                // t and i are copied because the loops move on before the task runs. The rest is
                // captured by reference and outlives the tasks.
                dispatcher.post([&, t, i] {
                    allOnUi = allOnUi && std::this_thread::get_id() == ui;
                    seen[t].push_back(i);
                    // No lock is needed, as the tasks run one after another on one thread. The
                    // last of the 4 x 250 = 1000 tasks ends the loop.
                    if (++ran == kThreads * kTasks) quitMainLoop();
                });
            }
        });
    }
    runMainLoop();
    for (std::thread& thread : threads) thread.join();

    EXPECT_TRUE(allOnUi);
    // Only the order within a thread is promised, so each thread's numbers are checked on their
    // own and the interleaving is left open.
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kTasks)) << "thread " << t;
        for (int i = 0; i < kTasks; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST(QtDispatcher, NoTaskRunsOnceTheMainLoopHasEnded) {
    QtDispatcher dispatcher;
    std::vector<const char*> ran;
    dispatcher.post([&] {
        ran.push_back("first");
        quitMainLoop();
        // Still queued when the loop ends.
        dispatcher.post([&] { ran.push_back("queued when the loop ended"); });
    });
    EXPECT_FALSE(dispatcher.hasEnded());
    runMainLoop();
    EXPECT_TRUE(dispatcher.hasEnded());
    std::thread late([&] { dispatcher.post([&] { ran.push_back("posted after the end"); }); });
    late.join();
    dispatcher.post([&] { ran.push_back("posted after the end, same thread"); });
    // Gives a wrongly kept task the chance to run before the check.
    settle();
    EXPECT_EQ(ran, std::vector<const char*>{"first"});
}

TEST(QtDispatcher, TasksLeftWhenTheDispatcherGoesAreDropped) {
    int ran = 0;
    {
        // The block destroys the dispatcher while its task is still queued, before any events are
        // processed.
        QtDispatcher dispatcher;
        dispatcher.post([&] { ++ran; });
    }
    settle();
    EXPECT_EQ(ran, 0);
    QtDispatcher dispatcher;
    dispatcher.post([&] { ++ran; });
    settle();
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace lh
