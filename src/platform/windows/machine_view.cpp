// The real machine as shell detection sees it: the process environment, the file
// system, the registry and programs started without a console window.
#include "platform/machine_view.h"

#include <windows.h>

#include "platform/windows/hidden_process.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/wide.h"
#include "platform/windows/wtf8.h"
#include "support/utf8.h"

namespace tevra::platform {

namespace {

using windows::to_wide;

// Answers questions about the machine with direct system calls and keeps no state of its own, so
// each answer reflects the moment of the call. Names and paths are widened first, and text that
// cannot be converted gives the same answer as something that is absent. Starting programs is
// passed on to the hidden-process functions, and system_machine gives out the one shared object.
class SystemMachine final : public MachineView {
public:
    std::optional<std::string> env(std::string_view name) const override {
        const auto wide_name = to_wide(name);
        if (!wide_name) return std::nullopt;
        std::wstring value(256, L'\0');
        for (;;) {
            // A return of 0 means either an empty value or a failure, and success may leave the
            // old error code in place; clearing it first tells the two apart.
            SetLastError(ERROR_SUCCESS);
            const DWORD n = GetEnvironmentVariableW(wide_name->c_str(), value.data(), static_cast<DWORD>(value.size()));
            if (n == 0) {
                if (GetLastError() != ERROR_SUCCESS) return std::nullopt;  // not set
                value.clear();
                break;
            }
            // On success n leaves out the NUL. A value of 300 characters first returns 301, the
            // buffer grows to 301, and the second call returns 300, which fits. The loop also
            // covers a value that grows between calls.
            if (n < value.size()) {
                value.resize(n);
                break;
            }
            value.resize(n);  // n counts the terminating NUL here
        }
        auto text = windows::to_wtf8(value);
        // A value that does not convert to valid UTF-8 is reported as if it were not set.
        if (!utf8::is_valid(text)) return std::nullopt;
        return text;
    }

    bool is_file(const std::string& path) const override {
        // Opening the object follows links, so a link to a folder counts as a folder.
        const auto wide = to_wide(path);
        if (!wide) return false;
        // Access 0 asks only for the attributes, and FILE_FLAG_BACKUP_SEMANTICS lets folders open
        // too, so the directory bit below decides.
        windows::UniqueHandle h(CreateFileW(wide->c_str(), 0,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!h.valid()) return false;
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(h.get(), &info)) return false;
        return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }

    std::optional<std::vector<std::string>> list_folder(const std::string& path) const override {
        WIN32_FIND_DATAW found{};
        const auto folder = to_wide(path);
        if (!folder) return std::nullopt;
        const std::wstring pattern = *folder + (path.empty() || path.back() == '\\' ? L"*" : L"\\*");
        HANDLE search = FindFirstFileW(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return std::nullopt;
        std::vector<std::string> names;
        do {
            const std::wstring_view name(found.cFileName);
            // In a do-while loop, continue still runs the condition, so the search moves on.
            if (name == L"." || name == L"..") continue;
            names.push_back(windows::to_wtf8(name));
        } while (FindNextFileW(search, &found));
        // Read before FindClose, which could change the code. Any other code means the listing
        // broke off, and the partial names are dropped.
        const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
        FindClose(search);
        if (!complete) return std::nullopt;
        return names;
    }

    const Registry& registry() const override { return *system_registry(); }

    std::shared_ptr<CapturedProcess> start_captured(const std::string& program,
                                                    const std::vector<std::string>& args) const override {
        return windows::start_hidden_captured(program, args);
    }

    std::optional<std::uint32_t> run(const std::string& program, const std::vector<std::string>& args) const override {
        return windows::run_hidden(program, args);
    }
};

}  // namespace

const MachineView& system_machine() {
    // Built on the first call; C++ makes this initialization happen once even when threads race.
    static const SystemMachine machine;
    return machine;
}

}  // namespace tevra::platform

