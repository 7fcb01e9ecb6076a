// The real machine view: the process environment, files and folders in a scratch
// folder, and real programs (cmd.exe) started without a console window.
#include "platform/machine_view.h"

#include <windows.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/scratch_folder.h"

namespace tevra::platform {
namespace {

// Sets a variable of this process for one test and removes it afterwards.
class ScopedVariable {
public:
    ScopedVariable(std::wstring name, const std::wstring& value) : name_(std::move(name)) {
        SetEnvironmentVariableW(name_.c_str(), value.c_str());
    }
    // A null value removes the variable, whereas an empty string would leave it set and empty, a
    // difference the tests below rely on.
    ~ScopedVariable() { SetEnvironmentVariableW(name_.c_str(), nullptr); }

private:
    std::wstring name_;
};

TEST(SystemMachine, VariablesAreReadWithoutRegardToCaseAndOnlyWhenUnicode) {
    const ScopedVariable text(L"TevraProbeText", L"caf\u00e9 \U0001F600");
    const ScopedVariable empty(L"TevraProbeEmpty", L"");
    // 0xD800 is half of a surrogate pair. Between two letters it is not valid UTF-16, so the value
    // has no UTF-8 form and reads as absent.
    const ScopedVariable broken(L"TevraProbeBroken", std::wstring(L"a") + wchar_t(0xD800) + L"b");
    const auto& m = system_machine();
    EXPECT_EQ(m.env("TEVRAPROBETEXT"), "caf\xC3\xA9 \xF0\x9F\x98\x80");
    EXPECT_EQ(m.env("tevraprobeempty"), "");
    EXPECT_EQ(m.env("TevraProbeBroken"), std::nullopt);
    EXPECT_EQ(m.env("TevraProbeUnset"), std::nullopt);
    // The value is far longer than MAX_PATH (260), so a read into a small fixed buffer would fail
    // or cut it.
    std::wstring long_value(5000, L'x');
    const ScopedVariable big(L"TevraProbeLong", long_value);
    EXPECT_EQ(m.env("TevraProbeLong"), std::string(5000, 'x'));
}

TEST(SystemMachine, FilesAreObjectsThatAreNotFoldersAndFoldersListTheirEntries) {
    testing::ScratchFolder dir;
    const std::string root = files::path_to_utf8(dir.root());
    dir.file("pwsh.exe");
    dir.folder("7");
    std::filesystem::create_directories(dir.root() / std::filesystem::path(u8"caf\u00e9"));
    const auto& m = system_machine();
    EXPECT_TRUE(m.is_file(root + "\\pwsh.exe"));
    EXPECT_FALSE(m.is_file(root + "\\7"));
    EXPECT_FALSE(m.is_file(root + "\\missing.exe"));

    auto names = m.list_folder(root);
    ASSERT_TRUE(names);
    // The order of a folder listing is not fixed, so the names are sorted before they are
    // compared.
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (std::vector<std::string>{"7", "caf\xC3\xA9", "pwsh.exe"}));
    // A missing folder gives no list at all, which keeps it apart from an empty folder.
    EXPECT_EQ(m.list_folder(root + "\\missing"), std::nullopt);
}

TEST(SystemMachine, CapturesWhatAProgramWritesAndItsExitCode) {
    const auto& m = system_machine();
    // There is no space before the "&" because echo would print it, and the output is compared
    // exactly.
    const auto echo = m.start_captured("cmd.exe", {"/c", "echo one two& exit 3"});
    ASSERT_TRUE(echo);
    EXPECT_NE(echo->pid(), 0u);
    const auto result = echo->wait();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->exit_code, 3u);
    EXPECT_EQ(result->output, "one two\r\n");
}

TEST(SystemMachine, ArgumentsArriveAsGivenAndRunWaitsForTheExitCode) {
    const auto& m = system_machine();
    // cmd.exe receives the quoted text; its echo shows exactly what arrived.
    const auto quoted = m.start_captured("cmd.exe", {"/c", "echo", "a b", "c\"d"});
    ASSERT_TRUE(quoted);
    const auto result = quoted->wait();
    ASSERT_TRUE(result);
    // "a b" is quoted for its space; in the last argument the inner quote also gets a backslash.
    // echo is built into cmd.exe and prints its raw command text, so the quoting stays visible.
    EXPECT_EQ(result->output, "\"a b\" \"c\\\"d\"\r\n");

    EXPECT_EQ(m.run("cmd.exe", {"/c", "exit 5"}), 5u);
    // A program that cannot start gives no value here and a null pointer below, so neither can be
    // mistaken for an exit code.
    EXPECT_EQ(m.run("tevra-no-such-program", {}), std::nullopt);
    EXPECT_EQ(m.start_captured("tevra-no-such-program", {}), nullptr);
}

}  // namespace
}  // namespace tevra::platform
