// Windows pseudo-consoles (ConPTY). The console reads typed input from one pipe and
// writes the terminal's output, as VT sequences, into another; the shell is attached to
// it through the process attribute list.
//
// Closing the console ends its host process, which breaks both pipes: the reader then
// drains what is buffered and sees the end, and a blocked writer fails. That is what
// ends a session's output even when a grandchild still holds the console.
#include "platform/pseudo_console.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/windows/command_line.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/wide.h"

namespace tevra::platform {
namespace {

using windows::UniqueHandle;

std::string os_text(DWORD code) { return HostError::os_error_text(static_cast<int>(code)); }

std::uint16_t at_least_one(std::uint16_t v) { return v < 1 ? 1 : v; }

COORD size_of(std::uint16_t cols, std::uint16_t rows) {
    return COORD{static_cast<SHORT>(at_least_one(cols)), static_cast<SHORT>(at_least_one(rows))};
}

// A console's output reaches its pipe only when the process that creates it has a
// console of its own: a host started without one (a pipe-driven automation run, Wine
// without a terminal) gets a fresh, hidden one. Its standard handles become that
// console's, which a shell started on a pseudo-console takes as the pseudo-console's;
// left as the host's redirected pipes, the shell would inherit those instead. The C
// runtime's descriptors 0-2, which the bridge and the log use, keep the handles the
// host was given.
void ensure_own_console() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (::GetConsoleWindow() != nullptr) return;
        // Cleared first, so the new console fills in all three even in a process that was
        // started with handles of its own.
        for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) ::SetStdHandle(which, nullptr);
        ::FreeConsole();
        if (::AllocConsole()) {
            if (HWND window = ::GetConsoleWindow()) ::ShowWindow(window, SW_HIDE);
        }
    });
}

Result<UniqueHandle> duplicate(HANDLE h) {
    HANDLE copy = nullptr;
    const HANDLE self = ::GetCurrentProcess();
    if (!::DuplicateHandle(self, h, self, &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) return HostError::os(static_cast<int>(::GetLastError()));
    return UniqueHandle(copy);
}

class PipeOutputReader final : public OutputReader {
public:
    explicit PipeOutputReader(UniqueHandle pipe) : pipe_(std::move(pipe)) {}

    Result<std::size_t> read(std::span<char> buffer) override {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 30));
        if (::ReadFile(pipe_.get(), buffer.data(), want, &n, nullptr)) return static_cast<std::size_t>(n);
        const DWORD e = ::GetLastError();
        // The console's host has gone and everything it wrote has been read.
        if (e == ERROR_BROKEN_PIPE || e == ERROR_PIPE_NOT_CONNECTED) return std::size_t{0};
        return HostError::os(static_cast<int>(e));
    }

private:
    UniqueHandle pipe_;
};

class PipeInputWriter final : public InputWriter {
public:
    explicit PipeInputWriter(UniqueHandle pipe) : pipe_(std::move(pipe)) {}

    Status write_all(std::string_view bytes) override {
        while (!bytes.empty()) {
            DWORD n = 0;
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
            if (!::WriteFile(pipe_.get(), bytes.data(), want, &n, nullptr))
                return HostError::os(static_cast<int>(::GetLastError()));
            bytes.remove_prefix(n);
        }
        return ok_status();
    }

    // Bytes written to the pipe are the console's at once; nothing is held back.
    Status flush() override { return ok_status(); }

private:
    UniqueHandle pipe_;
};

// The child's process handle, shared by the child and its terminators: it stays open
// until both are gone, so the id cannot name another process meanwhile.
struct ChildState {
    UniqueHandle process;
    DWORD pid = 0;
};

class ProcessTerminator final : public Terminator {
public:
    explicit ProcessTerminator(std::shared_ptr<ChildState> state) : state_(std::move(state)) {}

    Status terminate() override {
        if (!::TerminateProcess(state_->process.get(), 1)) return HostError::os(static_cast<int>(::GetLastError()));
        return ok_status();
    }

private:
    std::shared_ptr<ChildState> state_;
};

class WindowsChildProcess final : public ChildProcess {
public:
    explicit WindowsChildProcess(std::shared_ptr<ChildState> state) : state_(std::move(state)) {}

    std::optional<std::uint32_t> pid() const override { return state_->pid; }

    std::unique_ptr<Terminator> terminator() override { return std::make_unique<ProcessTerminator>(state_); }

    std::optional<std::uint32_t> wait() override {
        if (::WaitForSingleObject(state_->process.get(), INFINITE) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        if (!::GetExitCodeProcess(state_->process.get(), &code)) return std::nullopt;
        return code;
    }

private:
    std::shared_ptr<ChildState> state_;
};

const std::string& name_of(const ChildCommand& command) {
    return command.name.empty() ? command.program : command.name;
}

std::string command_line_text(const ChildCommand& command) {
    std::string line = name_of(command);
    for (const auto& a : command.args) line += " " + a;
    return line;
}

std::string folder_text(const ChildCommand& command) {
    if (command.cwd) return *command.cwd;
    wchar_t here[MAX_PATH * 4];
    const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(std::size(here)), here);
    return n == 0 || n >= std::size(here) ? std::string(".") : windows::to_utf8(std::wstring_view(here, n));
}

// Owns the attribute list that carries the console to CreateProcessW.
class AttributeList {
public:
    explicit AttributeList(HPCON console) {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_ = std::make_unique<char[]>(size);
        list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.get());
        if (!::InitializeProcThreadAttributeList(list_, 1, 0, &size)) {
            error_ = ::GetLastError();
            list_ = nullptr;
            return;
        }
        if (!::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console, sizeof console,
                                         nullptr, nullptr))
            error_ = ::GetLastError();
    }
    ~AttributeList() {
        if (list_ != nullptr) ::DeleteProcThreadAttributeList(list_);
    }
    AttributeList(const AttributeList&) = delete;
    AttributeList& operator=(const AttributeList&) = delete;

    DWORD error() const { return error_; }
    LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

private:
    std::unique_ptr<char[]> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
    DWORD error_ = 0;
};

class ConPtyConsole final : public PseudoConsole {
public:
    ConPtyConsole(HPCON console, UniqueHandle input, UniqueHandle output)
        : console_(console), input_(std::move(input)), output_(std::move(output)) {}

    // The console's host ends here; the pipe ends the host owned break with it.
    ~ConPtyConsole() override { ::ClosePseudoConsole(console_); }

    Status resize(std::uint16_t cols, std::uint16_t rows) override {
        const COORD size = size_of(cols, rows);
        const HRESULT hr = ::ResizePseudoConsole(console_, size);
        if (FAILED(hr))
            return HostError::terminal("failed to resize console to " + std::to_string(size.X) + "x" +
                                       std::to_string(size.Y) + ": " + os_text(static_cast<DWORD>(hr)));
        return ok_status();
    }

    Result<std::unique_ptr<OutputReader>> output_reader() override {
        auto pipe = duplicate(output_.get());
        if (!pipe) return HostError::terminal("failed to open console output: " + pipe.error().detail);
        return std::unique_ptr<OutputReader>(std::make_unique<PipeOutputReader>(std::move(*pipe)));
    }

    Result<std::unique_ptr<InputWriter>> input_writer() override {
        auto pipe = duplicate(input_.get());
        if (!pipe) return HostError::terminal("failed to open console input: " + pipe.error().detail);
        return std::unique_ptr<InputWriter>(std::make_unique<PipeInputWriter>(std::move(*pipe)));
    }

    Result<std::unique_ptr<ChildProcess>> start(const ChildCommand& command) override {
        if (started_) return HostError::terminal("console already has a child");
        auto invalid = [](const std::string& text) {
            return HostError::terminal("invalid encoding for command line argument " + text);
        };
        auto failure = [&](DWORD code) {
            return HostError::terminal("spawn `" + command_line_text(command) + "` in cwd `" + folder_text(command) +
                                       "` failed: " + os_text(code));
        };

        // Texts with a NUL cannot be passed: the system would cut them there.
        auto wide = [](const std::string& text) -> std::optional<std::wstring> {
            if (text.find('\0') != std::string::npos) return std::nullopt;
            return windows::to_wide(text);
        };
        const auto program = wide(command.program);
        if (!program) return invalid(command.program);
        const auto name = wide(name_of(command));
        if (!name) return invalid(name_of(command));
        std::vector<std::wstring> args;
        for (const auto& a : command.args) {
            const auto w = wide(a);
            if (!w) return invalid(a);
            args.push_back(*w);
        }
        std::wstring line = windows::command_line(*name, args);
        std::wstring environment;
        for (const auto& e : command.environment) {
            const auto w = wide(e);
            if (!w) return invalid(e);
            environment += *w;
            environment += L'\0';
        }
        // An empty block still needs its two closing NULs.
        environment += L'\0';
        if (command.environment.empty()) environment += L'\0';
        std::optional<std::wstring> cwd;
        if (command.cwd) {
            cwd = wide(*command.cwd);
            if (!cwd) return invalid(*command.cwd);
        }

        AttributeList attributes(console_);
        if (attributes.error() != 0) return failure(attributes.error());
        STARTUPINFOEXW info{};
        info.StartupInfo.cb = sizeof info;
        info.lpAttributeList = attributes.get();

        PROCESS_INFORMATION process{};
        if (!::CreateProcessW(program->c_str(), line.data(), nullptr, nullptr, FALSE,
                              EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT, environment.data(),
                              cwd ? cwd->c_str() : nullptr, &info.StartupInfo, &process))
            return failure(::GetLastError());
        ::CloseHandle(process.hThread);
        started_ = true;
        auto state = std::make_shared<ChildState>();
        state->process.reset(process.hProcess);
        state->pid = process.dwProcessId;
        return std::unique_ptr<ChildProcess>(std::make_unique<WindowsChildProcess>(std::move(state)));
    }

private:
    HPCON console_;
    UniqueHandle input_;   // the host's write end of the console's input
    UniqueHandle output_;  // the host's read end of the console's output
    bool started_ = false;
};

}  // namespace

Result<std::unique_ptr<PseudoConsole>> open_pseudo_console(std::uint16_t cols, std::uint16_t rows) {
    auto failure = [](DWORD code) { return HostError::terminal("failed to create pseudo console: " + os_text(code)); };
    ensure_own_console();
    HANDLE in_read = nullptr, in_write = nullptr, out_read = nullptr, out_write = nullptr;
    if (!::CreatePipe(&in_read, &in_write, nullptr, 0)) return failure(::GetLastError());
    UniqueHandle input_read(in_read), input_write(in_write);
    if (!::CreatePipe(&out_read, &out_write, nullptr, 0)) return failure(::GetLastError());
    UniqueHandle output_read(out_read), output_write(out_write);

    HPCON console = nullptr;
    const HRESULT hr = ::CreatePseudoConsole(size_of(cols, rows), input_read.get(), output_write.get(), 0, &console);
    if (FAILED(hr)) return failure(static_cast<DWORD>(hr));
    // The console's host holds its own copies of its pipe ends; the host's go here, so
    // the output ends when the console's host does.
    input_read.reset();
    output_write.reset();
    return std::unique_ptr<PseudoConsole>(
        std::make_unique<ConPtyConsole>(console, std::move(input_write), std::move(output_read)));
}

}  // namespace tevra::platform
