// The real Windows executable as the running instance: a second launch of the same user
// and meeting place hands its folder over and ends, and the first start's detection
// finds the shells of the running system.
#include <windows.h>

#include "stdio_host.h"

namespace tevra::itest {
namespace {

// Starts the executable with `args` in the environment of `home` and the working folder
// `cwd` (none: this process's), its standard handles on the null device, and waits for
// its exit code.
DWORD run_launch(const Home& home, const std::wstring& args, const std::wstring& cwd = {}) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    UniqueHandle nul(::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                   OPEN_EXISTING, 0, nullptr));
    STARTUPINFOW info{};
    info.cb = sizeof info;
    info.dwFlags = STARTF_USESTDHANDLES;
    info.hStdInput = info.hStdOutput = info.hStdError = nul.get();
    const std::wstring exe = std::filesystem::absolute(TEVRA_EXE).wstring();
    std::wstring line = L"\"" + exe + L"\" " + args;
    std::wstring env = home.environment_block();
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                          env.data(), cwd.empty() ? nullptr : cwd.c_str(), &info, &process)) {
        ADD_FAILURE() << "cannot start " << TEVRA_EXE;
        return ~0u;
    }
    UniqueHandle handle(process.hProcess);
    ::CloseHandle(process.hThread);
    ::WaitForSingleObject(handle.get(), INFINITE);
    DWORD code = ~0u;
    ::GetExitCodeProcess(handle.get(), &code);
    return code;
}

std::string read_file(const std::string& path) {
    std::ifstream in(std::filesystem::path(*platform::windows::to_wide(path)), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Waits until the running instance's log (its standard error) holds `line`.
std::string wait_for_log_line(const Home& home, const StdioHost& host, const std::string& line) {
    // The hand-off is logged on the running instance's main loop; the later launch has
    // ended by then, so the log is read again whenever the folder holding it changes.
    const std::wstring folder = *platform::windows::to_wide(home.root());
    const HANDLE change =
        ::FindFirstChangeNotificationW(folder.c_str(), FALSE, FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE);
    EXPECT_NE(change, INVALID_HANDLE_VALUE);
    const auto give_up = std::chrono::steady_clock::now() + kGiveUp;
    std::string log;
    while ((log = read_file(host.stderr_file())).find(line) == std::string::npos && change != INVALID_HANDLE_VALUE) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
        if (left.count() <= 0 || ::WaitForSingleObject(change, static_cast<DWORD>(left.count())) != WAIT_OBJECT_0) break;
        ::FindNextChangeNotification(change);
    }
    if (change != INVALID_HANDLE_VALUE) ::FindCloseChangeNotification(change);
    return log;
}

TEST(WindowsHandoff, ASecondLaunchOpensATabInTheRunningInstanceAndEnds) {
    Home home;
    StdioHost first(home);
    first.ok("settings_load");  // answering means the first launch holds the meeting place

    EXPECT_EQ(run_launch(home, L"--stdio-bridge -d C:\\x"), 0u);
    const std::string expected = "segunda inst\xC3\xA2ncia: abrindo aba (pasta: Some(\"C:\\\\x\"))";
    const std::string log = wait_for_log_line(home, first, expected);
    EXPECT_NE(log.find(expected), std::string::npos) << log;
}

TEST(WindowsHandoff, TheLaterLaunchsWorkingFolderArrivesAsUnicode) {
    Home home;
    StdioHost first(home);
    first.ok("settings_load");
    const std::wstring folder = *platform::windows::to_wide(home.root()) + L"\\caf\u00e9 \u65e5\u672c";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));

    EXPECT_EQ(run_launch(home, L"--stdio-bridge -d proj", folder), 0u);
    std::string escaped;  // the folder as the log line writes it: backslashes doubled
    for (const char c : platform::windows::to_utf8(folder + L"\\proj")) {
        if (c == '\\') escaped.push_back('\\');
        escaped.push_back(c);
    }
    const std::string expected = "(pasta: Some(\"" + escaped + "\"))";
    const std::string log = wait_for_log_line(home, first, expected);
    EXPECT_NE(log.find(expected), std::string::npos) << log;
}

TEST(WindowsHandoff, LaunchesOfAnotherMeetingPlaceRunOnTheirOwn) {
    Home home;
    Home other;
    StdioHost first(home);
    StdioHost second(other);
    first.ok("settings_load");
    second.ok("settings_load");  // both answer: neither handed over to the other
}

TEST(WindowsDetection, TheFirstStartListsTheCommandPrompt) {
    Home home;
    StdioHost host(home);
    const Json profiles = host.ok("settings_load")["settings"]["profiles"];
    const Json* cmd = nullptr;
    for (const auto& p : profiles) {
        if (p["id"] == "cmd") cmd = &p;
    }
    ASSERT_NE(cmd, nullptr) << profiles.dump();
    EXPECT_EQ((*cmd)["name"], "Prompt de Comando");
    EXPECT_EQ((*cmd)["icon"], "cmd");
    EXPECT_EQ((*cmd)["args"], Json::array());
    EXPECT_EQ((*cmd)["source"], "detected");
}

}  // namespace
}  // namespace tevra::itest
