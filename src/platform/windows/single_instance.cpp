// Named-pipe single-instance guard. The pipe's name holds the user's SID, its security
// descriptor lets only that user open it, and since another user could still create a
// pipe of that name first, each side also checks the user of the process at the other end.
#include "platform/single_instance.h"

#include <windows.h>

#include <sddl.h>

#include <thread>

#include "platform/files.h"
#include "platform/handoff_message.h"
#include "platform/windows/unique_handle.h"

namespace tevra::platform {

namespace {

using windows::UniqueHandle;

constexpr std::size_t kMaxMessage = 1 << 20;
constexpr DWORD kAnswerWait = 10000;  // ms a later launch waits for the running instance
constexpr DWORD kLaunchWait = 5000;   // ms the running instance waits for a launch's message

std::string error_text(DWORD code) { return HostError::os_error_text(static_cast<int>(code)); }

// The SID of a process's user in its text form ("S-1-5-21-…"); nothing when it cannot
// be read (the system's error code is left for GetLastError).
std::optional<std::wstring> process_user(HANDLE process) {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return std::nullopt;
    UniqueHandle token(raw);
    DWORD size = 0;
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return std::nullopt;
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return std::nullopt;
    std::wstring out(text);
    LocalFree(text);
    return out;
}

std::optional<std::wstring> process_user(DWORD pid) {
    UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process.valid()) return std::nullopt;
    return process_user(process.get());
}

// FNV-1a of the place's text without regard to ASCII case (Windows paths ignore it), so
// the pipe name stays short and free of backslashes.
std::wstring place_tag(const std::filesystem::path& place) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : files::path_to_utf8(place)) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    }
    wchar_t out[17];
    swprintf(out, 17, L"%016llx", static_cast<unsigned long long>(hash));
    return out;
}

// One overlapped transfer on `pipe`, waited for up to `wait_ms` or until `stop` is set.
bool finish(HANDLE pipe, OVERLAPPED& ov, BOOL started, DWORD& n, DWORD wait_ms, HANDLE stop) {
    if (!started && GetLastError() != ERROR_IO_PENDING) return false;
    HANDLE events[2] = {ov.hEvent, stop};
    const DWORD r = WaitForMultipleObjects(stop ? 2 : 1, events, FALSE, wait_ms);
    if (r != WAIT_OBJECT_0) {
        CancelIoEx(pipe, &ov);
        GetOverlappedResult(pipe, &ov, &n, TRUE);
        return false;
    }
    return GetOverlappedResult(pipe, &ov, &n, FALSE) != 0;
}

bool write_all(HANDLE pipe, const std::string& data, DWORD wait_ms, HANDLE stop) {
    UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::size_t done = 0;
    while (done < data.size()) {
        OVERLAPPED ov{};
        ov.hEvent = event.get();
        DWORD n = 0;
        const BOOL started = WriteFile(pipe, data.data() + done, static_cast<DWORD>(data.size() - done), nullptr, &ov);
        if (!finish(pipe, ov, started, n, wait_ms, stop)) return false;
        done += n;
    }
    return true;
}

// Reads up to the first line feed (or the end of the stream); false when too long or failed.
bool read_line(HANDLE pipe, std::string& out, DWORD wait_ms, HANDLE stop) {
    UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    char buffer[4096];
    for (;;) {
        OVERLAPPED ov{};
        ov.hEvent = event.get();
        DWORD n = 0;
        const BOOL started = ReadFile(pipe, buffer, sizeof buffer, nullptr, &ov);
        if (!finish(pipe, ov, started, n, wait_ms, stop)) {
            const DWORD err = GetLastError();
            return (err == ERROR_BROKEN_PIPE || err == ERROR_PIPE_NOT_CONNECTED) && !out.empty();
        }
        out.append(buffer, n);
        if (const auto nl = out.find('\n'); nl != std::string::npos) {
            out.resize(nl);
            return true;
        }
        if (out.size() > kMaxMessage) return false;
    }
}

// The pipe, created as the first and only instance of its name, open to this user only;
// no handle and the system's error code when that fails.
UniqueHandle create_pipe(const std::wstring& name, const std::wstring& sid, DWORD& error) {
    const std::wstring sddl = L"O:" + sid + L"D:P(A;;GA;;;" + sid + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        error = GetLastError();
        return {};
    }
    SECURITY_ATTRIBUTES sa{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    UniqueHandle pipe(CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 4096, 4096, 0, &sa));
    error = GetLastError();
    LocalFree(descriptor);
    return pipe;
}

class PipeListener final : public InstanceListener {
public:
    PipeListener(UniqueHandle pipe, std::wstring sid, HandoffCallback on_handoff)
        : pipe_(std::move(pipe)),
          sid_(std::move(sid)),
          on_handoff_(std::move(on_handoff)),
          stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          connected_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        thread_ = std::thread([this] { run(); });
    }

    ~PipeListener() override {
        SetEvent(stop_.get());
        if (thread_.joinable()) thread_.join();
    }

    PipeListener(const PipeListener&) = delete;
    PipeListener& operator=(const PipeListener&) = delete;

private:
    enum class Wait { Connected, Stopped, Failed };

    Wait wait_for_client() {
        OVERLAPPED ov{};
        ov.hEvent = connected_.get();
        ResetEvent(connected_.get());
        if (ConnectNamedPipe(pipe_.get(), &ov)) return Wait::Connected;
        switch (GetLastError()) {
            case ERROR_PIPE_CONNECTED: return Wait::Connected;
            case ERROR_NO_DATA: return Wait::Connected;  // came and went already: nothing will be read
            case ERROR_IO_PENDING: break;
            default: return Wait::Failed;
        }
        HANDLE events[2] = {connected_.get(), stop_.get()};
        DWORD n = 0;
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
            CancelIoEx(pipe_.get(), &ov);
            GetOverlappedResult(pipe_.get(), &ov, &n, TRUE);
            return Wait::Stopped;
        }
        return GetOverlappedResult(pipe_.get(), &ov, &n, FALSE) ? Wait::Connected : Wait::Failed;
    }

    void run() {
        for (;;) {
            const Wait got = wait_for_client();
            if (got == Wait::Stopped) return;
            if (got == Wait::Connected) serve_one();
            DisconnectNamedPipe(pipe_.get());
            // A pipe that cannot take connections any more would only spin here.
            if (got == Wait::Failed) return;
        }
    }

    void serve_one() {
        ULONG client = 0;
        if (!GetNamedPipeClientProcessId(pipe_.get(), &client) || process_user(client) != sid_) return;
        std::string line;
        if (!read_line(pipe_.get(), line, kLaunchWait, stop_.get())) return;
        auto msg = read_handoff_line(line);
        if (!msg) return;
        on_handoff_(std::move(msg->argv), std::move(msg->cwd));
        write_all(pipe_.get(), "ok\n", kLaunchWait, stop_.get());
        FlushFileBuffers(pipe_.get());
    }

    UniqueHandle pipe_;
    std::wstring sid_;
    HandoffCallback on_handoff_;
    UniqueHandle stop_;
    UniqueHandle connected_;
    std::thread thread_;
};

}  // namespace

Result<std::filesystem::path> instance_dir(const std::optional<std::string>& runtime_dir,
                                           const std::filesystem::path& temp_dir) {
    if (runtime_dir && !runtime_dir->empty()) return files::path_from_utf8(*runtime_dir);
    return temp_dir / "tevra-terminal";
}

Result<InstanceClaim> claim_instance(const std::filesystem::path& dir, const std::vector<std::string>& argv,
                                     const std::string& cwd, HandoffCallback on_handoff) {
    const auto sid = process_user(GetCurrentProcess());
    if (!sid) return HostError::io(error_text(GetLastError()));
    const std::wstring name = L"\\\\.\\pipe\\tevra-terminal-" + *sid + L"-" + place_tag(dir);
    const std::string payload = handoff_line(argv, cwd);

    for (int attempt = 0; attempt < 3; ++attempt) {
        // A running instance answers on the pipe.
        UniqueHandle client(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                                        nullptr));
        if (client.valid()) {
            ULONG server = 0;
            std::string ack;
            if (GetNamedPipeServerProcessId(client.get(), &server) && process_user(server) == *sid &&
                write_all(client.get(), payload, kAnswerWait, nullptr) &&
                read_line(client.get(), ack, kAnswerWait, nullptr) && ack == "ok")
                return InstanceClaim{true, nullptr};
            return HostError::io("a instância em execução não respondeu");
        }
        const DWORD err = GetLastError();
        if (err == ERROR_PIPE_BUSY) {
            // The running instance is serving another launch.
            WaitNamedPipeW(name.c_str(), kAnswerWait);
            continue;
        }
        if (err != ERROR_FILE_NOT_FOUND) return HostError::io(error_text(err));

        // Nobody listens: listen ourselves, unless another launch has just begun to.
        DWORD create_err = 0;
        auto pipe = create_pipe(name, *sid, create_err);
        if (!pipe.valid()) {
            if (create_err == ERROR_ACCESS_DENIED || create_err == ERROR_PIPE_BUSY) continue;
            return HostError::io(error_text(create_err));
        }
        return InstanceClaim{false, std::make_unique<PipeListener>(std::move(pipe), *sid, std::move(on_handoff))};
    }
    return HostError::io("não foi possível registrar a instância única");
}

}  // namespace tevra::platform
