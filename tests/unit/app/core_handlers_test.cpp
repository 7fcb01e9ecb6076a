// The session commands over a real settings state and real /bin/sh sessions.
#include "app/core_handlers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pty/manager.h"
#include "support/captured_log.h"
#include "support/recording_channel.h"
#include "support/scratch_folder.h"

namespace tevra::app {
namespace {

using tevra::testing::RecordingChannel;

// Runs the session commands end to end: a profile id is looked up in the settings state, a real
// /bin/sh starts in a pseudo-terminal, and its output and exit code arrive at a RecordingChannel.
// The fixture shares one session manager between the handlers and the test, so a test can wait on
// it directly. The profiles set PS1 to "tv> ", giving interactive tests a prompt to wait for.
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
    // A failed ASSERT can leave an interactive shell alive, so sessions are killed before the wait
    // for the manager to become idle.
    void TearDown() override {
        manager->kill_all();
        manager->wait_idle();
    }
    // Handlers over `state` and the manager.
    CoreHandlers handlers_for(std::shared_ptr<commands::SettingsState> state) {
        CoreServices services;
        services.sessions = manager;
        services.settings = std::move(state);
        return CoreHandlers(std::move(services));
    }
    tevra::testing::CapturedLog log;
    tevra::testing::ScratchFolder dir;
    std::shared_ptr<pty::PtyManager> manager = std::make_shared<pty::PtyManager>();
};

TEST_F(PtyCommands, SessionLifeThroughTheCommands) {
    commands::Settings doc = commands::default_settings();
    // The session uses the hidden profile: hiding one must not stop it from being started by id.
    doc.profiles = {sh_profile("visible", {"-c", "exit 0"}), sh_profile("hidden-sh", {"-i"}, true)};
    auto h = handlers_for(std::make_shared<commands::SettingsState>(dir.root(), doc, std::nullopt));

    auto ch = std::make_shared<RecordingChannel>();
    // A size of 0 by 0 must still give a working session; the resize below then sets 40 columns
    // and 12 rows.
    auto id = h.pty_spawn("hidden-sh", std::nullopt, 0, 0, ch);
    ASSERT_TRUE(id.ok()) << id.error().message();
    ASSERT_TRUE(h.pty_resize(*id, 40, 12).ok());
    ASSERT_TRUE(h.pty_write(*id, "stty size\n").ok());
    // One prompt comes at shell start and the second after stty. Waiting for just one could check
    // the output, and the running process, too early.
    ch->wait_for_output("tv> ", 2);  // stty has ended and the prompt is back
    // The command takes columns first, but stty prints rows first, hence "12 40".
    EXPECT_THAT(ch->output(), ::testing::HasSubstr("12 40\r\n"));
    EXPECT_EQ(h.pty_has_running_process(*id).value(), false);
    h.pty_kill(*id);
    EXPECT_EQ(ch->wait_exit(), 1u);
    // The session has to be fully gone before the checks below, which expect its id to be unknown.
    manager->wait_idle();

    const std::string gone = "sessão de terminal não encontrada: " + *id;
    EXPECT_EQ(h.pty_write(*id, "x").error().message(), gone);
    EXPECT_EQ(h.pty_resize(*id, 1, 1).error().message(), gone);
    EXPECT_EQ(h.pty_has_running_process(*id).error().message(), gone);
    // Killing an id that is already gone returns no error to check; the call just has to be
    // harmless.
    h.pty_kill(*id);
    EXPECT_TRUE(ch->problems().empty());
}

TEST_F(PtyCommands, TheProfileIsLookedUpInTheCurrentDocument) {
    auto state = std::make_shared<commands::SettingsState>(dir.root(), commands::default_settings(), std::nullopt);
    auto h = handlers_for(state);
    auto ch = std::make_shared<RecordingChannel>();
    auto missing = h.pty_spawn("later", std::nullopt, 80, 24, ch);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message(), "perfil de shell não encontrado: later");
    // A failed start is reported through the result alone; the channel gets nothing, not even an
    // exit message.
    EXPECT_TRUE(ch->messages().empty());

    commands::Settings doc = commands::default_settings();
    doc.profiles = {sh_profile("later", {"-c", "exit 7"})};
    // The profile is saved after the handlers were built, and the same handlers must find it, so
    // they cannot work from a copy taken at construction.
    ASSERT_TRUE(state->save(doc).ok());
    auto ch2 = std::make_shared<RecordingChannel>();
    ASSERT_TRUE(h.pty_spawn("later", std::nullopt, 80, 24, ch2).ok());
    EXPECT_EQ(ch2->wait_exit(), 7u);
}

}  // namespace
}  // namespace tevra::app
