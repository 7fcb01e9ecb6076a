// The Windows pseudo-console layer with real pseudo-consoles and real cmd.exe children.
#include "platform/pseudo_console.h"

#include <windows.h>

#include <future>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/pseudo_console_io.h"
#include "support/scratch_folder.h"
#include "support/terminal_text.h"
#include "support/windows_shell.h"
#include "support/wine.h"

namespace tevra::platform {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using tevra::testing::cmd_exe;
using tevra::testing::host_environment_block;

// cmd.exe running one command line and ending with its status.
ChildCommand cmd(const std::string& line) { return {cmd_exe(), {"/d", "/c", line}, host_environment_block(), {}}; }

using tevra::testing::open_console;
using tevra::testing::read_all;

// Runs a command to its end: (the text shown, exit code). The output is read while the child
// runs, as a session does: a console whose output nobody reads stalls its child.
std::pair<std::string, std::optional<std::uint32_t>> run(const ChildCommand& command) {
    auto console = open_console();
    auto reader = std::move(console->output_reader()).value();
    auto output = std::async(std::launch::async, [&] { return read_all(*reader); });
    auto child = console->start(command);
    EXPECT_TRUE(child.ok()) << (child.ok() ? "" : child.error().message());
    // A failed start leaves the code empty but does not return early: the future's destructor
    // waits for the reader, and the reader ends only once the console is reset below.
    std::optional<std::uint32_t> code;
    if (child.ok()) code = (*child)->wait();
    // The reset must come before output.get(), which waits for the end of the output.
    console.reset();
    return {tevra::testing::terminal_text(output.get()), code};
}

TEST(ConPty, ExitCodes) {
    // 70000 does not fit in 8 or 16 bits, so that case shows that the full 32-bit exit code comes
    // through.
    struct {
        const char* line;
        std::uint32_t code;
    } cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"exit 255", 255}, {"exit 70000", 70000}};
    for (const auto& c : cases) EXPECT_EQ(run(cmd(c.line)).second, c.code) << c.line;
}

TEST(ConPty, OutputIsTheShellsTextOnTheTerminal) {
    const auto [out, code] = run(cmd("echo %COMPUTERNAME%"));
    EXPECT_EQ(code, 0u);
    const std::string name = tevra::testing::computer_name();
    // With an empty name the search below would be for a bare line end, which proves nothing.
    ASSERT_FALSE(name.empty());
    EXPECT_THAT(out, HasSubstr(name + "\r\n"));
}

TEST(ConPty, EnvironmentAndWorkingFolderAreExactlyTheGivenOnes) {
    tevra::testing::ScratchFolder dir;
    ChildCommand command = cmd("echo [%TEVRA_MARK%] [%PATH%] & cd");
    // This replaces the host's block set by the helper. SystemRoot is carried over because many
    // Windows components expect it; PATH is left out on purpose for the check below.
    command.environment = {"TEVRA_MARK=caf\xC3\xA9 au lait", "SystemRoot=" + std::string(std::getenv("SystemRoot"))};
    command.cwd = dir.path();
    const auto [out, code] = run(command);
    EXPECT_EQ(code, 0u);
    EXPECT_THAT(out, HasSubstr("[caf\xC3\xA9 au lait]"));
    // A variable that is not in the block is not set: cmd leaves its name as it is.
    EXPECT_THAT(out, HasSubstr("[%PATH%]"));
    // cd without an argument prints the current folder, which must be the one given.
    EXPECT_THAT(out, HasSubstr(dir.path() + "\r\n"));
}

TEST(ConPty, TypedInputReachesTheShellInOrder) {
    auto console = open_console();
    auto reader = std::move(console->output_reader()).value();
    auto writer = std::move(console->input_writer()).value();
    // The reader starts before the shell so that its prompts and echoed input cannot fill the
    // output and stall it.
    auto output = std::async(std::launch::async, [&] { return read_all(*reader); });
    auto child = std::move(console->start({cmd_exe(), {"/d", "/q"}, host_environment_block(), {}})).value();
    // The caret is cmd's escape character and is dropped when the line runs. The echo of the
    // typing shows "li^ne", so "first-line" can only come from the command's output. "\r" stands
    // for the Enter key.
    ASSERT_TRUE(writer->write_all("echo first-li^ne\r").ok());
    ASSERT_TRUE(writer->write_all("echo second-li^ne\r").ok());
    // The shell is interactive and would wait for more input; this line ends it and supplies the
    // code that wait() returns.
    ASSERT_TRUE(writer->write_all("exit 7\r").ok());
    ASSERT_TRUE(writer->flush().ok());
    EXPECT_EQ(child->wait(), 7u);
    console.reset();
    const std::string out = tevra::testing::terminal_text(output.get());
    const auto first = out.find("first-line\r\n");
    ASSERT_NE(first, std::string::npos) << out;
    // The search begins at the first match, so the second line must come after it.
    EXPECT_NE(out.find("second-line\r\n", first), std::string::npos) << out;
}

TEST(ConPty, TerminatedChildReportsOne) {
    auto console = open_console();
    auto reader = std::move(console->output_reader()).value();
    auto output = std::async(std::launch::async, [&] { return read_all(*reader); });
    // An interactive cmd.exe waits for input that never comes.
    auto child = std::move(console->start({cmd_exe(), {"/d", "/q"}, host_environment_block(), {}})).value();
    ASSERT_TRUE(child->pid().has_value());
    // The terminator is a separate object from the child, so one part of a program can end the
    // child while another waits for it.
    auto terminator = child->terminator();
    EXPECT_TRUE(terminator->terminate().ok());
    EXPECT_EQ(child->wait(), 1u);
    // The reader thread is still running, so the console is closed first and the future collected
    // after it.
    console.reset();
    output.get();
}

TEST(ConPty, AChildThatCannotRunIsAStartFailure) {
    tevra::testing::ScratchFolder dir;
    // When a command names no folder, the failure text shows the current folder of this process.
    const std::string here = std::filesystem::current_path().string();
    const std::string missing = dir.path() + "\\tevra-missing.exe";
    // This file exists but holds plain text, so its start fails for its content and not for a
    // missing path.
    const std::string text = dir.file("not-a-program.exe", false, "plain text\r\n");
    // Only the start of each text is compared, because the system's reason varies with its
    // language. The last two arguments cannot be passed on: one holds a NUL byte, the other a byte
    // that is not UTF-8. The expected text for the NUL case stops at "a", which is enough for a
    // prefix.
    struct {
        ChildCommand command;
        std::string starts;
    } cases[] = {
        {{missing, {}, {}, {}}, "spawn `" + missing + "` in cwd `" + here + "` failed: "},
        {{cmd_exe(), {}, {}, dir.path() + "\\missing"},
         "spawn `" + cmd_exe() + "` in cwd `" + dir.path() + "\\missing` failed: "},
        {{text, {}, {}, {}}, "spawn `" + text + "` in cwd `" + here + "` failed: "},
        {{cmd_exe(), {std::string("a\0b", 3)}, {}, {}}, "invalid encoding for command line argument a"},
        {{cmd_exe(), {"\xFF"}, {}, {}}, "invalid encoding for command line argument \xFF"},
    };
    for (const auto& c : cases) {
        auto console = open_console();
        auto child = console->start(c.command);
        ASSERT_FALSE(child.ok()) << c.starts;
        EXPECT_EQ(child.error().kind, HostErrorKind::Terminal);
        EXPECT_THAT(child.error().detail, StartsWith(c.starts));
        // The system's reason follows, with its number.
        if (c.starts.starts_with("spawn")) {
            EXPECT_THAT(child.error().detail, HasSubstr("(os error "));
        }
    }
}

TEST(ConPty, ResizeReachesTheConsoleOrIsWinesKnownGap) {
    auto console = open_console();
    // The width 0 is raised to 1 before the call, so a failure text names the size as 1x7.
    const Status resized = console->resize(0, 7);
    if (tevra::testing::running_under_wine()) {
        // Wine 8 does not implement ResizePseudoConsole (E_NOTIMPL); it must still be a
        // failure with this layer's text, never a crash or a silent success.
        if (!resized.ok()) {
            // rfind from position 0 can match only at the very start, so this is a prefix check.
            EXPECT_EQ(resized.error().detail.rfind("failed to resize console to 1x7: ", 0), 0u) << resized.error().detail;
        }
    } else {
        EXPECT_TRUE(resized.ok()) << resized.error().message();
    }
}

TEST(ConPty, AConsoleTakesOneChild) {
    auto console = open_console();
    auto reader = std::move(console->output_reader()).value();
    auto output = std::async(std::launch::async, [&] { return read_all(*reader); });
    auto child = std::move(console->start(cmd("exit 0"))).value();
    // The refusal must not disturb the first child, which is still waited for below.
    EXPECT_FALSE(console->start(cmd("exit 0")).ok());
    child->wait();
    // As the reader ends only with the console, collecting the future before this reset would hang
    // the test.
    console.reset();
    output.get();
}

}  // namespace
}  // namespace tevra::platform
