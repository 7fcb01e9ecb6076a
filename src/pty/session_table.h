// The session table shared by PtyManager and every exit watcher, and the registry of
// exit-watcher threads. Internal to the pty module.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/pseudo_console.h"

namespace tevra::pty {

// A session's input, with its own lock so that writes to one session never interleave
// while the table lock is free for everything else (a write may have to wait for the
// shell to read).
struct SessionInput {
    std::mutex mutex;
    std::unique_ptr<platform::InputWriter> writer;
};

struct SessionEntry {
    std::optional<std::uint32_t> pid;
    std::unique_ptr<platform::PseudoConsole> console;  // destroying it closes the console
    std::shared_ptr<SessionInput> input;
    std::unique_ptr<platform::Terminator> terminator;
};

struct SessionTable {
    std::mutex mutex;
    std::map<std::string, SessionEntry> sessions;
};

// Exit-watcher threads by session id; a watcher lists itself as done as its last act.
struct WatcherRegistry {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, std::thread> threads;
    std::vector<std::string> done;

    // Joins the threads that have listed themselves as done.
    void join_done();
};

}  // namespace tevra::pty
