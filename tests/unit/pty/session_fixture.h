// Shared set-up for session tests: a PtyManager, profiles by id, a captured log, and
// sessions started with a recording channel. Every session still running at the end is
// killed and waited for.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "pty/manager.h"
#include "support/captured_log.h"
#include "support/recording_channel.h"

namespace tevra::pty {

// Gives session tests a manager, a table of profiles and a log to inspect, and cleans up after
// them. Tests fill the table with add_profile; start and try_start then pass the manager a lookup
// into that table along with a recording channel. Channels are remembered so that TearDown can
// report the problems they noted once the sessions are over. The channel list has a lock but the
// profile table has none, so profiles must be added before several threads start sessions.
class SessionTest : public ::testing::Test {
protected:
    struct Started {
        std::string id;
        std::shared_ptr<tevra::testing::RecordingChannel> channel;
    };

    void TearDown() override {
        // Killing comes first because wait_idle would otherwise wait for shells that have no
        // reason to end. The channels are read last, when no session is left to send to them.
        manager.kill_all();
        manager.wait_idle();
        for (const auto& ch : channels_)
            for (const auto& p : ch->problems()) ADD_FAILURE() << p;
    }

    shells::Profile& add_profile(const std::string& id, std::vector<std::string> args,
                                 std::map<std::string, std::string> env = {}, std::string command = "/bin/sh") {
        shells::Profile p;
        p.id = id;
        p.name = id;
        p.command = std::move(command);
        p.args = std::move(args);
        p.env = std::move(env);
        // An existing id is overwritten, which lets a loop reuse one name. References into a
        // std::map survive later insertions, so the returned one stays usable.
        return profiles_[id] = p;
    }
    // An interactive /bin/sh whose prompt is "tv> ".
    shells::Profile& add_interactive(const std::string& id) { return add_profile(id, {"-i"}, {{"PS1", "tv> "}}); }

    ProfileLookup lookup() {
        return [this](const std::string& id) -> std::optional<shells::Profile> {
            auto it = profiles_.find(id);
            if (it == profiles_.end()) return std::nullopt;
            return it->second;
        };
    }

    Result<std::string> try_start(const std::string& profile_id, std::shared_ptr<tevra::testing::RecordingChannel> ch,
                                  const std::optional<std::string>& cwd = std::nullopt, std::uint16_t cols = 80,
                                  std::uint16_t rows = 24) {
        {
            // The lock covers just the list and is released before spawn, so starts on several
            // threads can overlap.
            std::lock_guard lock(channels_mutex_);
            channels_.push_back(ch);
        }
        return manager.spawn(profile_id, lookup(), cwd, cols, rows, ch);
    }

    Started start(const std::string& profile_id, const std::optional<std::string>& cwd = std::nullopt,
                  std::uint16_t cols = 80, std::uint16_t rows = 24) {
        auto ch = std::make_shared<tevra::testing::RecordingChannel>();
        auto id = try_start(profile_id, ch, cwd, cols, rows);
        // A failed start is recorded but does not end the test; the caller goes on with an empty
        // id.
        EXPECT_TRUE(id.ok()) << (id.ok() ? "" : id.error().message());
        return {id.ok() ? *id : std::string(), ch};
    }

    // Declared before the manager, so it is destroyed after it and can still take records while
    // the manager shuts down.
    tevra::testing::CapturedLog log;
    PtyManager manager;

private:
    std::map<std::string, shells::Profile> profiles_;
    std::mutex channels_mutex_;  // sessions may be started from several threads
    std::vector<std::shared_ptr<tevra::testing::RecordingChannel>> channels_;
};

}  // namespace tevra::pty
