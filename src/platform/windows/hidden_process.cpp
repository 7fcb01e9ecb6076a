// Starting programs without a console window, capturing or discarding their output.
#include "platform/windows/hidden_process.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/command_line.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/wide.h"

namespace tevra::platform::windows {

namespace {

// Runs child programs whose standard handles lead to the null device or a pipe. Both public
// functions open the null device and pass three handles to start(), which builds the command line
// and creates the process. run_hidden then waits at once, while start_hidden_captured returns a
// HiddenProcess whose wait() drains the pipe before it asks for the exit code. The null handle is
// created inheritable because start() hands it to the child.
UniqueHandle null_device() {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return UniqueHandle(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherit, OPEN_EXISTING, 0, nullptr));
}

// Owns the process handle, which keeps the process id from being reused while this object lives.
struct Started {
    UniqueHandle process;
    std::uint32_t pid = 0;
};

// Starts the program with the three given (inheritable) handles as its standard handles;
// only those are inherited.
std::optional<Started> start(const std::string& program, const std::vector<std::string>& args, HANDLE in, HANDLE out,
                             HANDLE err) {
    // A text that is not UTF-8 cannot be passed on unchanged: such a program is not started.
    const auto wide_program = to_wide(program);
    if (!wide_program) return std::nullopt;
    std::vector<std::wstring> wide_args;
    for (const auto& a : args) {
        auto w = to_wide(a);
        if (!w) return std::nullopt;
        wide_args.push_back(std::move(*w));
    }
    std::wstring line = command_line(*wide_program, wide_args);

    // run_hidden passes the null device three times, which gives one entry here;
    // start_hidden_captured gives two, the null device and the pipe.
    std::vector<HANDLE> inherited;  // each handle once
    for (HANDLE h : {in, out, err}) {
        if (std::find(inherited.begin(), inherited.end(), h) == inherited.end()) inherited.push_back(h);
    }
    SIZE_T size = 0;
    // This first call is expected to fail: it only reports how many bytes the list needs.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<unsigned char> storage(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return std::nullopt;
    // The list keeps a pointer to the handle array and does not copy it, so inherited must stay
    // alive and unchanged until the process is created.
    const bool listed = UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                                  inherited.size() * sizeof(HANDLE), nullptr, nullptr);

    STARTUPINFOEXW si{};
    // The size is that of the extended structure, which together with EXTENDED_STARTUPINFO_PRESENT
    // makes the system read lpAttributeList.
    si.StartupInfo.cb = sizeof si;
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    si.StartupInfo.hStdInput = in;
    si.StartupInfo.hStdOutput = out;
    si.StartupInfo.hStdError = err;
    si.lpAttributeList = attributes;
    PROCESS_INFORMATION pi{};
    // With no application name, the program is taken from the start of the line. The line must be
    // a writable buffer, since CreateProcessW may change it. Inheritance must be TRUE for the
    // handle list to apply.
    const BOOL created = listed && CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                                  CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT,
                                                  nullptr, nullptr, &si.StartupInfo, &pi);
    DeleteProcThreadAttributeList(attributes);
    if (!created) return std::nullopt;
    // Nothing here uses the child's main thread; closing its handle does not stop the thread.
    CloseHandle(pi.hThread);
    return Started{UniqueHandle(pi.hProcess), pi.dwProcessId};
}

// Waits without a time limit. The wait must come first, because GetExitCodeProcess gives
// STILL_ACTIVE (259) for a process that is still running.
std::optional<std::uint32_t> exit_code(HANDLE process) {
    if (WaitForSingleObject(process, INFINITE) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    if (!GetExitCodeProcess(process, &code)) return std::nullopt;
    return code;
}

class HiddenProcess final : public CapturedProcess {
public:
    HiddenProcess(Started started, UniqueHandle output) : started_(std::move(started)), output_(std::move(output)) {}

    std::uint32_t pid() const override { return started_.pid; }

    std::optional<ProcessResult> wait() override {
        // Read to the end first: a program blocks once the pipe is full.
        ProcessResult result;
        char buffer[4096];
        for (;;) {
            DWORD n = 0;
            // When the last writing end closes, ReadFile fails with a broken pipe, so a failure
            // ends the output just as zero bytes do.
            if (!ReadFile(output_.get(), buffer, sizeof buffer, &n, nullptr) || n == 0) break;
            result.output.append(buffer, n);
        }
        output_.reset();
        const auto code = exit_code(started_.process.get());
        if (!code) return std::nullopt;
        result.exit_code = *code;
        return result;
    }

private:
    Started started_;
    UniqueHandle output_;
};

}  // namespace

std::shared_ptr<CapturedProcess> start_hidden_captured(const std::string& program,
                                                       const std::vector<std::string>& args) {
    UniqueHandle nul = null_device();
    if (!nul.valid()) return nullptr;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    // Both ends start out inheritable: the child needs the writing one, and the reading one is
    // taken back below.
    if (!CreatePipe(&read_end, &write_end, &inherit, 0)) return nullptr;
    UniqueHandle reader(read_end);
    UniqueHandle writer(write_end);
    // The host's end stays out of the child, or the pipe would never report its end.
    if (!SetHandleInformation(reader.get(), HANDLE_FLAG_INHERIT, 0)) return nullptr;
    auto started = start(program, args, nul.get(), writer.get(), nul.get());
    if (!started) return nullptr;
    // Kept open, this copy would hold the pipe open and wait() would never see the end of the
    // output.
    writer.reset();  // the child holds the only writing end now
    return std::make_shared<HiddenProcess>(std::move(*started), std::move(reader));
}

std::optional<std::uint32_t> run_hidden(const std::string& program, const std::vector<std::string>& args) {
    UniqueHandle nul = null_device();
    if (!nul.valid()) return std::nullopt;
    auto started = start(program, args, nul.get(), nul.get(), nul.get());
    if (!started) return std::nullopt;
    return exit_code(started->process.get());
}

}  // namespace tevra::platform::windows

