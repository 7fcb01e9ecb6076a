// The real Windows executable driven through --stdio-bridge under the real system:
// the settings document, cmd.exe sessions fed with typed input, and the end of every
// session when the input closes.
#include <windows.h>
#include <tlhelp32.h>

#include "stdio_host.h"
#include "support/windows_shell.h"

namespace tevra::itest {
namespace {

Json cmd_profile(const std::string& id) {
    return {{"id", id}, {"name", id}, {"command", tevra::testing::cmd_exe()}, {"args", {"/d", "/q"}}};
}

// The processes whose parent is `parent`, named `name`.
std::vector<DWORD> children_named(DWORD parent, const std::wstring& name) {
    std::vector<DWORD> found;
    UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W e{};
    // Process32FirstW fails unless dwSize is set beforehand.
    e.dwSize = sizeof e;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &e); more; more = ::Process32NextW(snapshot.get(), &e))
        if (e.th32ParentProcessID == parent && ::lstrcmpiW(e.szExeFile, name.c_str()) == 0) found.push_back(e.th32ProcessID);
    return found;
}

TEST(WindowsStdioBridge, SettingsLoadAnswersTheDocumentWithDetectedProfiles) {
    Home home;
    // No settings file is written before the host starts, so the profiles it answers have to come
    // from detection.
    StdioHost host(home);
    const Json answer = host.ok("settings_load");
    ASSERT_TRUE(answer.is_object()) << answer.dump();
    EXPECT_EQ(answer["warning"], Json(nullptr));
    const Json& settings = answer["settings"];
    EXPECT_EQ(settings["version"], 1);
    ASSERT_TRUE(settings["general"].is_object());
    EXPECT_TRUE(settings["general"]["defaultProfile"].is_string());
    ASSERT_TRUE(settings["profiles"].is_array());
    for (const auto& p : settings["profiles"]) {
        EXPECT_TRUE(p["id"].is_string()) << p.dump();
        EXPECT_TRUE(p["command"].is_string()) << p.dump();
        EXPECT_EQ(p["source"], "detected") << p.dump();
    }
    // The first start wrote what it answered.
    std::ifstream written(home.config_dir() + "\\settings.json");
    // With exceptions off, a missing or malformed file parses to a discarded value, which equals
    // nothing, so the comparison fails instead of throwing.
    EXPECT_EQ(Json::parse(written, nullptr, false), settings);
}

TEST(WindowsStdioBridge, ACmdSessionRunsTypedLinesAndEndsWithItsExitCode) {
    Home home;
    home.write_settings(Json::array({cmd_profile("cmd")}));
    StdioHost host(home);
    // The test picks channel 1 for the session's messages: the waits go by channel, the writes by
    // the returned session id.
    const std::string id = host.spawn("cmd", 1);
    ASSERT_EQ(id.size(), 36u);
    // The caret is cmd's escape: only the command's own output reads "hello".
    EXPECT_EQ(host.ok("pty_write", {{"sessionId", id}, {"data", "echo hel^lo\r"}}), Json(nullptr));
    host.wait_data(1, "hello\r\n");
    EXPECT_EQ(host.ok("pty_write", {{"sessionId", id}, {"data", "exit 3\r"}}), Json(nullptr));
    const auto m = host.wait_exit_message(1);
    EXPECT_EQ(m.back(), (Json{{"type", "exit"}, {"code", 3}}));
    // The exit message must be the last and the only one of its kind: everything before it has to
    // be data.
    for (std::size_t i = 0; i + 1 < m.size(); ++i) EXPECT_EQ(m[i]["type"], "data");
}

TEST(WindowsStdioBridge, KillEndsTheShellWithCodeOne) {
    Home home;
    home.write_settings(Json::array({cmd_profile("cmd")}));
    StdioHost host(home);
    const std::string id = host.spawn("cmd", 2);
    host.ok("pty_write", {{"sessionId", id}, {"data", "echo rea^dy\r"}});
    // Seeing the output first proves the shell is running, so the kill hits a live session rather
    // than one still starting.
    host.wait_data(2, "ready\r\n");
    EXPECT_EQ(host.ok("pty_kill", {{"sessionId", id}}), Json(nullptr));
    EXPECT_EQ(host.wait_exit_message(2).back(), (Json{{"type", "exit"}, {"code", 1}}));
}

TEST(WindowsStdioBridge, ClosingTheInputEndsEveryShell) {
    Home home;
    home.write_settings(Json::array({cmd_profile("cmd")}));
    StdioHost host(home);
    // Each round waits for its own shell's output, so all three cmd.exe processes exist before the
    // process list is taken below.
    for (int ch = 1; ch <= 3; ++ch) {
        const std::string id = host.spawn("cmd", ch);
        host.ok("pty_write", {{"sessionId", id}, {"data", "echo sta^rted\r"}});
        host.wait_data(ch, "started\r\n");
    }
    // Each shell held open before the host goes, so its end can be seen afterwards.
    std::vector<UniqueHandle> shells;
    // The parent filter leaves out cmd.exe processes started by anything else on the machine. An
    // open handle keeps its process object alive after the exit, so the later wait cannot meet a
    // reused process id.
    for (DWORD pid : children_named(host.pid(), L"cmd.exe"))
        shells.emplace_back(::OpenProcess(SYNCHRONIZE, FALSE, pid));
    ASSERT_EQ(shells.size(), 3u);
    host.close_input();
    // The host must be gone before the shells are checked, as the claim is that none outlives it.
    EXPECT_EQ(host.wait_exit(), 0u);
    for (const auto& shell : shells) {
        ASSERT_TRUE(shell.valid());
        EXPECT_EQ(::WaitForSingleObject(shell.get(), static_cast<DWORD>(std::chrono::milliseconds(kGiveUp).count())),
                  WAIT_OBJECT_0)
            << "a shell outlived the host";
    }
    // Read only after the host has ended, when its log can no longer grow.
    std::ifstream err(host.stderr_file());
    std::stringstream text;
    text << err.rdbuf();
    EXPECT_NE(text.str().find("encerrando: finalizando terminais abertos"), std::string::npos) << text.str();
}

}  // namespace
}  // namespace tevra::itest
