// The first tab's session started ahead, with the real session manager and /bin/sh on
// real pseudo-terminals: what the claim hands over and in which order, the size after a
// claim, what does not match, the one offer, a shell that ended before its claim, and
// the drop at shutdown.
#include "app/first_session.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/captured_log.h"
#include "support/recording_channel.h"
#include "support/scratch_folder.h"

namespace tevra::app {
namespace {

using ::testing::HasSubstr;
using tevra::testing::RecordingChannel;

class FirstSessionTest : public ::testing::Test {
protected:
    void TearDown() override {
        first.drop();
        manager->kill_all();
        manager->wait_idle();
    }

    // A /bin/sh profile: `script` runs first, then an interactive shell with the prompt "tv> ".
    void add_profile(const std::string& id, const std::string& script) {
        shells::Profile p;
        p.id = id;
        p.name = id;
        p.command = "/bin/sh";
        p.args = {"-c", script + "; exec /bin/sh -i"};
        p.env = {{"PS1", "tv> "}};
        profiles[id] = p;
    }
    pty::ProfileLookup lookup() {
        return [this](const std::string& id) -> std::optional<shells::Profile> {
            auto it = profiles.find(id);
            if (it == profiles.end()) return std::nullopt;
            return it->second;
        };
    }
    // Waits for a condition; the clock only guards against a hang.
    template <class Done>
    static bool eventually(Done done) {
        const auto guard = std::chrono::steady_clock::now() + RecordingChannel::kHangGuard;
        while (!done()) {
            if (std::chrono::steady_clock::now() > guard) return false;
            std::this_thread::yield();
        }
        return true;
    }
    bool logged(const std::string& text) const {
        for (const auto& r : log.records())
            if (r.level == spdlog::level::info && r.text.find(text) != std::string::npos) return true;
        return false;
    }

    tevra::testing::CapturedLog log;
    tevra::testing::ScratchFolder dir;
    std::map<std::string, shells::Profile> profiles;
    std::shared_ptr<pty::PtyManager> manager = std::make_shared<pty::PtyManager>();
    FirstSession first{manager};
};

TEST_F(FirstSessionTest, TheClaimHandsOverTheHeldOutputFirstAndSizesTheSession) {
    // The shell prints before the claim and then waits for a line typed after it.
    const std::string marker = dir.path("printed");
    add_profile("sh", "echo early-1; echo early-2; : > '" + marker + "'; read x; echo after:$x");
    first.start("sh", lookup(), dir.path());
    ASSERT_TRUE(logged("terminal da primeira aba iniciado antes da página: perfil sh"));
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(marker); }));

    auto ch = std::make_shared<RecordingChannel>();
    auto id = first.claim("sh", dir.path(), 100, 40, ch);
    ASSERT_TRUE(id);
    EXPECT_TRUE(logged("terminal da primeira aba entregue à página: sessão " + *id));
    ASSERT_TRUE(manager->write(*id, "go\n").ok());
    ch->wait_for_output("tv> ");
    ASSERT_TRUE(manager->write(*id, "stty size; pwd\n").ok());
    auto out = ch->wait_for_output("tv> ", 2);

    EXPECT_THAT(out, ::testing::StartsWith("early-1\r\nearly-2\r\n"));
    EXPECT_THAT(out, HasSubstr("after:go"));
    EXPECT_THAT(out, HasSubstr("40 100\r\n"));
    EXPECT_THAT(out, HasSubstr(std::filesystem::canonical(dir.root()).string() + "\r\n"));
    EXPECT_TRUE(ch->problems().empty());
}

TEST_F(FirstSessionTest, AFirstRequestForAnotherProfileOrFolderEndsTheHeldShell) {
    struct Case {
        std::string profile;
        std::optional<std::string> started_in, asked_in;
    };
    const std::string here = dir.path(), there = dir.folder("there");
    const Case cases[] = {
        {"other", std::nullopt, std::nullopt},  // another profile
        {"sh", std::nullopt, here},             // a folder where none was given
        {"sh", here, std::nullopt},             // no folder where one was given
        {"sh", here, there},                    // another folder
        {"sh", here, here + "/"},               // the same folder written otherwise
    };
    add_profile("sh", "echo held");
    add_profile("other", "echo other");
    for (const auto& c : cases) {
        FirstSession fresh{manager};
        fresh.start("sh", lookup(), c.started_in);
        ASSERT_EQ(manager->session_count(), 1u);
        auto ch = std::make_shared<RecordingChannel>();
        EXPECT_FALSE(fresh.claim(c.profile, c.asked_in, 80, 24, ch)) << c.profile << " " << c.asked_in.value_or("null");
        manager->wait_idle();  // the held shell has ended
        EXPECT_EQ(manager->session_count(), 0u);
        EXPECT_TRUE(ch->messages().empty()) << "nothing of the held shell, not even its exit";
    }
    EXPECT_TRUE(logged("terminal da primeira aba descartado: a página pediu outro (perfil other, pasta nenhuma)"));
}

TEST_F(FirstSessionTest, OnlyTheFirstRequestIsEverOffered) {
    add_profile("sh", "echo held");
    first.start("sh", lookup(), std::nullopt);
    auto ch = std::make_shared<RecordingChannel>();
    auto id = first.claim("sh", std::nullopt, 80, 24, ch);
    ASSERT_TRUE(id);
    EXPECT_FALSE(first.claim("sh", std::nullopt, 80, 24, std::make_shared<RecordingChannel>()));
    EXPECT_EQ(manager->session_count(), 1u) << "a later request leaves the claimed shell alone";

    // A start after the first request starts nothing.
    FirstSession late{manager};
    EXPECT_FALSE(late.claim("sh", std::nullopt, 80, 24, ch));
    late.start("sh", lookup(), std::nullopt);
    EXPECT_EQ(manager->session_count(), 1u);
    EXPECT_FALSE(late.claim("sh", std::nullopt, 80, 24, ch));
}

TEST_F(FirstSessionTest, AShellThatEndedBeforeItsClaimHandsOverItsOutputThenItsExit) {
    shells::Profile p;
    p.id = "brief";
    p.name = "brief";
    p.command = "/bin/sh";
    p.args = {"-c", "echo last words; exit 3"};
    profiles["brief"] = p;
    first.start("brief", lookup(), std::nullopt);
    ASSERT_TRUE(eventually([&] { return manager->session_count() == 0; }));

    auto ch = std::make_shared<RecordingChannel>();
    auto id = first.claim("brief", std::nullopt, 100, 40, ch);
    ASSERT_TRUE(id) << "a shell that already ended is still the first tab's";
    EXPECT_EQ(ch->wait_exit(), 3u);
    EXPECT_EQ(ch->output(), "last words\r\n");
    EXPECT_TRUE(ch->problems().empty()) << "the exit message comes last";
}

TEST_F(FirstSessionTest, AStartThatFailsHoldsNothing) {
    first.start("missing", lookup(), std::nullopt);
    EXPECT_EQ(manager->session_count(), 0u);
    EXPECT_TRUE(logged("terminal da primeira aba não iniciado antes da página: perfil de shell não encontrado: missing"));
    EXPECT_FALSE(first.claim("missing", std::nullopt, 80, 24, std::make_shared<RecordingChannel>()));
}

// A shell writing far more than may be held is paused until the held output is dropped;
// it then goes on, and the shutdown ends it and its threads.
TEST_F(FirstSessionTest, TheDropAtShutdownReleasesAShellPausedOnHeldOutput) {
    const std::string marker = dir.path("written");
    add_profile("loud", "head -c 4000000 /dev/zero | tr '\\0' x; : > '" + marker + "'");
    first.start("loud", lookup(), std::nullopt);
    first.drop();
    EXPECT_TRUE(logged("terminal da primeira aba descartado no encerramento"));
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(marker); })) << "the shell is still paused";
    manager->kill_all();
    manager->wait_idle();
    EXPECT_EQ(manager->session_count(), 0u);
}

}  // namespace
}  // namespace tevra::app
