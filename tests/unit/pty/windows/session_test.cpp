// Sessions of real cmd.exe shells on real pseudo-consoles: output, typed input, exit
// codes, kill, the starting folder, the environment, and the running-program test with
// a real program below the shell.
#include <windows.h>

#include <chrono>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "../session_fixture.h"
#include "platform/process_snapshot.h"
#include "pty/process_tree.h"
#include "support/program_below.h"
#include "support/scratch_folder.h"
#include "support/terminal_text.h"
#include "support/windows_shell.h"

namespace tevra::pty {
namespace {

using tevra::testing::cmd_exe;
using tevra::testing::ScratchFolder;
using tevra::testing::terminal_text;

// Drives real cmd.exe shells through the same fixture and checks output, exit codes, kill, folder,
// environment and the running-program test. One-shot profiles use /c and are read after their exit
// message; interactive ones are typed to and first asked to echo a marker, which shows that the
// shell is taking input. Output passes through terminal_text before it is searched, because a
// pseudo-console mixes control sequences into the text. The final test needs no shell: it gives
// hand-made process lists to the tree walk.
class CmdSession : public SessionTest {
protected:
    // cmd.exe without AutoRun commands, running `args` after that.
    shells::Profile& add_cmd(const std::string& id, std::vector<std::string> args = {},
                             std::map<std::string, std::string> env = {}) {
        // The switch has to go in front, because cmd.exe takes what follows /c as the command to
        // run.
        args.insert(args.begin(), "/d");
        return add_profile(id, std::move(args), std::move(env), cmd_exe());
    }
};

TEST_F(CmdSession, EchoOfTheComputerNameThenItsExit) {
    add_cmd("echo", {"/c", "echo %COMPUTERNAME%"});
    auto s = start("echo");
    EXPECT_EQ(s.channel->wait_exit(), 0u);
    const auto shown = terminal_text(s.channel->output());
    EXPECT_NE(shown.find(tevra::testing::computer_name() + "\r\n"), std::string::npos) << shown;
    EXPECT_EQ(s.channel->messages().back().dump(), R"({"type":"exit","code":0})");
}

TEST_F(CmdSession, ExitCodes) {
    // Windows exit codes are 32 bits wide. 4096 would show as 0 if only the low eight bits were
    // kept, as happens with a POSIX exit status.
    for (const char* code : {"0", "3", "255", "4096"}) {
        add_cmd("p", {"/c", std::string("exit ") + code});
        auto s = start("p");
        EXPECT_EQ(s.channel->wait_exit(), static_cast<std::uint32_t>(std::stoul(code))) << code;
    }
}

TEST_F(CmdSession, TypedLinesRunInOrderAndTheExitCodeFollowsAllOutput) {
    add_cmd("cmd", {"/q"});
    auto s = start("cmd");
    // The caret is cmd's escape: the typed line's echo reads "a^1", only the output "a1".
    for (const char* line : {"echo a^1\r", "echo b^2\r", "echo c^3\r", "exit 5\r"})
        ASSERT_TRUE(manager.write(s.id, line).ok());
    EXPECT_EQ(s.channel->wait_exit(), 5u);
    const auto out = terminal_text(s.channel->output());
    const auto a = out.find("a1\r\n"), b = out.find("b2\r\n"), c = out.find("c3\r\n");
    ASSERT_NE(a, std::string::npos) << out;
    ASSERT_NE(b, std::string::npos) << out;
    ASSERT_NE(c, std::string::npos) << out;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    EXPECT_EQ(s.channel->messages().back().dump(), R"({"type":"exit","code":5})");
}

TEST_F(CmdSession, KillGivesCodeOneAndTheSessionIsThenGone) {
    add_cmd("cmd", {"/q"});
    auto s = start("cmd");
    ASSERT_TRUE(manager.write(s.id, "echo ready^!\r").ok());
    // The echo of the typed line contains "ready^!", so "ready!" can come only from the command's
    // output, and the kill meets a shell that is already running commands.
    s.channel->wait_for_output("ready!");
    manager.kill(s.id);
    EXPECT_EQ(s.channel->wait_exit(), 1u);
    // The exit message may arrive before the manager has dropped the session; after this wait the
    // write has to fail.
    manager.wait_idle();
    EXPECT_FALSE(manager.write(s.id, "x").ok());
}

TEST_F(CmdSession, StartingFolderAndEnvironment) {
    ScratchFolder dir;
    // cd without an argument prints the current folder. The brackets mark where the variable's
    // value begins and ends, so extra or missing characters would show.
    add_cmd("where", {"/c", "cd & echo [%TEVRA_PROFILE_VAR%]"}, {{"TEVRA_PROFILE_VAR", "from the profile"}});
    auto s = start("where", dir.path());
    EXPECT_EQ(s.channel->wait_exit(), 0u);
    const auto out = terminal_text(s.channel->output());
    EXPECT_NE(out.find(dir.path() + "\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[from the profile]"), std::string::npos) << out;
}

// Whether a process named `name` comes to run below this test process.
bool wait_for_program_below_us(const std::string& name) {
    return tevra::testing::wait_for_program_below(static_cast<std::uint32_t>(::GetCurrentProcessId()), name);
}

TEST_F(CmdSession, ANestedShellIsLookedThroughAndAProgramBelowItCounts) {
    add_cmd("cmd", {"/q"});
    auto s = start("cmd");
    ASSERT_TRUE(manager.write(s.id, "echo outer^!\r").ok());
    // Until this marker appears the shell may still be starting, and a "false" from the query
    // below would prove little.
    s.channel->wait_for_output("outer!");
    EXPECT_EQ(manager.has_running_process(s.id).value(), false);
    // A second cmd.exe inside the first is a shell, not a program.
    ASSERT_TRUE(manager.write(s.id, "cmd /d /q\r").ok());
    ASSERT_TRUE(manager.write(s.id, "echo inner^!\r").ok());
    // The marker shows that the inner shell has started, so the query below really has a nested
    // cmd.exe to look through.
    s.channel->wait_for_output("inner!");
    EXPECT_EQ(manager.has_running_process(s.id).value(), false);
    // find.exe reads the terminal's input until it ends: a program two shells down.
    ASSERT_TRUE(manager.write(s.id, "find \"tevra\"\r").ok());
    // find prints nothing while it waits for input, so there is no text to wait for; the test
    // watches for the process itself before asking the manager.
    ASSERT_TRUE(wait_for_program_below_us("find.exe"));
    EXPECT_EQ(manager.has_running_process(s.id).value(), true);
    manager.kill(s.id);
    EXPECT_EQ(s.channel->wait_exit(), 1u);
}

TEST(ProcessTree, WindowsShellNamesAreLookedThrough) {
    using platform::ProcessEntry;
    // Letter case is ignored, so PowerShell.exe counts as a shell, but the extension is part of
    // the name: cmd.exe is looked through while a bare "cmd" counts as a program.
    struct {
        const char* name;
        std::vector<ProcessEntry> below;  // the shell is pid 100
        bool expected;
    } cases[] = {
        {"nested shells only", {{"cmd.exe", 101, 100}, {"PowerShell.exe", 102, 101}, {"pwsh.exe", 103, 102}}, false},
        {"a console host and WSL are not programs", {{"conhost.exe", 101, 100}, {"wsl.exe", 102, 100}}, false},
        {"a program below a nested shell", {{"cmd.exe", 101, 100}, {"find.exe", 102, 101}}, true},
        {"a name without its extension is not a shell's", {{"cmd", 101, 100}}, true},
    };
    for (const auto& c : cases) {
        // explorer.exe is above the shell at pid 100 and not below it, so it must not affect the
        // result.
        std::vector<ProcessEntry> all = {{"explorer.exe", 4, 0}, {"cmd.exe", 100, 4}};
        all.insert(all.end(), c.below.begin(), c.below.end());
        EXPECT_EQ(has_program_below(100, all), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace tevra::pty
