// The Windows command interpreter and this process's environment, for tests that run
// real cmd.exe children.
#pragma once

#if defined(_WIN32)
#include <windows.h>

#include <string>
#include <vector>

#include "platform/windows/wide.h"

namespace tevra::testing {

// %SystemRoot%\System32\cmd.exe.
inline std::string cmd_exe() {
    wchar_t folder[MAX_PATH];
    const UINT n = ::GetSystemDirectoryW(folder, MAX_PATH);
    return platform::windows::to_utf8(std::wstring(folder, n)) + "\\cmd.exe";
}

// This process's variables as "NAME=value" texts (the per-drive "=C:" ones left out).
inline std::vector<std::string> host_environment_block() {
    std::vector<std::string> env;
    wchar_t* block = ::GetEnvironmentStringsW();
    for (const wchar_t* e = block; *e != L'\0'; e += std::wcslen(e) + 1)
        if (*e != L'=') env.push_back(platform::windows::to_utf8(e));
    ::FreeEnvironmentStringsW(block);
    return env;
}

// The computer's NetBIOS name, as %COMPUTERNAME% gives it.
inline std::string computer_name() {
    wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
    if (!::GetComputerNameW(name, &n)) return {};
    return platform::windows::to_utf8(std::wstring(name, n));
}

}  // namespace tevra::testing
#endif
