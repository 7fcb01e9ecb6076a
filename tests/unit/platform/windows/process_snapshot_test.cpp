// The Toolhelp process snapshot against this very process and a child it starts.
#include "platform/process_snapshot.h"

#include <windows.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/windows/unique_handle.h"
#include "platform/windows/wide.h"
#include "support/windows_shell.h"

namespace tevra::platform {
namespace {

// Checks a process list against two processes whose facts are known: the running test and a child
// it creates suspended. The list is taken while the child is held, and the child is ended right
// after; the entries are looked up by pid later, since the list is a copy that the child's end
// does not change. The lookup returns a pointer into the caller's list, or null for an absent pid,
// so the list must outlive the result.
const ProcessEntry* find(const std::vector<ProcessEntry>& list, std::uint32_t pid) {
    for (const auto& p : list)
        if (p.pid == pid) return &p;
    return nullptr;
}

TEST(ProcessSnapshot, ListsThisProcessAndItsChildWithNamesAndParent) {
    // A suspended child: it exists, with this process as parent, until it is ended.
    std::wstring line = L"cmd.exe /d /c exit 0";
    const std::wstring program = *windows::to_wide(tevra::testing::cmd_exe());
    STARTUPINFOW info{};
    info.cb = sizeof info;
    PROCESS_INFORMATION process{};
    // The command line is passed through data() because CreateProcessW may write to that buffer,
    // which therefore cannot be a literal.
    ASSERT_TRUE(::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE,
                                 CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &info, &process));
    // Both handles get an owner at once, so they are closed even when a later ASSERT leaves the
    // test early.
    windows::UniqueHandle child(process.hProcess), thread(process.hThread);

    const auto list = process_snapshot();
    ::TerminateProcess(child.get(), 1);

    wchar_t own_path[MAX_PATH];
    const DWORD n = ::GetModuleFileNameW(nullptr, own_path, MAX_PATH);
    const auto own_name = windows::to_utf8(std::filesystem::path(std::wstring(own_path, n)).filename().wstring());

    const ProcessEntry* self = find(list, ::GetCurrentProcessId());
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->name, own_name);
    const ProcessEntry* started = find(list, process.dwProcessId);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->name, "cmd.exe");
    EXPECT_EQ(started->parent_pid, ::GetCurrentProcessId());
}

}  // namespace
}  // namespace tevra::platform
