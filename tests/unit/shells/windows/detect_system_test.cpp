// Detection on the running system (Wine ships cmd.exe and a powershell.exe), and the
// WSL listing through real programs: cmd.exe stands in for wsl.exe, writing a listing
// in UTF-16 or never ending, and the real taskkill ends it.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/machine_view.h"
#include "platform/windows/unique_handle.h"
#include "shells/detect.h"
#include "shells/detect_windows.h"

namespace tevra::shells {
namespace {

using ::testing::Contains;
using ::testing::Field;

const Profile* find(const std::vector<Profile>& ps, std::string_view id) {
    for (const auto& p : ps) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

TEST(DetectOnWindows, FindsTheCommandPromptAndEveryDetectedCommandIsAFile) {
    const auto& machine = platform::system_machine();
    const auto profiles = detect_profiles();
    const Profile* cmd = find(profiles, "cmd");
    ASSERT_NE(cmd, nullptr);
    EXPECT_EQ(cmd->name, "Prompt de Comando");
    EXPECT_EQ(cmd->command, machine.env("ComSpec"));
    for (const auto& p : profiles) {
        EXPECT_EQ(p.source, ProfileSource::Detected) << p.id;
        EXPECT_TRUE(machine.is_file(p.command)) << p.id << ": " << p.command;
    }
    // Windows PowerShell is there exactly when its file is.
    const auto powershell =
        *machine.env("SystemRoot") + "\\System32\\WindowsPowerShell\\v1.0\\powershell.exe";
    EXPECT_EQ(find(profiles, "powershell") != nullptr, machine.is_file(powershell));
}

// The real machine, except that wsl.exe exists and is cmd.exe running `listing`.
class MachineWithWsl final : public platform::MachineView {
public:
    explicit MachineWithWsl(std::string listing) : listing_(std::move(listing)) {}

    std::optional<std::string> env(std::string_view name) const override { return real().env(name); }
    bool is_file(const std::string& path) const override { return path == wsl() || real().is_file(path); }
    std::optional<std::vector<std::string>> list_folder(const std::string& path) const override {
        return real().list_folder(path);
    }
    const platform::Registry& registry() const override { return real().registry(); }
    std::shared_ptr<platform::CapturedProcess> start_captured(const std::string& program,
                                                              const std::vector<std::string>& args) const override {
        if (program != wsl()) return real().start_captured(program, args);
        auto process = real().start_captured("cmd.exe", {"/u", "/c", listing_});
        if (process) started_pid = process->pid();
        return process;
    }
    std::optional<std::uint32_t> run(const std::string& program, const std::vector<std::string>& args) const override {
        return real().run(program, args);
    }

    mutable std::uint32_t started_pid = 0;

private:
    static const platform::MachineView& real() { return platform::system_machine(); }
    std::string wsl() const { return *real().env("SystemRoot") + "\\System32\\wsl.exe"; }
    std::string listing_;
};

TEST(DetectOnWindows, WslDistributionsComeFromTheCapturedUtf16Listing) {
    // cmd /u writes what its built-in commands print in UTF-16LE, as wsl.exe does.
    const MachineWithWsl machine("echo Ubuntu-22.04& echo docker-desktop-data& echo Debian");
    const auto profiles = detect_windows_profiles(machine);
    std::vector<std::string> wsl_ids;
    for (const auto& p : profiles) {
        if (p.id.rfind("wsl-", 0) == 0) wsl_ids.push_back(p.id);
    }
    EXPECT_EQ(wsl_ids, (std::vector<std::string>{"wsl-ubuntu-22-04", "wsl-debian"}));
    const Profile* ubuntu = find(profiles, "wsl-ubuntu-22-04");
    ASSERT_NE(ubuntu, nullptr);
    EXPECT_EQ(ubuntu->name, "Ubuntu-22.04 (WSL)");
    EXPECT_EQ(ubuntu->args, (std::vector<std::string>{"-d", "Ubuntu-22.04"}));
}

TEST(DetectOnWindows, AListingThatNeverEndsIsEndedByTaskkill) {
    // A loop with a step of 0 never ends by itself.
    const MachineWithWsl machine("for /l %i in (1,0,2) do @rem");
    const auto profiles = detect_windows_profiles(machine);
    EXPECT_THAT(profiles, Contains(Field(&Profile::id, "cmd")));
    EXPECT_EQ(find(profiles, "wsl-"), nullptr);
    for (const auto& p : profiles) EXPECT_NE(p.command, *machine.env("SystemRoot") + "\\System32\\wsl.exe");

    // The listing was ended, not left running: the endless loop ends only when killed
    // (its exit code is taskkill's choice: 1 on Windows, 0 under Wine).
    ASSERT_NE(machine.started_pid, 0u);
    platform::windows::UniqueHandle listing(OpenProcess(SYNCHRONIZE, FALSE, machine.started_pid));
    if (listing.valid()) {
        EXPECT_EQ(WaitForSingleObject(listing.get(), INFINITE), WAIT_OBJECT_0);
    }
}

}  // namespace
}  // namespace tevra::shells
