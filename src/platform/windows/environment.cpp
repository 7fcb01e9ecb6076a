// The process environment from its UTF-16 block (the C runtime's copy is in the
// legacy code page and would lose every character outside it).
#include "platform/environment.h"

#include <windows.h>

#include "platform/windows/wtf8.h"

namespace tevra::platform {

std::vector<std::pair<std::string, std::string>> process_environment() {
    std::vector<std::pair<std::string, std::string>> pairs;
    wchar_t* block = GetEnvironmentStringsW();
    if (block == nullptr) return pairs;
    for (const wchar_t* p = block; *p != L'\0';) {
        const std::wstring_view entry(p);
        p += entry.size() + 1;
        const auto eq = entry.find(L'=', 1);
        if (eq == std::wstring_view::npos) continue;
        pairs.emplace_back(windows::to_wtf8(entry.substr(0, eq)), windows::to_wtf8(entry.substr(eq + 1)));
    }
    FreeEnvironmentStringsW(block);
    return pairs;
}

}  // namespace tevra::platform
