// Runs the real Windows executable in --stdio-bridge mode with its own folders (settings,
// log, meeting place in one scratch folder) and talks to it line by line over pipes.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "integration/host_lines.h"
#include "platform/windows/unique_handle.h"
#include "platform/windows/wide.h"
#include "support/scratch_folder.h"
#include "support/terminal_text.h"

namespace tevra::itest {

using platform::windows::UniqueHandle;

// An isolated user: the roaming and local application folders and the meeting place.
class Home {
public:
    // The folder has to exist beforehand because write_settings opens its file with an ofstream,
    // which creates no folders.
    Home() { std::filesystem::create_directories(config_dir()); }
    std::string root() const { return scratch_.path(); }
    std::string config_dir() const { return scratch_.path("roaming\\TevraTerminal"); }

    // Needs at least one profile, each with an id: the first becomes the default, and at(0) throws
    // on an empty array. Call it before building the StdioHost that should start with these
    // settings.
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
        // The block is a run of NUL-terminated strings closed by an empty one, so each step skips
        // the text and its NUL.
        for (const wchar_t* e = env; *e != L'\0'; e += std::wcslen(e) + 1) {
            const std::wstring entry(e);
            bool replaced = false;
            // Compares the entry's start with "NAME=" regardless of case. For APPDATA that is 8
            // characters: "AppData=C:\..." matches, while "LOCALAPPDATA=..." gives "LOCALAPP" and
            // does not. The min keeps a shorter entry from being read past its end.
            for (const auto& [name, value] : own)
                replaced |= ::CompareStringOrdinal(entry.c_str(), static_cast<int>(std::min(entry.size(), name.size() + 1)),
                                                   (name + L"=").c_str(), static_cast<int>(name.size() + 1),
                                                   TRUE) == CSTR_EQUAL;
            if (!replaced) block += entry + L'\0';
        }
        ::FreeEnvironmentStringsW(env);
        for (const auto& [name, value] : own) block += name + L"=" + *platform::windows::to_wide(value) + L'\0';
        // The extra NUL after the last entry's own ends the whole block.
        return block + L'\0';
    }

private:
    testing::ScratchFolder scratch_;
};

// One headless host and everything it has written so far.
class StdioHost : public HostLines {
public:
    explicit StdioHost(const Home& home) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE in_read, in_write, out_read, out_write;
        EXPECT_TRUE(::CreatePipe(&in_read, &in_write, &inherit, 0));
        EXPECT_TRUE(::CreatePipe(&out_read, &out_write, &inherit, 0));
        // These close when the constructor returns, leaving the child with the only copies. If
        // this process kept the output's write end, read_output would never see the pipe end.
        UniqueHandle child_in(in_read), child_out(out_write);
        // The ends kept here are made non-inheritable before the launch. Otherwise the child would
        // hold a write end of its own input, and close_input would never reach it as end of input.
        in_.reset(in_write);
        out_.reset(out_read);
        ::SetHandleInformation(in_.get(), HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(out_.get(), HANDLE_FLAG_INHERIT, 0);
        const std::wstring err_path = *platform::windows::to_wide(home.root() + "\\stderr.txt");
        // Sharing lets tests read the log while the host still writes to it.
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
        // CreateProcessW may modify the command line, so it needs a writable buffer. The quotes
        // keep a path with spaces in one piece.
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
        // Started last, since the thread uses out_ at once. It drains the output continuously, so
        // the host does not stall on a full pipe.
        reader_ = std::thread([this] { read_output(); });
    }
    // The order matters: closing the input tells the host to end, its end breaks the output pipe,
    // and that lets the reader finish. The join must come before the members go, as destroying a
    // joinable thread terminates the program.
    ~StdioHost() override {
        close_input();
        if (process_.valid()) ::WaitForSingleObject(process_.get(), INFINITE);
        reader_.join();
    }

    DWORD pid() const { return pid_; }
    std::string stderr_file() const { return stderr_file_; }

    void send_line(const std::string& line) override {
        const std::string text = line + "\n";
        DWORD n = 0;
        ASSERT_TRUE(::WriteFile(in_.get(), text.data(), static_cast<DWORD>(text.size()), &n, nullptr));
        ASSERT_EQ(n, text.size());
    }

    void close_input() { in_.reset(); }
    // Waits for the host to end and for the last of its output to be read.
    DWORD wait_exit() {
        // A timeout fails the test but does not stop here; a host still running then yields 259
        // (STILL_ACTIVE) as its code.
        EXPECT_EQ(::WaitForSingleObject(process_.get(), static_cast<DWORD>(std::chrono::milliseconds(kGiveUp).count())),
                  WAIT_OBJECT_0);
        DWORD code = 0;
        ::GetExitCodeProcess(process_.get(), &code);
        wait_end_of_output();
        return code;
    }

protected:
    // A pseudo-console draws the shell's output on its own screen: compare what it shows.
    std::string data_text(const std::string& data) const override { return testing::terminal_text(data); }

private:
    void read_output() {
        char buf[65536];
        for (;;) {
            DWORD n = 0;
            // ReadFile fails once the last write end is closed, which is the normal way out of the
            // loop.
            if (!::ReadFile(out_.get(), buf, sizeof buf, &n, nullptr) || n == 0) break;
            // A chunk is whatever had arrived, so it may stop in the middle of a line.
            feed(buf, n);
        }
        // Runs once, after the last feed; wait_exit relies on it to know that the output is
        // complete.
        end_of_output();
    }

    UniqueHandle in_, out_, process_;
    DWORD pid_ = 0;
    std::string stderr_file_;
    std::thread reader_;
};

}  // namespace tevra::itest
