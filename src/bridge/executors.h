// Standard-thread executors: a pool of workers for task commands, and a single loop
// thread that runs posted work one item at a time in posting order (the main loop of
// the headless host).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "bridge/dispatcher.h"

namespace tevra::bridge {

// Runs tasks on `threads` workers; the destructor finishes the queued tasks, then joins.
class WorkerPool final : public Executor {
public:
    explicit WorkerPool(unsigned threads);
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(std::function<void()> task) override;

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

// One thread, tasks in posting order, never two at once.
class LoopThread final : public Executor {
public:
    LoopThread() : pool_(1) {}
    void post(std::function<void()> task) override { pool_.post(std::move(task)); }

private:
    WorkerPool pool_;
};

}  // namespace tevra::bridge
