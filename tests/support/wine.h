// Whether the test runs under Wine, which implements some calls only in part.
#pragma once

#if defined(_WIN32)
#include <windows.h>

namespace tevra::testing {

// Wine's ntdll exports wine_get_version; Windows' does not.
inline bool running_under_wine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace tevra::testing
#endif
