// The real executable driven through --stdio-bridge: sessions on real /bin/sh shells,
// settings and themes in a temporary configuration folder, argument rejection, start
// folder, second launches and the shutdown when the input closes.
#include <poll.h>
#include <regex>
#include <set>
#include <sys/syscall.h>

#include "stdio_host.h"

namespace tevra::itest {
namespace {

// Runs the executable as a child process, sends it JSON request lines and checks the replies, the
// channel messages, the exit codes and the files it leaves. Replies are matched by request id,
// shell output by the channel number given when the session starts. A StdioHost keeps a reference
// to its Home, so the Home has to be created first and destroyed last. Fixture tests start with
// the three profiles here already saved, while the plain tests begin with no settings file. Text
// that must come from a shell is typed in a split form, so that the terminal's echo of the typing
// cannot match it.
const Json kProfiles = Json::array({
    {{"id", "sh"}, {"name", "sh"}, {"command", "/bin/sh"}},
    {{"id", "quiet"}, {"name", "quiet"}, {"command", "/bin/sh"}, {"args", {"-c", "exit 0"}}},
    {{"id", "ghost"}, {"name", "ghost"}, {"command", "/nonexistent/tevra-ghost"}},
});

// The settings are written in the constructor, before a test body starts its host. As a fixture
// member, home also outlives the hosts, which are locals of the test bodies.
class StdioBridge : public ::testing::Test {
protected:
    StdioBridge() { home.write_settings(kProfiles); }
    Home home;
};

TEST_F(StdioBridge, ShellOutputArrivesBeforeItsExitCode) {
    StdioHost host(home);
    std::string id = host.spawn("sh", 1);
    EXPECT_EQ(id.size(), 36u);
    // The two quotes inside hel''lo vanish when the shell evaluates the word. The echoed typing
    // therefore holds hel''lo, and only the output of echo holds hello.
    EXPECT_EQ(host.ok("pty_write", {{"sessionId", id}, {"data", "echo hel''lo; exit 3\n"}}), Json(nullptr));
    auto m = host.wait_exit_message(1);
    // The test has to stop here on an empty list, because back() on an empty vector is undefined.
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.back(), (Json{{"type", "exit"}, {"code", 3}}));
    EXPECT_NE(StdioHost::joined_data(m).find("hello"), std::string::npos);
    // Every message but the last must be data, so the exit code cannot come before output or be
    // sent twice. Writing i + 1 < size avoids the unsigned wrap that size - 1 has on an empty
    // list.
    for (std::size_t i = 0; i + 1 < m.size(); ++i) EXPECT_EQ(m[i]["type"], "data");

    // The session is gone after its exit message.
    const std::string gone = "sessão de terminal não encontrada: " + id;
    EXPECT_EQ(host.error("pty_write", {{"sessionId", id}, {"data", "x"}}), gone);
    EXPECT_EQ(host.error("pty_has_running_process", {{"sessionId", id}}), gone);
    EXPECT_EQ(host.error("pty_resize", {{"sessionId", id}, {"cols", 80}, {"rows", 24}}), gone);
    // Unlike the three requests before it, a kill of a session that has ended succeeds, so a tab
    // closed just after its shell exits gets no error.
    EXPECT_EQ(host.ok("pty_kill", {{"sessionId", id}}), Json(nullptr));
}

TEST_F(StdioBridge, ResizeReachesTheTerminalAndBadSizesAreRejected) {
    StdioHost host(home);
    std::string id = host.spawn("sh", 1);
    EXPECT_EQ(host.ok("pty_resize", {{"sessionId", id}, {"cols", 100}, {"rows", 40}}), Json(nullptr));

    // Values for cols that do not fit an unsigned 16-bit count: below zero, one past 65535, a
    // fraction and null. Rows stays a valid 10 in each request, so only cols can be the cause of
    // the refusal.
    struct Case {
        Json cols;
        std::string starts;
    } bad[] = {
        {-1, "invalid args `cols` for command `pty_resize`"},
        {65536, "invalid args `cols` for command `pty_resize`"},
        {2.5, "invalid args `cols` for command `pty_resize`"},
        {nullptr, "invalid args `cols` for command `pty_resize`"},
    };
    for (const auto& c : bad) {
        std::string text = host.error("pty_resize", {{"sessionId", id}, {"cols", c.cols}, {"rows", 10}});
        // rfind with position 0 tests for a prefix, so the rest of the message may differ from
        // case to case.
        EXPECT_EQ(text.rfind(c.starts, 0), 0u) << text;
    }
    // None of the rejected sizes reached the terminal.
    host.ok("pty_write", {{"sessionId", id}, {"data", "stty size\n"}});
    // stty size prints rows before columns, so the accepted resize to 100 columns and 40 rows
    // reads 40 100. A rejected request that got through would show 10 rows instead.
    host.wait_data(1, "40 100");
    host.ok("pty_kill", {{"sessionId", id}});
}

TEST_F(StdioBridge, RunningProgramAndKill) {
    StdioHost host(home);
    std::string id = host.spawn("sh", 1);
    // A shell waiting at its prompt does not count as a running program.
    EXPECT_EQ(host.ok("pty_has_running_process", {{"sessionId", id}}), Json(false));
    // awk prints the marker itself, so it is running (not a shell about to become one).
    host.ok("pty_write", {{"sessionId", id}, {"data", "awk 'BEGIN { print \"st\" \"arted\"; fflush(); getline line }'\n"}});
    // awk joins "st" and "arted", so the echoed command line does not contain the marker. The
    // flush sends it out before getline blocks for input, which keeps awk alive for the next
    // question.
    host.wait_data(1, "started");
    EXPECT_EQ(host.ok("pty_has_running_process", {{"sessionId", id}}), Json(true));

    EXPECT_EQ(host.ok("pty_kill", {{"sessionId", id}}), Json(nullptr));
    auto m = host.wait_exit_message(1);
    // A killed session still ends with an exit message, and its code is 1.
    EXPECT_EQ(m.back(), (Json{{"type", "exit"}, {"code", 1}}));
}

// Keys typed faster than their answers come back: each write is sent before the last one
// is answered, and the shell still reads them in the order they were sent.
TEST_F(StdioBridge, WritesSentWithoutWaitingReachTheShellInOrder) {
    StdioHost host(home);
    std::string id = host.spawn("sh", 1);
    std::string expected;
    const int pieces = 200;
    // Sends without reading the reply. The ids run from 1000 for the opening piece to 1201 for the
    // closing one, so each reply can be told apart.
    auto send = [&](int call, const std::string& data) {
        host.send_line(Json{{"id", call}, {"cmd", "pty_write"}, {"args", {{"sessionId", id}, {"data", data}}}}.dump());
    };
    // The single quote stays open until the last piece, so the shell gathers all 200 numbers into
    // one argument and runs echo once. In the echoed typing a quote stands before order:, in the
    // output a line break does.
    send(1000, "echo 'order:");
    for (int i = 0; i < pieces; ++i) {
        const std::string piece = std::to_string(i) + ".";
        expected += piece;
        send(1001 + i, piece);
    }
    send(1001 + pieces, ":end'\n");
    const Json last = host.wait_line([&](const Json& l) { return l.contains("id") && l["id"] == 1001 + pieces; });
    // The default value makes a reply without ok, such as an error, differ from the expected null.
    EXPECT_EQ(last.value("ok", Json("missing")), Json(nullptr));
    // The line as the shell prints it (the terminal's echo of the typing comes first).
    host.wait_data(1, "\norder:" + expected + ":end");
    host.ok("pty_kill", {{"sessionId", id}});
}

// A closing tab asks where its shell is and then ends it, without waiting in between: the
// answer is the shell's folder, never "not found" because the end overtook the question.
TEST_F(StdioBridge, TheFolderAskedJustBeforeTheEndIsTheShells) {
    StdioHost host(home);
    // Five rounds, each with a new session, give an ordering mistake that shows only sometimes
    // more than one chance to appear.
    for (int channel = 1; channel <= 5; ++channel) {
        std::string id = host.spawn("sh", channel);
        // The marker is printed only if cd succeeded, so waiting for it proves that the shell is
        // in / before its folder is asked for.
        host.ok("pty_write", {{"sessionId", id}, {"data", "cd / && echo mo''ved\n"}});
        host.wait_data(channel, "moved");
        // Each round has its own pair of ids, 3002 and 3003 for channel 1 up to 3010 and 3011 for
        // channel 5, so a wait cannot match a reply from an earlier round.
        const int call = 3000 + 2 * channel;
        host.send_line(Json{{"id", call}, {"cmd", "pty_cwd"}, {"args", {{"sessionId", id}}}}.dump());
        host.send_line(Json{{"id", call + 1}, {"cmd", "pty_kill"}, {"args", {{"sessionId", id}}}}.dump());
        const Json folder = host.wait_line([&](const Json& l) { return l.contains("id") && l["id"] == call; });
        EXPECT_EQ(folder.value("ok", Json("missing")), Json("/")) << folder.dump();
        host.wait_line([&](const Json& l) { return l.contains("id") && l["id"] == call + 1; });
    }
}

TEST_F(StdioBridge, FailedStartsGiveTheirTextsAndSendNothing) {
    StdioHost host(home);
    // No profile has the id x, while ghost is a known profile whose program does not exist. The
    // two failures have different texts and use channels 5 and 6, which are checked below.
    EXPECT_EQ(host.error("pty_spawn", {{"profileId", "x"}, {"cwd", nullptr}, {"cols", 80}, {"rows", 24}, {"onEvent", 5}}),
              "perfil de shell não encontrado: x");
    EXPECT_EQ(
        host.error("pty_spawn", {{"profileId", "ghost"}, {"cwd", nullptr}, {"cols", 80}, {"rows", 24}, {"onEvent", 6}}),
        "executável não encontrado: /nonexistent/tevra-ghost");
    EXPECT_EQ(host.error("nope"), "Command nope not found");
    // A later round trip: anything the failed sessions had sent would be here by now.
    EXPECT_EQ(host.ok("commands_exist", {{"commands", Json::array()}}), Json::array());
    EXPECT_TRUE(host.messages(5).empty());
    EXPECT_TRUE(host.messages(6).empty());
}

TEST_F(StdioBridge, SilentShellSendsExactlyOneMessage) {
    StdioHost host(home);
    host.spawn("quiet", 9);
    auto m = host.wait_exit_message(9);
    host.ok("commands_exist", {{"commands", {"sh"}}});
    // The messages are read again after a further round trip, so a second exit or a late empty
    // data message would be counted too.
    m = host.messages(9);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], (Json{{"type", "exit"}, {"code", 0}}));
}

TEST_F(StdioBridge, CommandsExist) {
    StdioHost host(home);
    EXPECT_EQ(host.ok("commands_exist", {{"commands", Json::array()}}), Json::array());
    // The answers keep the order of the names asked for. A bare name and an absolute path are both
    // accepted.
    EXPECT_EQ(host.ok("commands_exist", {{"commands", {"sh", "tevra-no-such-command", "/bin/sh"}}}),
              Json::array({true, false, true}));
}

TEST(StdioBridgeFirstStart, SettingsLoadHasNoWarningAndWritesTheFile) {
    Home home;  // no settings.json yet
    StdioHost host(home);
    Json loaded = host.ok("settings_load");
    ASSERT_TRUE(loaded.is_object());
    EXPECT_EQ(loaded.begin().key(), "settings");
    EXPECT_EQ(loaded["warning"], Json(nullptr));
    EXPECT_TRUE(loaded["settings"]["profiles"].is_array());
    EXPECT_TRUE(std::filesystem::exists(home.config_dir() + "/settings.json"));
    // The start line is the first record of the run.
    std::string log = home.read_log();
    EXPECT_TRUE(std::regex_search(
        log, std::regex(R"(^\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\]\[INFO\]\[tevra_terminal_lib\] Tevra Terminal 1\.0\.0 iniciando\n)")))
        << log;
}

TEST(StdioBridgeFirstStart, AppInfoTellsTheStartLinesVersionAndTheFoldersInUse) {
    Home home;
    StdioHost host(home);
    Json info = host.ok("app_info");
    std::smatch start;
    // The match object keeps iterators into this string, so the log has to stay in a named
    // variable for as long as start is used.
    std::string log = home.read_log();
    ASSERT_TRUE(std::regex_search(log, start, std::regex(R"(\] Tevra Terminal (\S+) iniciando\n)"))) << log;
    // The version is taken from the log line rather than written here, so the test holds whatever
    // the version is.
    EXPECT_EQ(info["version"], start[1].str());
    EXPECT_EQ(info["configFolder"], home.config_dir());
    EXPECT_EQ(info["logFolder"], std::filesystem::path(home.log_file()).parent_path().string());
    // Where this start put its settings file and its log.
    EXPECT_TRUE(std::filesystem::is_regular_file(home.config_dir() + "/settings.json"));
    EXPECT_TRUE(std::filesystem::is_regular_file(home.log_file()));
}

TEST(StdioBridgeStartFailure, IsReportedOnStandardError) {
    Home home;
    // XDG_STATE_HOME points at this path. With a regular file there, no folder can be made below
    // it and the start fails with ENOTDIR, which is 20 on Linux. The temporary stream closes at
    // the end of the statement, so the file is in place before the launch.
    std::ofstream(home.root() + "/state") << "a file where the state folder should be";
    std::string err_file = home.root() + "/stderr.txt";
    Child c = start_exe(home, {"--stdio-bridge"}, "/", false, err_file);
    EXPECT_EQ(wait_exit(c.pid), 1);
    std::ifstream err(err_file);
    std::stringstream text;
    text << err.rdbuf();
    // The whole text is compared, so nothing else may be written to standard error.
    EXPECT_EQ(text.str(), "falha ao iniciar o Tevra Terminal: " + std::system_category().message(ENOTDIR) +
                              " (os error 20)\n");
}

TEST_F(StdioBridge, SettingsSaveRoundTrip) {
    StdioHost host(home);
    Json doc = host.ok("settings_load")["settings"];
    doc["general"]["confirmCloseRunning"] = false;
    doc["appearance"] = {{"b", 1}, {"a", 2}};
    Json saved = host.ok("settings_save", {{"settings", doc}});
    EXPECT_EQ(saved["general"]["confirmCloseRunning"], false);
    EXPECT_EQ(saved["appearance"], (Json{{"a", 2}, {"b", 1}}));
    Json again = host.ok("settings_load");
    // What a later load returns must equal what the save answered, not just contain the changed
    // fields.
    EXPECT_EQ(again["settings"], saved);
    EXPECT_EQ(again["warning"], Json(nullptr));

    std::string refused = host.error("settings_save", {{"settings", {{"version", "one"}}}});
    EXPECT_EQ(refused.rfind("configuração inválida: ", 0), 0u) << refused;
    // A refused save leaves the earlier settings in force.
    EXPECT_EQ(host.ok("settings_load")["settings"], saved);
}

TEST_F(StdioBridge, ThemesSaveListDelete) {
    StdioHost host(home);
    const Json theme = {{"id", "my-theme"}, {"name", "Mine"}, {"type", "dark"}};
    EXPECT_EQ(host.ok("themes_list"), Json::array());
    EXPECT_EQ(host.ok("themes_save", {{"theme", theme}}), Json(nullptr));
    Json listed = host.ok("themes_list");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["id"], "my-theme");

    // Ids that must not become file names: one that would leave the themes folder, a theme with no
    // id at all, and one with a capital letter.
    struct Refusal {
        std::string cmd;
        Json args;
        std::string text;
    } refusals[] = {
        {"themes_save", {{"theme", {{"id", "../x"}}}}, "configuração inválida: tema sem id válido (use a-z, 0-9 e -)"},
        {"themes_save", {{"theme", nullptr}}, "configuração inválida: tema sem id válido (use a-z, 0-9 e -)"},
        {"themes_delete", {{"id", "../x"}}, "configuração inválida: id de tema inválido"},
        {"themes_delete", {{"id", "Solarized"}}, "configuração inválida: id de tema inválido"},
    };
    for (const auto& r : refusals) EXPECT_EQ(host.error(r.cmd, r.args), r.text) << r.args.dump();

    // A theme's file is named after its id, and themes_read_file takes the full path rather than
    // the id.
    std::string path = home.config_dir() + "/themes/my-theme.json";
    EXPECT_EQ(host.ok("themes_read_file", {{"path", path}})["name"], "Mine");
    EXPECT_EQ(host.ok("themes_delete", {{"id", "my-theme"}}), Json(nullptr));
    EXPECT_EQ(host.ok("themes_delete", {{"id", "my-theme"}}), Json(nullptr));  // already gone: fine
    EXPECT_EQ(host.ok("themes_list"), Json::array());
}

TEST_F(StdioBridge, StartFolderComesFromTheFolderOption) {
    // No shell handles these arguments, so the quotes in the last case reach the program as they
    // stand. It drops them and joins the relative folder to its working folder, giving /tmp/rel
    // dir.
    struct Case {
        std::vector<std::string> args;
        Json expected;
    } cases[] = {
        {{}, nullptr},
        {{"-d", "/start/here"}, "/start/here"},
        {{"--directory=\"rel dir\""}, "/tmp/rel dir"},
    };
    for (const auto& c : cases) {
        // The host is destroyed at the end of each round, which waits for its process to end.
        // Otherwise the next launch would find an instance running in the same home and hand over
        // to it.
        StdioHost host(home, c.args, "/tmp");
        EXPECT_EQ(host.ok("app_start_dir"), c.expected);
    }
}

TEST_F(StdioBridge, SecondLaunchOpensATabInTheRunningInstance) {
    StdioHost first(home);
    first.ok("app_start_dir");  // the first instance is serving
    // The payload is {"cwd"}, plus "command" and "title" when the launch gives them; the
    // headless host opens no tab in the later launch's own folder.
    struct Case {
        // In the cases below, everything after -e or -- belongs to the command, so the second -d
        // of the tail case is not a folder option. A blank folder counts as none, and rel is
        // resolved against the later launch's own working folder.
        std::vector<std::string> args;
        Json cwd;
        // The folder as the log line shows it: Some("...") when there is one, None when there is
        // not.
        std::string logged;
        Json more = Json::object();
    } cases[] = {
        {{"-d", "/some/dir"}, "/some/dir", "Some(\"/some/dir\")"},
        {{"-e", "sh", "-c", "echo RAN; sleep 30"}, nullptr, "None", {{"command", {"sh", "-c", "echo RAN; sleep 30"}}}},
        {{"-T", "Logs", "-d", "/var/log", "--", "tail", "-d", "/x"}, "/var/log", "Some(\"/var/log\")",
         {{"command", {"tail", "-d", "/x"}}, {"title", "Logs"}}},
        {{"--title=Plain"}, nullptr, "None", {{"title", "Plain"}}},
        {{"--directory=  "}, nullptr, "None"},
        {{"-d", "rel"}, home.root() + "/rel", "Some(\"" + home.root() + "/rel\")"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--stdio-bridge"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Child second = start_exe(home, args, home.root(), false, home.root() + "/second-stderr.txt");
        // Each launch is waited for before the next one starts, so the events arrive in the order
        // of the cases.
        EXPECT_EQ(wait_exit(second.pid), 0);
        Json payload{{"cwd", c.cwd}};
        payload.update(c.more);
        EXPECT_EQ(first.wait_event(), (Json{{"event", "open-tab"}, {"payload", payload}}));
    }
    // A launch with an argument the program does not take ends with a usage error before
    // any hand-off: the next event is the next good launch's.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--stdio-bridge", "--Directory=x"},
                                                 std::vector<std::string>{"--stdio-bridge", "-d", "/a", "/b"},
                                                 std::vector<std::string>{"--stdio-bridge", "-d", "/after"}}) {
        Child launch = start_exe(home, args, home.root(), false, home.root() + "/second-stderr.txt");
        // The first two launches, a misspelt option and a stray second folder, must exit with 2.
        // Only the last one, recognised by its final argument, succeeds.
        EXPECT_EQ(wait_exit(launch.pid), args.back() == "/after" ? 0 : 2);
    }
    EXPECT_EQ(first.wait_event(), (Json{{"event", "open-tab"}, {"payload", {{"cwd", "/after"}}}}));
    first.ok("app_start_dir");  // the hand-off log lines are written before the events
    std::string log = home.read_log();
    for (const auto& c : cases)
        EXPECT_NE(log.find("[INFO][tevra_terminal_lib] segunda instância: abrindo aba (pasta: " + c.logged + ")\n"),
                  std::string::npos)
            << log;
    // Only the first launch started a host.
    std::size_t starts = 0;
    // Moving one past each match keeps find from returning the same position forever.
    for (std::size_t at = 0; (at = log.find("iniciando", at)) != std::string::npos; ++at) ++starts;
    EXPECT_EQ(starts, 1u);
}

TEST_F(StdioBridge, TheFirstTabsCommandAndTitleComeFromTheLaunch) {
    StdioHost host(home, {"-T", "Build", "-e", "make", "-C", "/src"}, "/tmp");
    // Everything after -e is the command, so -C goes to make and is not read as an option of the
    // program.
    EXPECT_EQ(host.ok("app_start_tab"), (Json{{"command", {"make", "-C", "/src"}}, {"title", "Build"}}));
    EXPECT_EQ(host.ok("app_start_dir"), Json(nullptr));  // the headless host opens no tab in its own folder
}

TEST_F(StdioBridge, ClosingTheInputEndsEveryShell) {
    StdioHost host(home);
    std::vector<int> pidfds;
    for (int ch = 1; ch <= 3; ++ch) {
        std::string id = host.spawn("sh", ch);
        // An ignored signal stays ignored across exec, so sleep survives a hangup and the host has
        // to end it by other means. exec also keeps the process id, so the number printed by $$ is
        // that of sleep. The dot after it shows that all its digits have arrived.
        host.ok("pty_write", {{"sessionId", id}, {"data", "trap '' HUP; echo P''ID=$$.; exec sleep 1000\n"}});
        std::smatch m = host.wait_match(ch, std::regex(R"(PID=(\d+)\.)"));
        ASSERT_EQ(m.size(), 2u);
        // The shells are children of the host, so the test cannot wait for them with waitpid. A
        // pidfd refers to the process itself, even if its number is used again, and becomes
        // readable when the process ends.
        int fd = static_cast<int>(::syscall(SYS_pidfd_open, std::stoi(m[1]), 0));
        ASSERT_GE(fd, 0) << "shell " << m[1] << " should be running";
        pidfds.push_back(fd);
    }
    host.close_input();
    EXPECT_EQ(host.wait_exit(), 0);
    for (int fd : pidfds) {
        pollfd p{fd, POLLIN, 0};
        // poll returns 1 once the process has ended and 0 if the time runs out first.
        EXPECT_EQ(::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(kGiveUp).count())), 1)
            << "a shell outlived the host";
        ::close(fd);
    }
    EXPECT_NE(home.read_log().find("[INFO][tevra_terminal_lib] encerrando: finalizando terminais abertos\n"),
              std::string::npos);
    std::ifstream err(host.stderr_file());
    std::stringstream text;
    text << err.rdbuf();
    EXPECT_NE(text.str().find("encerrando: finalizando terminais abertos"), std::string::npos);
}

TEST_F(StdioBridge, RequestsSentJustBeforeTheInputClosesAreAllAnswered) {
    StdioHost host(home);
    const int n = 20;
    for (int i = 0; i < n; ++i) {
        // Odd numbers ask commands_exist and even ones start a shell, so quick answers and slower
        // starts are both pending when the input closes.
        Json args = i % 2 ? Json{{"commands", {"sh"}}}
                          : Json{{"profileId", "sh"}, {"cwd", nullptr}, {"cols", 80}, {"rows", 24}, {"onEvent", i}};
        host.send_line(Json{{"id", 1000 + i}, {"cmd", i % 2 ? "commands_exist" : "pty_spawn"}, {"args", args}}.dump());
    }
    host.close_input();
    // This also waits for the end of the host's output, so the lines read below are complete.
    EXPECT_EQ(host.wait_exit(), 0);
    // An error counts as an answer too. The set holds each id once, so a repeated reply cannot
    // hide a missing one.
    std::set<int> answered;
    for (const auto& l : host.lines())
        if (l.contains("id") && (l.contains("ok") || l.contains("error"))) answered.insert(l["id"].get<int>());
    EXPECT_EQ(answered.size(), static_cast<std::size_t>(n));
}

}  // namespace
}  // namespace tevra::itest
