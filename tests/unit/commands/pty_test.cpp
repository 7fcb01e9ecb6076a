// The session commands over a real settings state and real /bin/sh sessions.
#include "commands/pty.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/captured_log.h"
#include "support/recording_channel.h"
#include "support/scratch_folder.h"

namespace tevra::commands {
namespace {

using tevra::testing::RecordingChannel;

// PS1 gives the shell a known prompt, "tv> ", which the tests wait for to tell when a command has
// ended.
shells::Profile sh_profile(const std::string& id, std::vector<std::string> args, bool hidden = false) {
    shells::Profile p;
    p.id = id;
    p.name = id;
    p.command = "/bin/sh";
    p.args = std::move(args);
    p.hidden = hidden;
    p.env = {{"PS1", "tv> "}};
    return p;
}

class PtyCommands : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so no shell outlives its test. Killing comes first because
    // an interactive shell would not end by itself and wait_idle() would keep waiting.
    void TearDown() override {
        manager.kill_all();
        manager.wait_idle();
    }
    tevra::testing::CapturedLog log;
    tevra::testing::ScratchFolder dir;
    // Declared last and so destroyed first, while the log and the folder still exist.
    pty::PtyManager manager;
};

TEST_F(PtyCommands, SessionLifeThroughTheCommands) {
    Settings doc = default_settings();
    // The first profile is a decoy that would exit at once with 0. The hidden one is asked for by
    // id, so hiding a profile does not stop it from being started.
    doc.profiles = {sh_profile("visible", {"-c", "exit 0"}), sh_profile("hidden-sh", {"-i"}, true)};
    SettingsState state(dir.root(), doc, std::nullopt);

    auto ch = std::make_shared<RecordingChannel>();
    // A size of 0 by 0 is accepted at the start, and the resize below then sets the real one.
    auto id = pty_spawn(manager, state, "hidden-sh", std::nullopt, 0, 0, ch);
    ASSERT_TRUE(id.ok()) << id.error().message();
    ASSERT_TRUE(pty_resize(manager, *id, 40, 12).ok());
    ASSERT_TRUE(pty_write(manager, *id, "stty size\n").ok());
    ch->wait_for_output("tv> ", 2);  // stty has ended and the prompt is back
    // The resize takes columns before rows, but stty prints rows first, so 40 and 12 come out as
    // "12 40". The terminal turns the line feed into \r\n.
    EXPECT_THAT(ch->output(), ::testing::HasSubstr("12 40\r\n"));
    EXPECT_EQ(pty_has_running_process(manager, *id).value(), false);
    pty_kill(manager, *id);
    EXPECT_EQ(ch->wait_exit(), 1u);
    manager.wait_idle();

    const std::string gone = "sessão de terminal não encontrada: " + *id;
    // The id stays well formed but its session has ended, so each call must name it as not found.
    // The kill further down has no result to check and must simply do no harm.
    EXPECT_EQ(pty_write(manager, *id, "x").error().message(), gone);
    EXPECT_EQ(pty_resize(manager, *id, 1, 1).error().message(), gone);
    EXPECT_EQ(pty_has_running_process(manager, *id).error().message(), gone);
    pty_kill(manager, *id);
    EXPECT_TRUE(ch->problems().empty());
}

TEST_F(PtyCommands, TheProfileIsLookedUpInTheCurrentDocument) {
    SettingsState state(dir.root(), default_settings(), std::nullopt);
    auto ch = std::make_shared<RecordingChannel>();
    auto missing = pty_spawn(manager, state, "later", std::nullopt, 80, 24, ch);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message(), "perfil de shell não encontrado: later");
    // A refused start sends nothing on the channel, not even an exit message.
    EXPECT_TRUE(ch->messages().empty());

    Settings doc = default_settings();
    doc.profiles = {sh_profile("later", {"-c", "exit 7"})};
    // The same state object serves both calls, so the second one finds the profile only if it
    // reads the saved document. Exit code 7 proves that this profile's command ran.
    ASSERT_TRUE(state.save(doc).ok());
    auto ch2 = std::make_shared<RecordingChannel>();
    ASSERT_TRUE(pty_spawn(manager, state, "later", std::nullopt, 80, 24, ch2).ok());
    EXPECT_EQ(ch2->wait_exit(), 7u);
}

}  // namespace
}  // namespace tevra::commands
