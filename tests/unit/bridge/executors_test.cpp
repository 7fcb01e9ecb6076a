// Worker pool and loop thread: overlap on the pool, strict order on the loop.
#include "bridge/executors.h"

#include <future>

#include <gtest/gtest.h>

namespace tevra::bridge {
namespace {

TEST(WorkerPool, TasksRunAtTheSameTime) {
    // Each task waits for the other: this only finishes if both run at once.
    WorkerPool pool(2);
    std::promise<void> a, b;
    auto fa = a.get_future().share();
    auto fb = b.get_future().share();
    std::promise<void> done1, done2;
    pool.post([&] {
        a.set_value();
        fb.wait();
        done1.set_value();
    });
    pool.post([&] {
        b.set_value();
        fa.wait();
        done2.set_value();
    });
    done1.get_future().wait();
    done2.get_future().wait();
}

TEST(LoopThread, RunsTasksOneAtATimeInPostingOrder) {
    std::vector<int> order;
    std::promise<void> done;
    {
        LoopThread loop;
        for (int i = 0; i < 100; ++i) loop.post([&order, i] { order.push_back(i); });
        loop.post([&] { done.set_value(); });
        done.get_future().wait();
    }
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
}

TEST(WorkerPool, DestructionFinishesQueuedTasks) {
    std::atomic<int> ran{0};
    {
        WorkerPool pool(1);
        for (int i = 0; i < 50; ++i) pool.post([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 50);
}

}  // namespace
}  // namespace tevra::bridge
