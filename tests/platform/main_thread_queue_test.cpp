#include "platform/main_thread_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace velora::platform {
namespace {

// Several threads post while the main thread drains, as the ad network and
// the HTTP worker do; every task runs exactly once, on the draining thread,
// and each poster's tasks run in its posting order.
TEST(MainThreadQueue, RunsEveryTaskPostedFromManyThreadsOnceAndInOrder) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    MainThreadQueue queue;
    std::vector<std::vector<int>> seen(kThreads);
    const auto mainThread = std::this_thread::get_id();
    std::atomic<bool> wrongThread = false;
    std::atomic<int> finished = 0;

    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                queue.post([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) {
                        wrongThread = true;
                    }
                    seen[t].push_back(i);
                });
            }
            ++finished;
        });
    }
    while (finished < kThreads) {
        queue.drain();
    }
    for (auto& poster : posters) {
        poster.join();
    }
    queue.drain();

    EXPECT_FALSE(wrongThread);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i) {
            ASSERT_EQ(seen[t][i], i);
        }
    }
}

TEST(MainThreadQueue, WorkPostedWhileDrainingWaitsForTheNextDrain) {
    MainThreadQueue queue;
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        queue.post(again);
    };
    queue.post(again);
    queue.drain();
    EXPECT_EQ(runs, 1);
    queue.drain();
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace velora::platform
