// The desktop on Windows: the shell's default handler opens folders; see desktop.h.
#include "platform/desktop.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/windows/wide.h"

namespace tevra::platform {

Status open_with_xdg_open(const std::string& path) {
    const auto wide = windows::to_wide(path);
    if (!wide) return HostError::config("xdg-open: " + HostError::os_error_text(ERROR_NO_UNICODE_TRANSLATION));
    // ShellExecuteW answers a number above 32 on success, an error code otherwise.
    const auto rc = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", wide->c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (rc <= 32) return HostError::config("xdg-open: " + HostError::os_error_text(static_cast<int>(::GetLastError())));
    return ok_status();
}

// Windows raises no signal for a broken pipe: the write fails by itself.
void survive_broken_pipes() {}

}  // namespace tevra::platform
