// Sessions on real pseudo-terminals with real /bin/sh: start, input, exit codes, kill,
// sizes, folders, failures, independence, and complete output before the exit message.
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <regex>

#include <gmock/gmock.h>

#include "pty/manager.h"
#include "../session_fixture.h"
#include "support/log.h"
#include "support/scratch_folder.h"

namespace tevra::pty {
namespace {

using ::testing::AnyOf;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Optional;
using tevra::testing::RecordingChannel;
using tevra::testing::ScratchFolder;

// Runs shells through the fixture's manager and judges each by what its channel recorded. A test
// usually registers a profile, starts a session, drives it by id with write, resize or kill, then
// waits for the exit before reading the whole output. Where the session table or the number of
// messages matters, it also calls wait_idle after the exit. Expected folders pass through
// canonical, since a scratch path may contain symbolic links while the shell reports the resolved
// path.
std::string canonical(const std::string& path) { return std::filesystem::canonical(path).string(); }

TEST_F(SessionTest, KeysWrittenBeforeTheShellReadsArriveInOrderAndExitCodeFollowsAllOutput) {
    add_interactive("sh");
    // No prompt is awaited here: the four lines go in at once and must queue in the terminal until
    // the shell reads them.
    auto s = start("sh");
    // Arithmetic only the shell evaluates, so the echo of the typed line cannot match.
    for (const char* line : {"echo a$((1+1))\n", "echo b$((1+2))\n", "echo c$((1+3))\n", "exit 3\n"})
        ASSERT_TRUE(manager.write(s.id, line).ok());
    EXPECT_EQ(s.channel->wait_exit(), 3u);
    const auto out = s.channel->output();
    // The terminal turns each "\n" the shell prints into "\r\n", so the searched texts end that
    // way.
    const auto a = out.find("a2\r\n"), b = out.find("b3\r\n"), c = out.find("c4\r\n");
    // std::string::npos is the largest position, so without these checks a missing "c4" would
    // still pass the b < c comparison.
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(c, std::string::npos);
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // The comparison is on text, so key order counts: "type" must come before "code", which
    // alphabetical order would reverse.
    EXPECT_EQ(s.channel->messages().back().dump(), R"({"type":"exit","code":3})");
    EXPECT_EQ(s.channel->messages().front().begin().key(), "type");
}

TEST_F(SessionTest, ExitCodes) {
    // A shell ended by a signal reports 128 plus the signal's number: SIGTERM is 15 and gives 143,
    // SIGHUP is 1 and gives 129. $$ is the shell's own pid, so the script signals itself.
    struct {
        const char* script;
        std::optional<std::uint32_t> code;
    } cases[] = {{"exit 0", 0u}, {"exit 3", 3u}, {"kill -TERM $$", 128u + SIGTERM}, {"kill -HUP $$", 128u + SIGHUP}};
    for (const auto& c : cases) {
        // Every round registers "p" again, so the newest script has to be the one that starts
        // under that name.
        add_profile("p", {"-c", c.script});
        auto s = start("p");
        EXPECT_EQ(s.channel->wait_exit(), c.code) << c.script;
    }
}

TEST_F(SessionTest, AShellThatPrintsNothingSendsOnlyItsExit) {
    add_profile("quiet", {"-c", "exit 0"});
    auto s = start("quiet");
    ASSERT_EQ(s.channel->wait_exit(), 0u);
    // Counting only after wait_idle also catches a stray message that follows the exit.
    manager.wait_idle();
    ASSERT_EQ(s.channel->messages().size(), 1u);
    EXPECT_EQ(s.channel->messages()[0].dump(), R"({"type":"exit","code":0})");
}

TEST_F(SessionTest, KillGivesCodeOneAndTheSessionIsThenGone) {
    add_interactive("sh");
    auto s = start("sh");
    // The prompt shows that the shell is up and reading, so the kill hits a running session and
    // not one still starting.
    s.channel->wait_for_output("tv> ");
    manager.kill(s.id);
    // A kill through the manager reports 1, unlike a shell that dies from a signal of its own,
    // which reports 128 plus the signal.
    EXPECT_EQ(s.channel->wait_exit(), 1u);
    // The calls below expect the id to be unknown, so the session must have left the table, which
    // the exit message alone does not prove.
    manager.wait_idle();

    const std::string gone = "sessão de terminal não encontrada: " + s.id;
    auto w = manager.write(s.id, "echo\n");
    ASSERT_FALSE(w.ok());
    EXPECT_EQ(w.error().message(), gone);
    auto r = manager.resize(s.id, 10, 10);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), gone);
    auto h = manager.has_running_process(s.id);
    ASSERT_FALSE(h.ok());
    EXPECT_EQ(h.error().message(), gone);
    manager.kill(s.id);  // ended or unknown: nothing happens
    manager.kill("no-such-session");
    EXPECT_EQ(manager.session_count(), 0u);
}

TEST_F(SessionTest, KillAllEndsEveryShellWithCodeOne) {
    add_interactive("sh");
    auto a = start("sh");
    auto b = start("sh");
    manager.kill_all();
    EXPECT_EQ(a.channel->wait_exit(), 1u);
    EXPECT_EQ(b.channel->wait_exit(), 1u);
}

// kill_all takes no session's lock under the table lock, so sessions leaving the table
// as their shells end never wait on it, nor it on them: a deadlock hangs this test.
TEST_F(SessionTest, KillAllRacingShellsThatEndByThemselvesEndsEveryOne) {
    add_profile("brief", {"-c", "exit 0"});
    for (int round = 0; round < 10; ++round) {
        std::vector<Started> sessions;
        // By the time kill_all runs, some of the 50 shells have ended with 0 and others are still
        // there to be killed with 1. Both codes are accepted below, but a session without any code
        // fails.
        for (int i = 0; i < 50; ++i) sessions.push_back(start("brief"));
        // launch::async forces a second thread. A deferred call would run only inside other.get(),
        // after the first kill_all, and nothing would race.
        auto other = std::async(std::launch::async, [&] { manager.kill_all(); });
        manager.kill_all();
        other.get();
        for (const auto& s : sessions)
            EXPECT_THAT(s.channel->wait_exit(), AnyOf(Optional(0u), Optional(1u))) << "round " << round;
        manager.wait_idle();
        EXPECT_EQ(manager.session_count(), 0u) << "round " << round;
    }
}

TEST_F(SessionTest, AWriteWaitingForTheShellDoesNotHoldUpKill) {
    // The trailing ":" keeps sleep from being the last command, so a shell that replaces itself
    // with its last command stays in place as sleep's parent.
    add_profile("deaf", {"-c", "sleep 30; :"});  // never reads its input
    auto s = start("deaf");
    // 1 << 20 is 1,048,576 bytes that nobody reads, so this write can still be waiting when the
    // main thread calls kill. Its result is ignored because it depends on how far the write got.
    auto pending = std::async(std::launch::async, [&] { return manager.write(s.id, std::string(1 << 20, 'x')); });
    manager.kill(s.id);
    EXPECT_EQ(s.channel->wait_exit(), 1u);
    (void)pending.get();  // returns once the session is gone
}

TEST_F(SessionTest, SizesBelowOneBecomeOne) {
    add_profile("size", {"-c", "stty size"});
    struct {
        // Columns come first here, but stty size prints rows first: 0 columns by 24 rows must show
        // as "24 1".
        std::uint16_t cols, rows;
        const char* size;
    } cases[] = {{0, 24, "24 1\r\n"}, {80, 0, "1 80\r\n"}, {0, 0, "1 1\r\n"}};
    for (const auto& c : cases) {
        auto s = start("size", std::nullopt, c.cols, c.rows);
        s.channel->wait_exit();
        EXPECT_THAT(s.channel->output(), HasSubstr(c.size));
    }

    add_interactive("sh");
    auto s = start("sh");
    // Waiting for the prompt makes the resize act on a shell already running, a different path
    // from the starting sizes above.
    s.channel->wait_for_output("tv> ");
    ASSERT_TRUE(manager.resize(s.id, 0, 0).ok());
    ASSERT_TRUE(manager.write(s.id, "stty size; exit\n").ok());
    s.channel->wait_exit();
    EXPECT_THAT(s.channel->output(), HasSubstr("1 1\r\n"));
}

TEST_F(SessionTest, AHiddenProfileStartsById) {
    // add_profile returns a reference to the stored profile, so a flag set after adding still
    // counts at start.
    add_profile("secret", {"-c", "echo hidden-$((6*7))"}).hidden = true;
    auto s = start("secret");
    EXPECT_EQ(s.channel->wait_exit(), 0u);
    EXPECT_THAT(s.channel->output(), HasSubstr("hidden-42"));
}

TEST_F(SessionTest, StartingFolder) {
    ScratchFolder profile_dir, home_dir;
    const auto file = profile_dir.file("a-file", false, "x");
    const std::string missing = profile_dir.path() + "/missing";
    struct {
        const char* name;
        // The folders are tried in order: the requested one, the profile's, then HOME. With a
        // missing request and a valid profile folder, pwd prints the profile's folder and a
        // warning names the request.
        std::optional<std::string> requested;
        std::optional<std::string> profile_cwd;
        std::string expected_dir;
        bool warned;
    } cases[] = {
        {"requested", home_dir.path(), profile_dir.path(), home_dir.path(), false},
        {"missing requested falls back to the profile", missing, profile_dir.path(), profile_dir.path(), true},
        {"a file is not a folder", file, profile_dir.path(), profile_dir.path(), true},
        {"missing profile folder falls back to HOME", std::nullopt, missing, home_dir.path(), false},
    };
    for (const auto& c : cases) {
        // HOME comes from the profile's own environment, so the last fallback lands in a scratch
        // folder and not in the home of whoever runs the tests.
        auto& p = add_profile("cwd", {"-c", "pwd"}, {{"HOME", home_dir.path()}});
        p.cwd = c.profile_cwd;
        auto s = start("cwd", c.requested);
        EXPECT_EQ(s.channel->wait_exit(), 0u) << c.name;
        EXPECT_EQ(s.channel->output(), canonical(c.expected_dir) + "\r\n") << c.name;
        // The warning's text ends with the requested path, so there is something to look for only
        // when a folder was requested. Because each path differs, records from earlier rounds
        // cannot match a later one.
        if (c.requested) {
            const tevra::testing::LogRecord warning{log::kPtyTarget, spdlog::level::warn,
                                                    "pasta inicial inexistente ignorada: " + *c.requested};
            EXPECT_EQ(log.contains(warning), c.warned) << c.name;
        }
    }
}

TEST_F(SessionTest, TheShellsFolderFollowsItsCd) {
    ScratchFolder dir;
    // The space in the name checks that the path comes back whole.
    dir.folder("inner folder");
    add_interactive("sh");
    auto s = start("sh", dir.path());
    EXPECT_EQ(manager.current_folder(s.id).value(), canonical(dir.path()));
    // The shell has moved once it prints what only the shell computes after the cd.
    ASSERT_TRUE(manager.write(s.id, "cd 'inner folder' && echo moved$((2+3))\n").ok());
    // The wait's result is asserted, since asking for the folder before the cd has happened would
    // give the old one.
    ASSERT_THAT(s.channel->wait_for_output("moved5"), HasSubstr("moved5"));
    EXPECT_EQ(manager.current_folder(s.id).value(), canonical(dir.path("inner folder")));
    EXPECT_EQ(manager.current_folder("nope").error().message(), "sessão de terminal não encontrada: nope");
}

TEST_F(SessionTest, EnvironmentAndExpandedArguments) {
    // Two expansions meet here: %HOME% is replaced before the shell starts, in arguments and in
    // environment values alike, while the $ names are left for the shell.
    add_profile("env", {"-c", "echo \"$TERM|$COLORTERM|$EXTRA|%HOME%\""}, {{"EXTRA", "x-%HOME%"}});
    auto s = start("env");
    s.channel->wait_exit();
    // A variable that is not set leaves its placeholder as written. With HOME=/home/u the line
    // ends in "x-/home/u|/home/u"; without HOME it ends in "x-%HOME%|%HOME%". The null check
    // matters because a std::string cannot be built from a null pointer.
    const std::string home = ::getenv("HOME") ? ::getenv("HOME") : "%HOME%";
    EXPECT_EQ(s.channel->output(), "xterm-256color|truecolor|x-" + home + "|" + home + "\r\n");

    // A TERM set by the profile wins over the default xterm-256color.
    add_profile("term", {"-c", "echo \"$TERM\""}, {{"TERM", "dumb"}});
    auto t = start("term");
    t.channel->wait_exit();
    EXPECT_EQ(t.channel->output(), "dumb\r\n");
}

TEST_F(SessionTest, StartFailuresHaveTheirTextsAndSendNothing) {
    ScratchFolder dir;
    // The file is marked executable but has no format the system can run, so it passes the lookup
    // and fails only at exec, with error 8 (ENOEXEC).
    const auto garbage = dir.file("not-a-program", true, "\x7f\x01\x02garbage");
    add_profile("gone", {}, {}, "/nonexistent/tevra-shell");
    add_profile("unset", {}, {}, "%TEVRA_UNSET_VARIABLE%/sh");
    add_profile("garbage", {"-x"}, {}, garbage).cwd = dir.path();
    struct {
        std::string profile;
        std::string text;
        tevra::testing::LogRecord record;
    } cases[] = {
        {"x", "perfil de shell não encontrado: x", {}},
        {"gone", "executável não encontrado: /nonexistent/tevra-shell",
         {log::kPtyTarget, spdlog::level::warn, "perfil gone: executável não encontrado: /nonexistent/tevra-shell"}},
        {"unset", "executável não encontrado: %TEVRA_UNSET_VARIABLE%/sh",
         {log::kPtyTarget, spdlog::level::warn, "perfil unset: executável não encontrado: %TEVRA_UNSET_VARIABLE%/sh"}},
        {"garbage",
         "falha no terminal: spawn `" + garbage + " -x` in cwd `" + dir.path() +
             "` failed: Exec format error (os error 8)",
         {log::kPtyTarget, spdlog::level::err,
          "falha ao iniciar o perfil garbage: spawn `" + garbage + " -x` in cwd `" + dir.path() +
              "` failed: Exec format error (os error 8)"}},
    };
    for (const auto& c : cases) {
        // The channel is created here because a failed start hands back no session to read it
        // from.
        auto ch = std::make_shared<RecordingChannel>();
        auto r = try_start(c.profile, ch);
        ASSERT_FALSE(r.ok()) << c.profile;
        EXPECT_EQ(r.error().message(), c.text);
        // An empty record marks a case with no log line to look for, as with the unknown profile.
        if (!c.record.text.empty()) {
            EXPECT_TRUE(log.contains(c.record)) << c.record.text;
        }
        // A start that fails reports through its return value alone: the channel gets no output
        // and no exit message.
        EXPECT_TRUE(ch->messages().empty());
    }
    EXPECT_EQ(manager.session_count(), 0u);
}

TEST_F(SessionTest, StartIsLoggedWithTheSessionId) {
    add_profile("p", {"-c", "exit 0"});
    auto s = start("p");
    // This is the form of a random (version 4) UUID in lower case: the third group starts with 4,
    // and the fourth with 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(s.id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << s.id;
    EXPECT_TRUE(log.contains({log::kPtyTarget, spdlog::level::info, "sessão " + s.id + " iniciada (perfil p)"}));
}

TEST_F(SessionTest, TwoSessionsOfOneProfileAreIndependent) {
    add_interactive("sh");
    auto a = start("sh");
    auto b = start("sh");
    EXPECT_NE(a.id, b.id);
    ASSERT_TRUE(manager.write(a.id, "echo only-$((10+1))-in-a\n").ok());
    a.channel->wait_for_output("only-11-in-a");
    // The new size goes to b alone: 33 columns by 11 rows, which stty prints as "11 33". It must
    // still hold after a is killed.
    ASSERT_TRUE(manager.resize(b.id, 33, 11).ok());
    manager.kill(a.id);
    EXPECT_EQ(a.channel->wait_exit(), 1u);
    // Code 5 tells b's own exit apart from the 1 that a kill would give.
    ASSERT_TRUE(manager.write(b.id, "stty size; exit 5\n").ok());
    EXPECT_EQ(b.channel->wait_exit(), 5u);
    EXPECT_THAT(b.channel->output(), Not(HasSubstr("only-11-in-a")));
    EXPECT_THAT(b.channel->output(), HasSubstr("11 33\r\n"));
    EXPECT_THAT(a.channel->output(), Not(HasSubstr("11 33")));
}

// Several MiB written right before the shell exits all arrive, in order, before the exit.
TEST_F(SessionTest, EveryByteWrittenBeforeExitArrivesFirst) {
    std::string numbers;
    // The numbers take 4,088,895 digits, and with 700,000 "\r\n" pairs the text is 5,488,895
    // bytes.
    for (int i = 1; i <= 700000; ++i) numbers += std::to_string(i) + "\r\n";
    std::string text;
    // Each line is 17 bytes long, with characters of one to four bytes, 4,250,000 bytes in all. As
    // 17 is odd, chunks of a power-of-two size end at shifting places, often inside a character.
    for (int i = 0; i < 250000; ++i) text += "a\xC3\xA7\xC3\xA3o \xE2\x82\xAC \xF0\x9F\x98\x80\r\n";
    ScratchFolder dir;
    const std::string pid_file = dir.path() + "/grandchild";
    struct {
        const char* name;
        std::string script;
        // A reference avoids copying megabytes per case, so numbers and text must outlive the
        // table.
        const std::string& expected;
    } cases[] = {
        {"numbers", "seq 1 700000", numbers},
        {"multi-byte text", "yes 'a\xC3\xA7\xC3\xA3o \xE2\x82\xAC \xF0\x9F\x98\x80' | head -n 250000", text},
        // A background grandchild keeps the terminal open after the shell has gone.
        {"with a grandchild", "sleep 60 & echo $! > " + pid_file + "; seq 1 700000", numbers},
    };
    for (const auto& c : cases) {
        add_profile("big", {"-c", c.script});
        auto s = start("big");
        EXPECT_EQ(s.channel->wait_exit(), 0u) << c.name;
        const auto out = s.channel->output();
        // Comparing size and hash keeps a failure readable: it prints numbers instead of several
        // megabytes of text.
        EXPECT_EQ(out.size(), c.expected.size()) << c.name;
        EXPECT_EQ(std::hash<std::string>{}(out), std::hash<std::string>{}(c.expected)) << c.name;
        EXPECT_EQ(s.channel->messages().back().value("type", ""), "exit") << c.name;
    }
    std::ifstream pid_in(pid_file);
    int grandchild = 0;
    // The assertion guards the kill below: with the pid left at 0, kill would signal the whole
    // process group of the test itself.
    ASSERT_TRUE(pid_in >> grandchild);
    ::kill(grandchild, SIGKILL);
}

TEST_F(SessionTest, SessionsStartedAndUsedFromManyThreadsAtOnce) {
    add_interactive("sh");
    std::vector<std::future<std::optional<std::uint32_t>>> results;
    for (int i = 0; i < 8; ++i) {
        // The lambda returns a value, so it cannot use ASSERT macros; it reports a failed step as
        // nullopt, which equals no expected code. i is captured by value because the loop changes
        // it while the threads run.
        results.push_back(std::async(std::launch::async, [this, i]() -> std::optional<std::uint32_t> {
            auto s = start("sh");
            // Thread 3 sends "echo t$((3+100))", must find "t103" in its own output and ends with
            // code 3, so output or codes mixed up between sessions would show.
            if (!manager.write(s.id, "echo t$((" + std::to_string(i) + "+100))\n").ok()) return std::nullopt;
            (void)manager.has_running_process(s.id);
            (void)manager.resize(s.id, static_cast<std::uint16_t>(40 + i), 10);
            if (!manager.write(s.id, "exit " + std::to_string(i) + "\n").ok()) return std::nullopt;
            auto code = s.channel->wait_exit();
            if (s.channel->output().find("t" + std::to_string(i + 100)) == std::string::npos) return std::nullopt;
            return code;
        }));
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(results[static_cast<std::size_t>(i)].get(), static_cast<std::uint32_t>(i));
}

// A relative program is found from the host's folder, also when the shell starts in
// another folder.
TEST_F(SessionTest, ARelativeProgramStartsFromTheHostsFolder) {
    ScratchFolder tools, elsewhere;
    tools.file("bin/tevra-probe", true, "#!/bin/sh\necho probe-$((40+2))\n");
    const auto host_folder = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is changed only around the start and
    // put back before any expectation is checked.
    std::filesystem::current_path(tools.root());
    // The profile's folder holds no bin/tevra-probe, so looking the program up from there would
    // fail.
    add_profile("relative", {}, {}, "bin/tevra-probe").cwd = elsewhere.path();
    auto s = start("relative");
    std::filesystem::current_path(host_folder);
    EXPECT_EQ(s.channel->wait_exit(), 0u);
    EXPECT_EQ(s.channel->output(), "probe-42\r\n");
}

TEST_F(SessionTest, AnUnfinishedCharacterAtTheEndIsDropped) {
    // printf receives the octal bytes E2 82, the first two of the three that encode the euro sign.
    // Four bytes are written and only "ok" may arrive, with no replacement character for the rest.
    add_profile("tail", {"-c", "printf 'ok\\342\\202'"});
    auto s = start("tail");
    EXPECT_EQ(s.channel->wait_exit(), 0u);
    EXPECT_EQ(s.channel->output(), "ok");
}

}  // namespace
}  // namespace tevra::pty
