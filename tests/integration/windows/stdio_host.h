// Runs the real Windows executable in --stdio-bridge mode with its own folders (settings,
// log, meeting place in one scratch folder) and talks to it line by line over pipes.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/windows/unique_handle.h"
#include "platform/windows/wide.h"
#include "support/scratch_folder.h"
#include "support/terminal_text.h"

namespace tevra::itest {

using Json = nlohmann::ordered_json;
using platform::windows::UniqueHandle;

// Nothing here measures time: the limit only turns a hang into a failure.
inline constexpr auto kGiveUp = std::chrono::seconds(60);

// An isolated user: the roaming and local application folders and the meeting place.
class Home {
public:
    Home() { std::filesystem::create_directories(config_dir()); }
    std::string root() const { return scratch_.path(); }
    std::string config_dir() const { return scratch_.path("roaming\\TevraTerminal"); }

    void write_settings(const Json& profiles) const {
        Json doc = {{"version", 1},
                    {"general", {{"defaultProfile", profiles.at(0).at("id")}, {"confirmCloseRunning", true}}},
                    {"profiles", profiles}};
        std::ofstream(config_dir() + "\\settings.json") << doc.dump(2) << "\n";
    }

    // This process's environment with the folders replaced, as a Windows block.
    std::wstring environment_block() const {
        const std::vector<std::pair<std::wstring, std::string>> own = {
            {L"APPDATA", scratch_.path("roaming")},
            {L"LOCALAPPDATA", scratch_.path("local")},
            {L"XDG_RUNTIME_DIR", scratch_.path("run")},
        };
        std::wstring block;
        wchar_t* env = ::GetEnvironmentStringsW();
        for (const wchar_t* e = env; *e != L'\0'; e += std::wcslen(e) + 1) {
            const std::wstring entry(e);
            bool replaced = false;
            for (const auto& [name, value] : own)
                replaced |= ::CompareStringOrdinal(entry.c_str(), static_cast<int>(std::min(entry.size(), name.size() + 1)),
                                                   (name + L"=").c_str(), static_cast<int>(name.size() + 1),
                                                   TRUE) == CSTR_EQUAL;
            if (!replaced) block += entry + L'\0';
        }
        ::FreeEnvironmentStringsW(env);
        for (const auto& [name, value] : own) block += name + L"=" + *platform::windows::to_wide(value) + L'\0';
        return block + L'\0';
    }

private:
    testing::ScratchFolder scratch_;
};

// One headless host and everything it has written so far.
class StdioHost {
public:
    explicit StdioHost(const Home& home) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE in_read, in_write, out_read, out_write;
        EXPECT_TRUE(::CreatePipe(&in_read, &in_write, &inherit, 0));
        EXPECT_TRUE(::CreatePipe(&out_read, &out_write, &inherit, 0));
        UniqueHandle child_in(in_read), child_out(out_write);
        in_.reset(in_write);
        out_.reset(out_read);
        ::SetHandleInformation(in_.get(), HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(out_.get(), HANDLE_FLAG_INHERIT, 0);
        const std::wstring err_path = *platform::windows::to_wide(home.root() + "\\stderr.txt");
        UniqueHandle child_err(::CreateFileW(err_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        stderr_file_ = home.root() + "\\stderr.txt";

        STARTUPINFOW info{};
        info.cb = sizeof info;
        info.dwFlags = STARTF_USESTDHANDLES;
        info.hStdInput = child_in.get();
        info.hStdOutput = child_out.get();
        info.hStdError = child_err.get();
        const std::wstring exe = std::filesystem::absolute(TEVRA_EXE).wstring();
        std::wstring line = L"\"" + exe + L"\" --stdio-bridge";
        std::wstring env = home.environment_block();
        PROCESS_INFORMATION process{};
        EXPECT_TRUE(::CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE,
                                     CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, env.data(), nullptr, &info,
                                     &process))
            << "cannot start " << TEVRA_EXE;
        process_.reset(process.hProcess);
        ::CloseHandle(process.hThread);
        pid_ = process.dwProcessId;
        reader_ = std::thread([this] { read_output(); });
    }
    ~StdioHost() {
        close_input();
        if (process_.valid()) ::WaitForSingleObject(process_.get(), INFINITE);
        reader_.join();
    }

    DWORD pid() const { return pid_; }
    std::string stderr_file() const { return stderr_file_; }

    void send_line(const std::string& line) {
        const std::string text = line + "\n";
        DWORD n = 0;
        ASSERT_TRUE(::WriteFile(in_.get(), text.data(), static_cast<DWORD>(text.size()), &n, nullptr));
        ASSERT_EQ(n, text.size());
    }

    Json call(const std::string& cmd, Json args = Json::object()) {
        const int id = next_id_++;
        send_line(Json{{"id", id}, {"cmd", cmd}, {"args", std::move(args)}}.dump());
        return wait_for([id](const Json& l) { return l.contains("id") && l["id"] == id; });
    }
    Json ok(const std::string& cmd, Json args = Json::object()) {
        Json answer = call(cmd, std::move(args));
        EXPECT_TRUE(answer.contains("ok")) << cmd << ": " << answer.dump();
        return answer.value("ok", Json());
    }
    std::string spawn(const std::string& profile, int channel) {
        Json id = ok("pty_spawn", {{"profileId", profile}, {"cwd", nullptr}, {"cols", 80}, {"rows", 24}, {"onEvent", channel}});
        return id.is_string() ? id.get<std::string>() : std::string();
    }

    std::vector<Json> messages(int channel) {
        std::lock_guard lock(mutex_);
        return messages_locked(channel);
    }
    std::vector<Json> wait_exit_message(int channel) {
        return wait_channel(channel, [](const std::vector<Json>& m) {
            for (const auto& x : m)
                if (x["type"] == "exit") return true;
            return false;
        });
    }
    // Waits until the text the channel's data shows contains `text`.
    std::string wait_data(int channel, const std::string& text) {
        std::string data;
        wait_channel(channel, [&](const std::vector<Json>& m) {
            data = testing::terminal_text(joined_data(m));
            return data.find(text) != std::string::npos;
        });
        return data;
    }
    static std::string joined_data(const std::vector<Json>& m) {
        std::string s;
        for (const auto& x : m)
            if (x["type"] == "data") s += x["data"].get<std::string>();
        return s;
    }

    void close_input() { in_.reset(); }
    // Waits for the host to end and for the last of its output to be read.
    DWORD wait_exit() {
        EXPECT_EQ(::WaitForSingleObject(process_.get(), static_cast<DWORD>(std::chrono::milliseconds(kGiveUp).count())),
                  WAIT_OBJECT_0);
        DWORD code = 0;
        ::GetExitCodeProcess(process_.get(), &code);
        std::unique_lock lock(mutex_);
        EXPECT_TRUE(changed_.wait_for(lock, kGiveUp, [this] { return eof_; })) << "output still open";
        return code;
    }

private:
    std::vector<Json> messages_locked(int channel) const {
        std::vector<Json> out;
        for (const auto& l : lines_)
            if (l.contains("channel") && l["channel"] == channel) out.push_back(l["message"]);
        return out;
    }

    std::vector<Json> wait_channel(int channel, const std::function<bool(const std::vector<Json>&)>& done) {
        std::unique_lock lock(mutex_);
        std::vector<Json> m;
        const bool ok = changed_.wait_for(lock, kGiveUp, [&] {
            m = messages_locked(channel);
            return done(m) || eof_;
        });
        m = messages_locked(channel);
        EXPECT_TRUE(ok && done(m)) << "channel " << channel << " never got there; data: " << joined_data(m);
        return m;
    }

    Json wait_for(const std::function<bool(const Json&)>& match) {
        std::unique_lock lock(mutex_);
        Json found;
        const bool ok = changed_.wait_for(lock, kGiveUp, [&] {
            for (std::size_t i = 0; i < lines_.size(); ++i) {
                if (consumed_.size() <= i) consumed_.resize(i + 1, false);
                if (!consumed_[i] && match(lines_[i])) {
                    consumed_[i] = true;
                    found = lines_[i];
                    return true;
                }
            }
            return eof_;
        });
        EXPECT_TRUE(ok && !found.is_null()) << "no matching line from the host";
        return found;
    }

    void read_output() {
        std::string pending;
        char buf[65536];
        for (;;) {
            DWORD n = 0;
            if (!::ReadFile(out_.get(), buf, sizeof buf, &n, nullptr) || n == 0) break;
            pending.append(buf, n);
            std::size_t start = 0;
            std::lock_guard lock(mutex_);
            for (std::size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1) {
                Json line = Json::parse(pending.substr(start, nl - start), nullptr, false);
                if (line.is_discarded()) ADD_FAILURE() << "not JSON: " << pending.substr(start, nl - start);
                else lines_.push_back(std::move(line));
            }
            pending.erase(0, start);
            changed_.notify_all();
        }
        std::lock_guard lock(mutex_);
        eof_ = true;
        changed_.notify_all();
    }

    UniqueHandle in_, out_, process_;
    DWORD pid_ = 0;
    std::string stderr_file_;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Json> lines_;
    std::vector<bool> consumed_;
    bool eof_ = false;
    int next_id_ = 1;
};

}  // namespace tevra::itest
