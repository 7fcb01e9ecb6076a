// The host's folders and its log on Windows, from the real process environment and
// temporary folder: %APPDATA%\TevraTerminal, %LOCALAPPDATA%\TevraTerminal\logs.
#include "app/folders.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "app/host.h"
#include "platform/windows/wide.h"
#include "support/log.h"

namespace tevra::app {
namespace {

// Sets (or, given nothing, removes) a variable of this process for one test, and puts
// the old value back afterwards.
class ScopedVariable {
public:
    // Takes the old value before setting the new one, so the destructor can put it back even when
    // an assertion ends the test early. Two live objects for the same name would unwind correctly,
    // since C++ destroys locals in reverse order.
    ScopedVariable(std::wstring name, const std::optional<std::wstring>& value) : name_(std::move(name)) {
        // Windows limits a variable to 32767 characters plus the terminator, so this buffer holds
        // any value and one call is enough.
        std::wstring old(32768, L'\0');
        const DWORD n = GetEnvironmentVariableW(name_.c_str(), old.data(), static_cast<DWORD>(old.size()));
        // On success n leaves out the terminator, so the cut keeps just the value. When n is 0,
        // old_ stays without a value and the destructor removes the variable.
        if (n > 0) old_ = old.substr(0, n);
        // A null pointer deletes the variable, while a pointer to an empty string leaves it
        // defined but empty. The test of the temporary folder needs both states.
        SetEnvironmentVariableW(name_.c_str(), value ? value->c_str() : nullptr);
    }
    ~ScopedVariable() { SetEnvironmentVariableW(name_.c_str(), old_ ? old_->c_str() : nullptr); }

private:
    std::wstring name_;
    std::optional<std::wstring> old_;
};

std::string temp_folder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
    std::string out = platform::windows::to_utf8(std::wstring_view(buffer, n));
    // GetTempPathW ends its path with a backslash. It is dropped here because the callers append
    // "\\TevraTerminal" with a separator of their own.
    if (!out.empty() && out.back() == '\\') out.pop_back();
    return out;
}

TEST(FoldersOnWindows, ComeFromAppDataAndLocalAppData) {
    const ScopedVariable roaming(L"APPDATA", L"C:\\users\\Jos\u00e9\\AppData\\Roaming");
    const ScopedVariable local(L"LOCALAPPDATA", L"C:\\users\\Jos\u00e9\\AppData\\Local");
    const auto folders = native_app_folders();
    EXPECT_EQ(folders.config, "C:\\users\\Jos\xC3\xA9\\AppData\\Roaming\\TevraTerminal");
    EXPECT_EQ(folders.logs, "C:\\users\\Jos\xC3\xA9\\AppData\\Local\\TevraTerminal\\logs");
}

TEST(FoldersOnWindows, TheTemporaryFolderStandsForAMissingOrEmptyVariable) {
    const ScopedVariable roaming(L"APPDATA", std::nullopt);
    const ScopedVariable local(L"LOCALAPPDATA", L"");
    const auto folders = native_app_folders();
    EXPECT_EQ(folders.config, temp_folder() + "\\TevraTerminal");
    EXPECT_EQ(folders.logs, temp_folder() + "\\TevraTerminal\\logs");
}

TEST(FoldersOnWindows, TheLogIsWrittenInTheLogFolder) {
    // The process id keeps simultaneous runs apart, and the accented ending takes the log through
    // a path that is not plain ASCII.
    const std::wstring root = platform::windows::to_wide(temp_folder()).value() + L"\\tevra-log-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-caf\u00e9";
    const ScopedVariable local(L"LOCALAPPDATA", root);
    {
        Host host(HostOptions{});
        ASSERT_TRUE(host.init_logging());
        log::get(log::kLibTarget)->info("linha de teste");
        log::set_sinks({});  // closes the file
    }
    const auto file = std::filesystem::path(root) / "TevraTerminal" / "logs" / "tevra-terminal.log";
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A search rather than a comparison of the whole text, so other lines and whatever precedes
    // the level on this line do not matter.
    EXPECT_NE(text.str().find("[INFO][tevra_terminal_lib] linha de teste"), std::string::npos) << text.str();
    std::error_code ec;
    // The error_code overload reports a failed removal in ec instead of throwing, so leftovers do
    // not fail the test.
    std::filesystem::remove_all(root, ec);
}

}  // namespace
}  // namespace tevra::app
