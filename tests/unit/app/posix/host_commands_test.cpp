// The host's command table over real services: which commands it holds and where each
// runs, the arguments each command reads and rejects, and the bodies over a real settings
// state, real /bin/sh sessions, real theme and app folders. The system opener is replaced
// so no file manager opens.
#include "app/host_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/build_info.h"
#include "app/first_session.h"
#include "app/page_tabs.h"
#include "pty/manager.h"
#include "support/captured_log.h"
#include "support/inline_calls.h"
#include "support/recording_channel.h"
#include "support/scratch_folder.h"

namespace tevra::app {
namespace {

using bridge::Json;
using bridge::Outcome;
using bridge::Runs;
using tevra::testing::InlineExecutor;
using tevra::testing::RecordingChannel;

// Stands in for the system opener and keeps the paths in call order. A path is recorded before the
// failure is returned, so an empty list proves that open was not called at all, not merely that it
// failed.
struct RecordingOpener final : SystemOpener {
    std::vector<std::string> opened;
    std::optional<std::string> failure;
    Status open(const std::string& path) override {
        opened.push_back(path);
        if (failure) return HostError::config(*failure);
        return ok_status();
    }
};

// Builds a profile around /bin/sh. PS1 is fixed to "tv> " so a test can tell that an interactive
// shell is ready by waiting for that text, and can count prompts to know that a command has
// finished.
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

// Wires the real command table to real services. A test goes through call(), which hands the
// request to the dispatcher; that checks the arguments, resolves the channel and runs the body on
// one of two inline executors. Tests swap fields of services after the dispatcher exists and
// expect the next call to see them, so the table must read services when a command runs and not
// copy it when it is built.
class HostCommandsTest : public ::testing::Test {
protected:
    // This body runs after the member initialisers, so the dispatcher has already been built over
    // a services object whose fields are still unset. That works because the commands look at the
    // fields only when they are called.
    HostCommandsTest() {
        services.sessions = manager;
        services.settings = settings_with({});
        services.themes_dir = dir.root() / "config" / "themes";
        services.folders = {dir.path("config/TevraTerminal"), dir.path("state/TevraTerminal/logs")};
        services.opener = &opener;
        services.page_tabs = std::make_shared<PageTabs>();
    }
    // Shells left running by a test are ended first and then waited for, so no session is still at
    // work when the manager, the log and the scratch folder are destroyed.
    void TearDown() override {
        manager->kill_all();
        manager->wait_idle();
    }

    // Starts from the default document and replaces its profiles, so a test sees just the shells
    // it lists. With an empty list, as in the constructor, every profile id is unknown.
    std::shared_ptr<commands::SettingsState> settings_with(std::vector<shells::Profile> profiles) {
        commands::Settings doc = commands::default_settings();
        doc.profiles = std::move(profiles);
        return std::make_shared<commands::SettingsState>(dir.root() / "config", doc, std::nullopt);
    }

    // Calls cmd; a pty_spawn whose onEvent is an integer gets `channel`.
    Outcome call(const std::string& cmd, Json args, std::shared_ptr<SessionChannel> channel = nullptr) {
        // Any integer resolves to the channel given to call(), whatever its value; anything else
        // resolves to null, which the dispatcher reports as "expected a channel". Tests can
        // therefore use 1 or 2 for onEvent freely.
        auto channels = [&channel](const Json& id) { return id.is_number_integer() ? channel : nullptr; };
        return tevra::testing::answer_of(dispatcher, cmd, std::move(args), channels);
    }
    // A complete and valid pty_spawn request without a command. Tests change or remove one key at
    // a time, so a rejection can be put down to that key.
    Json spawn_args(const std::string& profile) {
        return {{"profileId", profile}, {"cwd", nullptr}, {"cols", 80}, {"rows", 24}, {"onEvent", 1}};
    }

    tevra::testing::CapturedLog log;
    tevra::testing::ScratchFolder dir;
    RecordingOpener opener;
    std::shared_ptr<pty::PtyManager> manager = std::make_shared<pty::PtyManager>();
    // Declared before the dispatcher because members are initialised in declaration order and
    // host_commands(services) refers to this object. The same holds for ran_on, whose address both
    // executors take.
    HostServices services;
    std::vector<std::string> ran_on;
    InlineExecutor main{"main", &ran_on};
    InlineExecutor workers{"tasks", &ran_on};
    bridge::CommandDispatcher dispatcher{host_commands(services), main, workers};
};

TEST_F(HostCommandsTest, TheTableHoldsEveryCommandEachOnItsExecutor) {
    std::map<std::string, Runs> runs;
    for (const auto& [name, command] : host_commands(services)) runs[name] = command.runs;
    // The whole map is compared, so a command that is added, removed or moved to the other
    // executor fails here until this list is changed with it.
    EXPECT_EQ(runs, (std::map<std::string, Runs>{
                        {"app_info", Runs::Main},
                        {"app_start_dir", Runs::Main},       {"app_start_tab", Runs::Main},
                        {"commands_exist", Runs::Tasks},
                        {"open_app_folder", Runs::Main},     {"pty_cwd", Runs::Main},
                        {"pty_has_running_process", Runs::Tasks},
                        {"pty_kill", Runs::Main},           {"pty_resize", Runs::Tasks},
                        {"pty_spawn", Runs::Tasks},          {"pty_write", Runs::Main},
                        {"pty_attach", Runs::Tasks},         {"pty_list", Runs::Main},
                        {"pty_record", Runs::Main},
                        {"pty_write_bytes", Runs::Main},
                        {"session_load", Runs::Tasks},      {"session_save", Runs::Tasks},
                        {"settings_load", Runs::Main},       {"settings_save", Runs::Tasks},
                        {"shells_redetect", Runs::Tasks},    {"themes_delete", Runs::Tasks},
                        {"themes_list", Runs::Tasks},        {"themes_read_file", Runs::Tasks},
                        {"themes_save", Runs::Tasks},
                    }));
}

// Each case breaks one thing in a call and expects the exact text the page would get. The checks
// after the loop then show that none of the calls had an effect.
TEST_F(HostCommandsTest, RejectedCallsNeverReachTheirCommand) {
    struct Case {
        std::string cmd;
        Json args;
        std::string text;
    };
    const Json spawn = spawn_args("sh");
    using tevra::testing::with_arg;
    using tevra::testing::without_arg;
    // In the first out-of-range case for pty_write_bytes, U+00FF is the highest character accepted
    // and U+0100 the first refused, so the message names the second character. The other case lies
    // outside the 16-bit range and must be reported as one code point, U+1F600, not as two halves.
    std::vector<Case> cases{
        {"Pty_spawn", spawn, "Command Pty_spawn not found"},
        {"pty_resize", {{"sessionId", "s"}, {"cols", -1}, {"rows", 24}},
         "invalid args `cols` for command `pty_resize`: invalid value: integer `-1`, expected u16"},
        {"pty_resize", {{"sessionId", "s"}, {"cols", 80}}, "command pty_resize missing required key rows"},
        {"pty_write", {{"sessionId", nullptr}, {"data", "x"}},
         "invalid args `sessionId` for command `pty_write`: invalid type: null, expected a value"},
        {"pty_write", {{"sessionId", 7}, {"data", "x"}},
         "invalid args `sessionId` for command `pty_write`: invalid type: integer `7`, expected a string"},
        {"pty_write", {{"sessionId", "s"}}, "command pty_write missing required key data"},
        {"pty_write_bytes", {{"sessionId", "s"}}, "command pty_write_bytes missing required key data"},
        {"pty_write_bytes", {{"sessionId", "s"}, {"data", 5}},
         "invalid args `data` for command `pty_write_bytes`: invalid type: integer `5`, expected a string"},
        {"pty_write_bytes", {{"sessionId", "s"}, {"data", "\u00ff\u0100"}},
         "invalid args `data` for command `pty_write_bytes`: invalid value: character U+0100, expected bytes "
         "(characters U+0000 to U+00FF)"},
        {"pty_write_bytes", {{"sessionId", "s"}, {"data", "\U0001F600"}},
         "invalid args `data` for command `pty_write_bytes`: invalid value: character U+1F600, expected bytes "
         "(characters U+0000 to U+00FF)"},
        {"pty_kill", Json::object(), "command pty_kill missing required key sessionId"},
        {"pty_has_running_process", {{"sessionId", 1}},
         "invalid args `sessionId` for command `pty_has_running_process`: invalid type: integer `1`, expected a string"},
        {"pty_spawn", without_arg(spawn, "profileId"), "command pty_spawn missing required key profileId"},
        {"pty_spawn", with_arg(spawn, "cwd", 3),
         "invalid args `cwd` for command `pty_spawn`: invalid type: integer `3`, expected a string or null"},
        {"pty_spawn", without_arg(spawn, "onEvent"), "command pty_spawn missing required key onEvent"},
        {"pty_spawn", with_arg(spawn, "onEvent", "x"),
         "invalid args `onEvent` for command `pty_spawn`: invalid type: string \"x\", expected a channel"},
        {"pty_spawn", with_arg(spawn, "command", "htop"),
         "invalid args `command` for command `pty_spawn`: invalid type: string \"htop\", expected a sequence"},
        {"pty_spawn", with_arg(spawn, "command", Json::array({"sh", 1})),
         "invalid args `command` for command `pty_spawn`: invalid type: integer `1`, expected a string"},
        {"commands_exist", {{"commands", {"a", 1}}},
         "invalid args `commands` for command `commands_exist`: invalid type: integer `1`, expected a string"},
        {"commands_exist", {{"commands", "a"}},
         "invalid args `commands` for command `commands_exist`: invalid type: string \"a\", expected a sequence"},
        {"open_app_folder", {{"folder", "home"}},
         "invalid args `folder` for command `open_app_folder`: unknown variant `home`, expected `config` or `logs`"},
        {"settings_save", {{"settings", nullptr}},
         "invalid args `settings` for command `settings_save`: invalid type: null, expected a value"},
        {"themes_read_file", {{"path", false}},
         "invalid args `path` for command `themes_read_file`: invalid type: boolean `false`, expected a string"},
        {"themes_save", Json::object(), "command themes_save missing required key theme"},
        {"themes_delete", Json::array(), "invalid args for command `themes_delete`: expected an object"},
    };
    for (const auto& c : cases) {
        // A working channel is supplied in each case, so a rejection comes from the arguments and
        // not from the lack of a channel.
        Outcome o = call(c.cmd, c.args, std::make_shared<RecordingChannel>());
        EXPECT_FALSE(o.ok) << c.cmd << " " << c.args.dump();
        EXPECT_EQ(o.value, Json(c.text)) << c.cmd << " " << c.args.dump();
    }
    // Arguments are checked before anything is handed to an executor, so even the commands that
    // run on the workers leave no trace here.
    EXPECT_TRUE(ran_on.empty());
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(manager->session_count(), 0u);
}

TEST_F(HostCommandsTest, AFailingChannelRejectsTheSpawn) {
    // Goes around call() because the channel lookup itself has to throw. The exception's text
    // becomes the reason in the usual message for a bad argument, and the exception does not
    // escape the dispatcher.
    auto got = tevra::testing::answer_of(
        dispatcher, "pty_spawn", spawn_args("sh"),
        [](const Json&) -> std::shared_ptr<SessionChannel> { throw std::runtime_error("canal fechado"); });
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.value, "invalid args `onEvent` for command `pty_spawn`: canal fechado");
    // The channel is resolved before the body is queued, so the failure leaves no task behind and
    // no shell that nobody listens to.
    EXPECT_TRUE(ran_on.empty());
}

TEST_F(HostCommandsTest, BodiesAnswerWithTheirServicesResults) {
    // Both fields are replaced after the dispatcher was built. The folders need not exist, since
    // app_info reports the paths as they are.
    services.start_dir = "/srv/projeto";
    services.folders = {"/cfg/TevraTerminal", "/state/TevraTerminal/logs"};
    // One row for each command, with its answer compared as a whole. Two rows are easy to misread:
    // pty_kill on an unknown session succeeds where pty_write fails, and commands_exist answers in
    // the order asked, here true for sh and false for the made-up name.
    struct Case {
        std::string cmd;
        Json args;
        bool ok;
        Json value;
    } cases[] = {
        {"app_start_dir", nullptr, true, "/srv/projeto"},
        {"app_info", nullptr, true,
         {{"version", kVersion}, {"configFolder", "/cfg/TevraTerminal"}, {"logFolder", "/state/TevraTerminal/logs"},
          {"webView", kWebView}}},
        {"settings_load", Json::object(), true,
         {{"settings", commands::settings_to_json(services.settings->settings())}, {"warning", nullptr}, {"onSave", nullptr}}},
        {"pty_spawn", spawn_args("nope"), false, "perfil de shell não encontrado: nope"},
        {"pty_write", {{"sessionId", "s"}, {"data", "x"}}, false, "sessão de terminal não encontrada: s"},
        {"pty_kill", {{"sessionId", "s"}}, true, nullptr},
        {"commands_exist", {{"commands", {"sh", "tevra-no-such-program"}}}, true, Json::array({true, false})},
        {"themes_list", Json::object(), true, Json::array()},
        {"themes_save", {{"theme", nullptr}}, false, "configuração inválida: tema sem id válido (use a-z, 0-9 e -)"},
    };
    for (const auto& c : cases) {
        Outcome o = call(c.cmd, c.args, std::make_shared<RecordingChannel>());
        EXPECT_EQ(o.ok, c.ok) << c.cmd << " " << o.value.dump();
        EXPECT_EQ(o.value, c.value) << c.cmd;
    }
    // Without a start folder the answer is null, still a success and not an error.
    services.start_dir.reset();
    EXPECT_EQ(call("app_start_dir", nullptr).value, Json(nullptr));
}

TEST_F(HostCommandsTest, TheFirstTabsCommandAndTitleAreTheLaunchs) {
    // Without a launch command both keys are present and null, so the page can read them without
    // testing for their presence.
    EXPECT_EQ(call("app_start_tab", nullptr).value, (Json{{"command", nullptr}, {"title", nullptr}}));
    services.start_tab = {{"htop", "-d", "5"}, "Monitor"};
    EXPECT_EQ(call("app_start_tab", Json::object()).value,
              (Json{{"command", {"htop", "-d", "5"}}, {"title", "Monitor"}}));
}

// A command runs in place of the profile's program, with the profile's environment and
// the folder asked for, and its exit status ends the session.
TEST_F(HostCommandsTest, ACommandRunsWithTheProfilesEnvironment) {
    services.settings = settings_with({sh_profile("sh", {"-i"})});
    // The folder is created before the spawn, and the command prints $(pwd) to prove that it was
    // started there.
    const std::string folder = dir.path("work");
    std::filesystem::create_directories(folder);
    struct Case {
        Json command;
        std::string output;
        std::uint32_t status;
    } cases[] = {
        {{"sh", "-c", "printf '[%s|%s]' \"$PS1\" \"$(pwd)\"; exit 3"}, "[tv> |" + folder + "]", 3},
        // %NAME% is the command's own text: only the profile's program is expanded.
        {{"/bin/sh", "-c", "printf '[%s]' '%PATH%'"}, "[%PATH%]", 0},
    };
    // In the first row PS1 comes from the profile, giving "[tv> |" and then the folder, and exit 3
    // must arrive as status 3. The command replaces the profile's "-i", so the shell prints no
    // prompt of its own.
    for (const auto& c : cases) {
        auto ch = std::make_shared<RecordingChannel>();
        Json args = spawn_args("sh");
        args["cwd"] = folder;
        args["command"] = c.command;
        auto spawned = call("pty_spawn", args, ch);
        ASSERT_TRUE(spawned.ok) << spawned.value.dump();
        // The output is read after the exit has arrived. The exit is the last message of a
        // session, so by then the text is complete and needs no wait of its own.
        EXPECT_EQ(ch->wait_exit(), c.status) << c.command.dump();
        EXPECT_THAT(ch->output(), ::testing::HasSubstr(c.output)) << c.command.dump();
    }
    // Null is the profile's own program; a missing program is the usual error.
    Json plain = spawn_args("sh");
    plain["command"] = nullptr;
    auto ch = std::make_shared<RecordingChannel>();
    ASSERT_TRUE(call("pty_spawn", plain, ch).ok);
    // The prompt can appear only if the profile's own "-i" shell was started, so it shows that
    // null was not taken for an empty command.
    ch->wait_for_output("tv> ");
    Json missing = spawn_args("sh");
    missing["command"] = Json::array({"tevra-no-such-program", "x"});
    EXPECT_EQ(call("pty_spawn", missing, std::make_shared<RecordingChannel>()).value,
              "executável não encontrado: tevra-no-such-program");
}

TEST_F(HostCommandsTest, SessionLifeThroughTheCommands) {
    // The hidden profile is the one spawned: being hidden does not stop a profile from being
    // started by its id. It stands second, so a fallback to the first profile would show as a
    // shell that exits at once.
    services.settings = settings_with({sh_profile("visible", {"-c", "exit 0"}), sh_profile("hidden-sh", {"-i"}, true)});
    auto ch = std::make_shared<RecordingChannel>();
    // The cwd key is left out altogether, which must count the same as null, and a size of 0 by 0
    // must not make the spawn fail. The resize that follows gives the terminal its real size.
    auto spawned = call("pty_spawn", {{"profileId", "hidden-sh"}, {"cols", 0}, {"rows", 0}, {"onEvent", 1}}, ch);
    ASSERT_TRUE(spawned.ok) << spawned.value.dump();
    const Json id = spawned.value;
    EXPECT_TRUE(call("pty_resize", {{"sessionId", id}, {"cols", 40}, {"rows", 12}}).ok);
    EXPECT_TRUE(call("pty_write", {{"sessionId", id}, {"data", "stty size\n"}}).ok);
    ch->wait_for_output("tv> ", 2);  // stty has ended and the prompt is back
    // stty prints rows before columns, so 40 columns by 12 rows reads "12 40". The typed line is
    // echoed as "stty size" and cannot match.
    EXPECT_THAT(ch->output(), ::testing::HasSubstr("12 40\r\n"));
    // The second prompt has been seen, so stty has ended and the shell is back to waiting for
    // input; asked any earlier, the answer could still be true.
    EXPECT_EQ(call("pty_has_running_process", {{"sessionId", id}}).value, Json(false));
    EXPECT_TRUE(call("pty_kill", {{"sessionId", id}}).ok);
    EXPECT_EQ(ch->wait_exit(), 1u);
    // The exit message can reach the channel before the manager has dropped the session. Waiting
    // here makes the "not found" answers below certain.
    manager->wait_idle();

    const Json gone = "sessão de terminal não encontrada: " + id.get<std::string>();
    EXPECT_EQ(call("pty_write", {{"sessionId", id}, {"data", "x"}}).value, gone);
    EXPECT_EQ(call("pty_resize", {{"sessionId", id}, {"cols", 1}, {"rows", 1}}).value, gone);
    EXPECT_EQ(call("pty_has_running_process", {{"sessionId", id}}).value, gone);
    // Killing a session that is already gone succeeds, unlike the three calls above, so closing a
    // tab whose shell has just ended is no error.
    EXPECT_TRUE(call("pty_kill", {{"sessionId", id}}).ok);
    // Checked last, so that anything sent to the channel after its exit message, by the calls on
    // the dead session too, would count as a problem.
    EXPECT_TRUE(ch->problems().empty());
}

// A page loaded again after its process died lists the tabs it told of and takes their
// sessions back, the same shells, their recent output first.
TEST_F(HostCommandsTest, APageThatComesBackTakesBackItsSessions) {
    services.settings = settings_with({sh_profile("sh", {"-i"})});
    auto old_page = std::make_shared<RecordingChannel>();
    auto first = call("pty_spawn", spawn_args("sh"), old_page);
    auto other_page = std::make_shared<RecordingChannel>();
    auto second = call("pty_spawn", spawn_args("sh"), other_page);
    ASSERT_TRUE(first.ok && second.ok);
    EXPECT_TRUE(call("pty_write", {{"sessionId", first.value}, {"data", "echo pid=$$.\n"}}).ok);
    const auto before = old_page->wait_for_output("tv> ", 2);
    // The terminal echoes the typed "pid=$$." before the shell prints the real one, so the search
    // runs from the end. The text up to the dot, such as "pid=1234", later identifies the shell.
    const auto pid_at = before.rfind("pid=");
    ASSERT_NE(pid_at, std::string::npos);
    const auto pid = before.substr(pid_at, before.find('.', pid_at) - pid_at);

    // The title and its lock differ from what a fresh session has, so the listing can match only
    // if the page's record was kept and given back.
    const Json tab = {{"sessionId", first.value}, {"profileId", "sh"}, {"cwd", nullptr}, {"title", "Mine"},
                      {"titleLocked", true},   {"command", nullptr}};
    EXPECT_TRUE(call("pty_record", {{"tabs", Json::array({tab})}, {"activeSessionId", first.value}}).ok);
    call("pty_kill", {{"sessionId", second.value}});
    // The second session is in no record, so it would be listed after the first for as long as it
    // runs. Its exit has to arrive before pty_list is asked.
    EXPECT_EQ(other_page->wait_exit(), 1u);
    EXPECT_EQ(call("pty_list", Json::object()).value, (Json{{"tabs", Json::array({tab})}, {"activeSessionId", first.value}}));

    auto new_page = std::make_shared<RecordingChannel>();
    // Attaches with a size other than the 80 by 24 of the spawn, so the stty output below shows
    // whether the new size reached the terminal.
    auto attached = call("pty_attach", {{"sessionId", first.value}, {"cols", 90}, {"rows", 20}, {"onEvent", 2}}, new_page);
    ASSERT_TRUE(attached.ok) << attached.value.dump();
    // Compares just the start, since the shell may add output after what the old page saw. The
    // replay must already be on the channel when the call returns, as there is no wait here.
    EXPECT_EQ(new_page->output().compare(0, before.size(), before), 0) << "the recent output first";
    EXPECT_TRUE(call("pty_write", {{"sessionId", first.value}, {"data", "echo pid=$$. size=$(stty size).\n"}}).ok);
    // The echoed line holds "size=$(stty size)." and so does not match; the wait ends on what the
    // shell printed, rows first.
    const auto after = new_page->wait_for_output("size=20 90.");
    // A new shell would have another process id, so finding the old one next to the new size
    // proves both points in one match.
    EXPECT_EQ(RecordingChannel::count(after, pid + ". size=20 90."), 1u) << "the same shell, at the new size";
    EXPECT_TRUE(new_page->problems().empty());
}

// Each character of pty_write_bytes is one byte on the terminal's input, NUL and bytes
// above 127 included; pty_write sends the same characters as UTF-8.
TEST_F(HostCommandsTest, BytesReachTheTerminalAsTheyAre) {
    services.settings = settings_with({sh_profile("sh", {"-i"})});
    auto ch = std::make_shared<RecordingChannel>();
    auto spawned = call("pty_spawn", spawn_args("sh"), ch);
    ASSERT_TRUE(spawned.ok) << spawned.value.dump();
    const Json id = spawned.value;
    // The quotes keep the typed command's echo from matching what echo prints.
    EXPECT_TRUE(call("pty_write", {{"sessionId", id}, {"data", "stty raw -echo; echo rea''dy; od -An -tx1 -N12\n"}}).ok);
    // The word is printed after stty has switched the terminal to raw, so from here od gets the
    // bytes without a newline and without the terminal changing any. Bytes sent earlier could
    // still be handled by line editing.
    ch->wait_for_output("ready");
    // The length is given because the literal contains a NUL, where a plain conversion would stop.
    // It adds up as 2 + 2 + 1 + 1 + 1 + 2: three characters above 127 take two bytes each.
    const std::string characters("\u0085\u00ff\0A\x1b\u00c3", 9);  // six characters in nine bytes of UTF-8
    EXPECT_TRUE(call("pty_write_bytes", {{"sessionId", id}, {"data", characters}}).ok);
    // These three characters go out as six bytes, c3 a9 c3 bf c2 85. With the six single bytes
    // before them they make the twelve that od waits for, so a byte too many or too few shifts or
    // stalls the dump.
    EXPECT_TRUE(call("pty_write", {{"sessionId", id}, {"data", "\u00e9\u00ff\u0085"}}).ok);
    EXPECT_THAT(ch->wait_for_output(" 85 ff 00 41 1b c3 c3 a9 c3 bf c2 85"),
                ::testing::HasSubstr(" 85 ff 00 41 1b c3 c3 a9 c3 bf c2 85"));
    EXPECT_TRUE(call("pty_kill", {{"sessionId", id}}).ok);
    EXPECT_EQ(ch->wait_exit(), 1u);
}

TEST_F(HostCommandsTest, TheProfileIsLookedUpInTheCurrentDocument) {
    // The first attempt fails on purpose: it shows that the profile is unknown beforehand, and
    // that a failed lookup is not remembered once the document changes.
    auto missing = call("pty_spawn", spawn_args("later"), std::make_shared<RecordingChannel>());
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.value, "perfil de shell não encontrado: later");

    commands::Settings doc = commands::default_settings();
    doc.profiles = {sh_profile("later", {"-c", "exit 7"})};
    // The same settings object is saved to, not replaced, so the spawn below finds the profile
    // only by reading the current document at that moment.
    ASSERT_TRUE(services.settings->save(doc).ok());
    auto ch = std::make_shared<RecordingChannel>();
    ASSERT_TRUE(call("pty_spawn", spawn_args("later"), ch).ok);
    EXPECT_EQ(ch->wait_exit(), 7u);
}

// The shell started ahead answers the first pty_spawn; later ones start their own.
TEST_F(HostCommandsTest, TheFirstSpawnTakesOverTheSessionStartedAhead) {
    services.settings = settings_with({sh_profile("sh", {"-i"})});
    services.first_session = std::make_shared<FirstSession>(manager);
    const auto& settings = *services.settings;
    services.first_session->start("sh", [&settings](const std::string& id) { return settings.find_profile(id); },
                                  std::nullopt);
    // start() returns with the session already counted, so the unchanged count after the first
    // spawn means that the shell was taken over and no second one was started.
    ASSERT_EQ(manager->session_count(), 1u);

    auto ch = std::make_shared<RecordingChannel>();
    auto first = call("pty_spawn", spawn_args("sh"), ch);
    ASSERT_TRUE(first.ok) << first.value.dump();
    EXPECT_EQ(manager->session_count(), 1u);
    // The channel was attached after the shell had started, so the prompt may have been printed
    // before the claim; it has to be handed over and not lost.
    EXPECT_THAT(ch->wait_for_output("tv> "), ::testing::HasSubstr("tv> "));

    auto other_page = std::make_shared<RecordingChannel>();
    auto second = call("pty_spawn", spawn_args("sh"), other_page);
    ASSERT_TRUE(second.ok) << second.value.dump();
    // The second request matches the first in every argument, yet gets its own session: the shell
    // started ahead is given out once.
    EXPECT_NE(second.value, first.value);
    EXPECT_EQ(manager->session_count(), 2u);
}

// A launch's command is started ahead too, and taken over only by a request for it.
TEST_F(HostCommandsTest, TheCommandStartedAheadIsTakenOverOnlyForTheSameCommand) {
    services.settings = settings_with({sh_profile("sh", {"-i"})});
    const auto& settings = *services.settings;
    auto find = [&settings](const std::string& id) { return settings.find_profile(id); };
    // The sleep keeps the command alive until it is claimed or ended, so the cases do not depend
    // on how soon the request comes.
    const Json command = {"/bin/sh", "-c", "echo AHEAD; exec sleep 30"};
    struct Case {
        Json asked;
        std::string output;  // what the tab shows first
    } cases[] = {
        {command, "AHEAD"},
        {nullptr, "tv> "},
        {{"/bin/sh", "-c", "echo OTHER; exec sleep 30"}, "OTHER"},
    };
    for (const auto& c : cases) {
        // Each case needs a new one, because a FirstSession offers its shell to the first request
        // alone and would have nothing left for the next case.
        services.first_session = std::make_shared<FirstSession>(manager);
        services.first_session->start("sh", find, std::nullopt, command.get<std::vector<std::string>>());
        auto ch = std::make_shared<RecordingChannel>();
        Json args = spawn_args("sh");
        args["command"] = c.asked;
        auto spawned = call("pty_spawn", args, ch);
        ASSERT_TRUE(spawned.ok) << spawned.value.dump();
        EXPECT_THAT(ch->wait_for_output(c.output), ::testing::HasSubstr(c.output)) << c.asked.dump();
        // A request for something else must see nothing of the command started ahead, not even
        // output it had already printed.
        if (c.asked != command) {
            EXPECT_THAT(ch->output(), ::testing::Not(::testing::HasSubstr("AHEAD")));
        }
        // The one started ahead has ended when it was not taken: nothing is left to wait for.
        call("pty_kill", {{"sessionId", spawned.value}});
        // In the two cases that do not match, the kill reaches just the session that was spawned.
        // The one started ahead must have been ended by the refused claim, or this wait would last
        // until its sleep ran out.
        manager->wait_idle();
        EXPECT_EQ(manager->session_count(), 0u);
    }
}

TEST_F(HostCommandsTest, OpenAppFolderCreatesTheFolderThenOpensIt) {
    const struct {
        const char* folder;
        std::string path;
    } cases[] = {{"config", services.folders.config}, {"logs", services.folders.logs}};
    // Neither folder exists yet, and their parents are missing too, so the command has to create
    // the whole path before it opens it.
    for (const auto& c : cases) {
        auto o = call("open_app_folder", {{"folder", c.folder}});
        ASSERT_TRUE(o.ok) << o.value.dump();
        EXPECT_EQ(o.value, Json(nullptr));
        EXPECT_TRUE(std::filesystem::is_directory(c.path));
        // The opener must get exactly the configured path; the last entry is compared because the
        // list grows with each case.
        EXPECT_EQ(opener.opened.back(), c.path);
    }
}

TEST_F(HostCommandsTest, OpenAppFolderFailuresCarryTheirTexts) {
    // The parent in this path is a regular file, so creating the folder fails with ENOTDIR and the
    // page gets the system's own text for it.
    services.folders.config = dir.file("blocker") + "/TevraTerminal";
    auto creation = call("open_app_folder", {{"folder", "config"}});
    EXPECT_FALSE(creation.ok);
    EXPECT_EQ(creation.value, HostError::os(ENOTDIR).message());
    EXPECT_TRUE(opener.opened.empty());  // nothing opened when the folder is missing

    // Here the folder can be created and the opener is what fails. Its text reaches the page
    // behind the prefix that a config error carries.
    opener.failure = "nenhum aplicativo para abrir a pasta";
    auto opening = call("open_app_folder", {{"folder", "logs"}});
    EXPECT_FALSE(opening.ok);
    EXPECT_EQ(opening.value, "configuração inválida: nenhum aplicativo para abrir a pasta");
}

}  // namespace
}  // namespace tevra::app
