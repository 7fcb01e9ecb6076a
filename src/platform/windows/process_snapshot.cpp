// Process snapshot from the Toolhelp API, which lists every process with its parent id.
#include "platform/process_snapshot.h"

#include <windows.h>
#include <tlhelp32.h>

#include "platform/windows/unique_handle.h"
#include "platform/windows/wide.h"

namespace tevra::platform {

std::vector<ProcessEntry> process_snapshot() {
    std::vector<ProcessEntry> list;
    windows::UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid()) return list;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry)) {
        list.push_back(ProcessEntry{windows::to_utf8(entry.szExeFile), entry.th32ProcessID, entry.th32ParentProcessID});
    }
    return list;
}

}  // namespace tevra::platform
