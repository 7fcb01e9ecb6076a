// The POSIX pseudo-console layer with real ptys and real /bin/sh children.
#include "platform/pseudo_console.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <set>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/pseudo_console_io.h"
#include "support/scratch_folder.h"

namespace tevra::platform {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Takes pseudo-consoles through whole lives: open one, take its reader or writer, start a child,
// wait for it, then destroy the console so that the reader comes to an end. A helper does these
// steps in that order and returns the text with the exit code; tests that need a concurrent
// reader, a terminator or an early close spell the steps out. The environment is copied into each
// shell command because a child gets just the block it is given. Expected text ends its lines in
// "\r\n", as the terminal turns each newline into that pair.
std::vector<std::string> host_environment_block() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    return env;
}

// The host's block is passed so that scripts find stty, seq and sleep through the usual PATH. The
// empty last field names no working folder.
ChildCommand sh(const std::string& script) { return {"/bin/sh", {"-c", script}, host_environment_block(), {}}; }

using tevra::testing::open_console;
using tevra::testing::read_all;

// Runs a command to its end: (output, exit code).
std::pair<std::string, std::optional<std::uint32_t>> run(const ChildCommand& command, std::uint16_t cols = 80,
                                                          std::uint16_t rows = 24) {
    auto console = open_console(cols, rows);
    // The reader is taken while the console lives and stays usable after it is gone.
    auto reader = std::move(console->output_reader()).value();
    auto child = console->start(command);
    EXPECT_TRUE(child.ok()) << (child.ok() ? "" : child.error().message());
    // EXPECT_TRUE does not leave the function, so without this return the next line would
    // dereference a failed result.
    if (!child.ok()) return {};
    auto code = (*child)->wait();
    // The console must go before read_all, which reads until the output ends. Since nothing reads
    // while the child runs, this helper suits commands whose output fits in the terminal's buffer.
    console.reset();
    return {read_all(*reader), code};
}

TEST(PseudoConsole, ExitCodes) {
    // A normal exit gives its own status. A shell that signals itself ($$ is its own pid) is
    // reported as 128 plus the signal number: SIGTERM is 15, so 143.
    struct {
        const char* script;
        std::uint32_t code;
    } cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"exit 255", 255}, {"kill -TERM $$", 128 + SIGTERM}};
    for (const auto& c : cases) EXPECT_EQ(run(sh(c.script)).second, c.code) << c.script;
}

TEST(PseudoConsole, TerminatedChildReportsOne) {
    auto console = open_console();
    // The ":" after sleep keeps a shell that would exec its last command from becoming sleep
    // itself, so the pid stays that of the shell.
    auto child = std::move(console->start(sh("sleep 30; :"))).value();
    ASSERT_TRUE(child->pid().has_value());
    auto terminator = child->terminator();
    EXPECT_TRUE(terminator->terminate().ok());
    // A child ended through the terminator reports 1, not 128 plus a signal number as in the case
    // of a child that dies by a signal of its own.
    EXPECT_EQ(child->wait(), 1u);
    // Once reaped, the pid is never signalled again.
    EXPECT_FALSE(terminator->terminate().ok());
}

TEST(PseudoConsole, WaitingGivesNothingWhenTheChildWasReapedElsewhere) {
    auto console = open_console();
    auto child = std::move(console->start(sh("exit 4"))).value();
    // Reaping the child here takes its status away from the layer, so the wait below has no exit
    // code left to find.
    ASSERT_EQ(::waitpid(static_cast<pid_t>(*child->pid()), nullptr, 0), static_cast<pid_t>(*child->pid()));
    EXPECT_EQ(child->wait(), std::nullopt);
    // The pid may now belong to another process: it is never signalled.
    EXPECT_FALSE(child->terminator()->terminate().ok());
}

TEST(PseudoConsole, SizesBelowOneAreRaisedToOne) {
    // The arguments are columns then rows, but stty prints rows first: cols 0 and rows 30 become 1
    // and 30, shown as "30 1".
    struct {
        std::uint16_t cols, rows;
        const char* size;
    } cases[] = {{0, 0, "1 1"}, {0, 30, "30 1"}, {120, 0, "1 120"}, {132, 43, "43 132"}};
    for (const auto& c : cases) EXPECT_THAT(run(sh("stty size"), c.cols, c.rows).first, HasSubstr(c.size));

    auto console = open_console();
    auto reader = std::move(console->output_reader()).value();
    // The resize comes before the start, so the child must find the new size already in place:
    // cols 0 is raised to 1 and rows stay 7, shown as "7 1".
    ASSERT_TRUE(console->resize(0, 7).ok());
    auto child = std::move(console->start(sh("stty size"))).value();
    child->wait();
    console.reset();
    EXPECT_THAT(read_all(*reader), HasSubstr("7 1"));
}

TEST(PseudoConsole, ChildHasItsOwnSessionWithTheTerminalAsControllingTerminal) {
    // In its own session the shell is the session leader: sid == pid; and /dev/tty opens.
    auto [out, code] = run(sh("test \"$(cut -d' ' -f6 /proc/$$/stat)\" = \"$$\" && echo leader; "
                              "echo x > /dev/tty && echo tty"));
    EXPECT_THAT(out, HasSubstr("leader"));
    EXPECT_THAT(out, HasSubstr("tty"));
    // The script's status is that of its last "&&" list, so 0 also proves that /dev/tty could be
    // opened and written.
    EXPECT_EQ(code, 0u);
}

TEST(PseudoConsole, EnvironmentAndWorkingFolderAreExactlyTheGivenOnes) {
    testing::ScratchFolder dir;
    ChildCommand cmd{"/usr/bin/env", {}, {"A=1", "B=two words"}, dir.path()};
    auto [out, code] = run(cmd);
    // env prints its whole environment, so comparing for equality shows that no variable was
    // added, lost or reordered.
    EXPECT_EQ(out, "A=1\r\nB=two words\r\n");

    auto [pwd, code2] = run({"/bin/sh", {"-c", "pwd"}, {}, dir.path()});
    // The path is made canonical because a shell started without PWD prints the physical folder,
    // which differs when the temporary folder is reached through a symbolic link.
    EXPECT_EQ(pwd, std::filesystem::canonical(dir.root()).string() + "\r\n");
}

// The program is the file run, never looked up; the name is what the child sees.
TEST(PseudoConsole, TheProgramFileRunsUnderItsGivenName) {
    // With -c and no further operand, $0 is the shell's argv[0]. The last field therefore changes
    // what the child sees, while /bin/sh stays the file that runs.
    auto [out, code] = run({"/bin/sh", {"-c", "echo \"$0\""}, {}, {}, "tevra-named"});
    EXPECT_EQ(out, "tevra-named\r\n");
    EXPECT_EQ(code, 0u);
}

TEST(PseudoConsole, AChildThatCannotRunIsAStartFailure) {
    testing::ScratchFolder dir;
    dir.file("not-executable", false, "#!/bin/sh\n");
    // This script can run and lies both in the child's PATH and in its working folder, so the
    // failure of the bare name below rules out a lookup in either.
    dir.file("tevra-probe", true, "#!/bin/sh\n");
    // The spawn texts name the whole command line, the folder and the system's reason. The NUL
    // case has no such text because a C argument string cannot hold that byte; its explicit length
    // 3 keeps the "b" that a plain literal would lose.
    struct {
        ChildCommand cmd;
        std::string text;
    } cases[] = {
        {{"/nonexistent/shell", {"-l"}, {}, dir.path()},
         "spawn `/nonexistent/shell -l` in cwd `" + dir.path() + "` failed: No such file or directory (os error 2)"},
        // A bare name is a file in the host's folder, even when the child's PATH holds it.
        {{"tevra-probe", {}, {"PATH=" + dir.path()}, dir.path()},
         "spawn `tevra-probe` in cwd `" + dir.path() + "` failed: No such file or directory (os error 2)"},
        {{dir.path("not-executable"), {}, {}, dir.path()},
         "spawn `" + dir.path("not-executable") + "` in cwd `" + dir.path() +
             "` failed: Permission denied (os error 13)"},
        {{"/bin/sh", {}, {}, dir.path() + "/missing"},
         "spawn `/bin/sh` in cwd `" + dir.path() + "/missing` failed: No such file or directory (os error 2)"},
        {{"/bin/sh", {std::string("a\0b", 3)}, {}, {}},
         "invalid encoding for command line argument " + std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        auto console = open_console();
        auto child = console->start(c.cmd);
        ASSERT_FALSE(child.ok()) << c.text;
        EXPECT_EQ(child.error().kind, HostErrorKind::Terminal);
        EXPECT_EQ(child.error().message(), "falha no terminal: " + c.text);
    }
}

TEST(PseudoConsole, NoHostDescriptorReachesTheChild) {
    // Even one opened elsewhere without close-on-exec.
    const int stray = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 0);
    auto [out, code] = run({"/bin/ls", {"/proc/self/fd"}, {}, {}});
    ::close(stray);
    std::istringstream in(out);
    std::set<std::string> fds;
    // On a terminal ls may print in columns, so the names are split at any white space and
    // compared as a set.
    for (std::string fd; in >> fd;) fds.insert(fd);
    EXPECT_EQ(fds, (std::set<std::string>{"0", "1", "2", "3"}));  // 3: ls reading the folder
}

TEST(PseudoConsole, ClosingEndsTheOutputEvenWhenAGrandchildHoldsTheTerminal) {
    auto console = open_console();
    auto reader = std::move(console->output_reader()).value();
    // The reader runs beside the child because 30000 lines are more than the terminal holds:
    // unread, seq would block and the wait below would not return.
    auto output = std::async(std::launch::async, [&] { return read_all(*reader); });
    // The background sleep inherits the terminal and outlives the shell, so the output cannot end
    // by its last holder going away.
    auto child = std::move(console->start(sh("sleep 60 & echo \"grandchild $!\"; seq 1 30000"))).value();
    EXPECT_EQ(child->wait(), 0u);
    // Destroying the console is what ends the reader here; output.get() would otherwise wait for
    // the sleeping grandchild.
    console.reset();
    const std::string out = output.get();
    std::string expected;
    for (int i = 1; i <= 30000; ++i) expected += std::to_string(i) + "\r\n";
    // "grandchild " has 11 characters, so at + 11 is the first digit of the pid, and stoi stops at
    // the "\r" after it.
    const auto at = out.find("grandchild ");
    ASSERT_NE(at, std::string::npos);
    ::kill(std::stoi(out.substr(at + 11)), SIGKILL);
    // What follows the pid's line must be the full sequence, so closing may not drop output that
    // the child wrote before it ended.
    EXPECT_EQ(out.substr(out.find("\r\n", at) + 2), expected);
}

TEST(PseudoConsole, ClosingEndsTheOutputWhileAGrandchildKeepsWriting) {
    auto console = open_console();
    auto reader = std::move(console->output_reader()).value();
    auto output = std::async(std::launch::async, [&] { return read_all(*reader); });
    // yes never stops writing, so a close that waits for the terminal to fall silent would not
    // return. The last line of the shell must still arrive, as it was written before the exit.
    auto child = std::move(console->start(sh("yes & echo \"grandchild $!\"; echo last-line"))).value();
    EXPECT_EQ(child->wait(), 0u);
    console.reset();
    const std::string out = output.get();
    EXPECT_THAT(out, HasSubstr("last-line\r\n"));
    // Lines from yes may come before the shell's own, so the pid is searched for and not expected
    // at the start.
    const auto at = out.find("grandchild ");
    ASSERT_NE(at, std::string::npos);
    ::kill(std::stoi(out.substr(at + 11)), SIGKILL);
}

TEST(PseudoConsole, ClosingReleasesAWriterWaitingForRoom) {
    auto console = open_console();
    auto writer = std::move(console->input_writer()).value();
    // Nobody reads the child side, so a large write fills the terminal and waits.
    auto pending = std::async(std::launch::async, [&] { return writer->write_all(std::string(1 << 20, 'x')); });
    // The writer thread holds 1048576 bytes to write. Whether it is already blocked or has yet to
    // begin when the console goes, its write must end with an Io failure, or pending.get() would
    // hang.
    console.reset();
    auto status = pending.get();
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().kind, HostErrorKind::Io);
}

TEST(PseudoConsole, InputReachesTheChildInOrder) {
    auto console = open_console();
    auto reader = std::move(console->output_reader()).value();
    auto writer = std::move(console->input_writer()).value();
    // Typed before the child reads: the terminal keeps it in order.
    ASSERT_TRUE(writer->write_all("first\n").ok());
    ASSERT_TRUE(writer->write_all("second\n").ok());
    ASSERT_TRUE(writer->flush().ok());
    auto child = std::move(console->start(sh("read a; read b; echo \"got:$a:$b\""))).value();
    EXPECT_EQ(child->wait(), 0u);
    console.reset();
    // The terminal may echo the typed lines into the output as well, so the check looks for
    // "got:", which the child alone produces.
    EXPECT_THAT(read_all(*reader), HasSubstr("got:first:second"));
}

TEST(PseudoConsole, AConsoleTakesOneChild) {
    auto console = open_console();
    auto child = std::move(console->start(sh("exit 0"))).value();
    // The second start must fail even if the first child has already ended: a console is used up
    // by its first start.
    EXPECT_FALSE(console->start(sh("exit 0")).ok());
    child->wait();
}

}  // namespace
}  // namespace tevra::platform
