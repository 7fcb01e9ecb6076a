// Runs the real executable in --stdio-bridge mode inside an isolated home (its own
// configuration, state and runtime folders) and talks to it line by line.
#pragma once

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "integration/host_lines.h"
#include "support/scratch_folder.h"

// POSIX leaves this declaration to the program; Home::environment() walks the array to its null
// end.
extern char** environ;

namespace tevra::itest {

// An isolated user: HOME, XDG folders and the instance socket folder in one scratch folder.
class Home {
public:
    Home() {
        ::mkdir(run_dir().c_str(), 0700);
        std::filesystem::create_directories(config_dir());
    }
    std::string root() const { return scratch_.path(); }
    std::string config_dir() const { return scratch_.path("config/TevraTerminal"); }
    std::string log_file() const { return scratch_.path("state/TevraTerminal/logs/tevra-terminal.log"); }
    std::string run_dir() const { return scratch_.path("run"); }
    std::string temp_dir() const { return scratch_.path("tmp"); }

    // Launches get no XDG_RUNTIME_DIR, and temp_dir() as their temporary folder, where
    // the instance folder then is.
    void without_runtime_dir() {
        runtime_dir_ = false;
        std::filesystem::create_directories(temp_dir());
    }

    // Writes settings.json with the given profiles (the first is the default).
    void write_settings(const Json& profiles) const {
        // at(0) throws on an empty list, so callers must pass at least one profile.
        Json doc = {{"version", 1},
                    {"general", {{"defaultProfile", profiles.at(0).at("id")}, {"confirmCloseRunning", true}}},
                    {"profiles", profiles}};
        std::ofstream(config_dir() + "/settings.json") << doc.dump(2) << "\n";
    }

    std::vector<std::string> environment() const {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            std::string_view kv = *e;
            if (kv.starts_with("HOME=") || kv.starts_with("XDG_")) continue;
            env.emplace_back(kv);
        }
        env.push_back("HOME=" + root());
        env.push_back("XDG_CONFIG_HOME=" + scratch_.path("config"));
        env.push_back("XDG_STATE_HOME=" + scratch_.path("state"));
        if (runtime_dir_) {
            env.push_back("XDG_RUNTIME_DIR=" + run_dir());
        } else {
            std::erase_if(env, [](std::string_view kv) { return kv.starts_with("TMPDIR="); });
            env.push_back("TMPDIR=" + temp_dir());
        }
        return env;
    }

    // Gives an empty string when the log does not exist yet.
    std::string read_log() const {
        std::ifstream in(log_file());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    testing::ScratchFolder scratch_;
    bool runtime_dir_ = true;
};

// Starts the executable with `args` in `cwd`; stdin/stdout are pipes when asked.
struct Child {
    pid_t pid = -1;
    int in = -1;   // its standard input
    int out = -1;  // its standard output
};

inline Child start_exe(const Home& home, const std::vector<std::string>& args, const std::string& cwd,
                       bool pipes, const std::string& stderr_file) {
    int in[2] = {-1, -1}, out[2] = {-1, -1};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (pipes) {
        // Close-on-exec keeps the test's pipe ends out of the child, while the dup2 copies on 0
        // and 1 stay open. A child holding the write end of its own input would never see that
        // input close.
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    }
    // Appending keeps the output of earlier launches that used the same file. File actions run in
    // the order added, so this path is opened before the change of folder.
    posix_spawn_file_actions_addopen(&fa, 2, stderr_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());

    std::vector<std::string> argv_s{TEVRA_EXE};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer to the strings' own storage, so `argv_s` must not change from here until
    // the spawn. The same holds for `env_s` below.
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto env_s = home.environment();
    std::vector<char*> envp;
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);

    Child c;
    EXPECT_EQ(posix_spawn(&c.pid, TEVRA_EXE, &fa, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    // The child's ends must be closed here: while the test held a write end of the output pipe,
    // its reader would never reach the end.
    if (pipes) {
        ::close(in[0]);
        ::close(out[1]);
        c.in = in[1];
        c.out = out[0];
    }
    return c;
}

// Reaps the process, so it may be called once per pid. Death by a signal gives 128 plus its
// number, for example 137 for SIGKILL (9).
inline int wait_exit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// One headless host and everything it has written so far.
class StdioHost : public HostLines {
public:
    explicit StdioHost(const Home& home, std::vector<std::string> extra_args = {}, std::string cwd = "/")
        : home_(home) {
        // Writing to a host that has already ended then fails with an error that send_line()
        // reports, instead of killing the whole test process.
        std::signal(SIGPIPE, SIG_IGN);
        std::vector<std::string> args{"--stdio-bridge"};
        args.insert(args.end(), extra_args.begin(), extra_args.end());
        child_ = start_exe(home, args, cwd, true, stderr_file());
        // Started last, since the thread reads from the pipe stored in `child_`.
        reader_ = std::thread([this] { read_output(); });
    }
    // Closing the input makes the host end, which ends its output and lets the reader thread
    // finish. The join comes before the pipe is closed and before the base class, whose members
    // the thread fills, is destroyed.
    ~StdioHost() override {
        close_input();
        if (child_.pid > 0 && !exited_) itest::wait_exit(child_.pid);
        reader_.join();
        ::close(child_.out);
    }

    std::string stderr_file() const { return home_.root() + "/stderr.txt"; }
    pid_t pid() const { return child_.pid; }

    void send_line(const std::string& line) override {
        std::string text = line + "\n";
        ASSERT_EQ(::write(child_.in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Writes bytes to the host's input as they are, without a line feed.
    void send_bytes(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t n = ::write(child_.in, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            ASSERT_GT(n, 0) << "the host stopped reading";
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    // The -1 makes a second call harmless, as when the destructor runs after a test closed the
    // input itself.
    void close_input() {
        if (child_.in >= 0) ::close(child_.in);
        child_.in = -1;
    }
    // Waits for the host to end and for the last of its output to be read.
    int wait_exit() {
        // The qualified name is required, as the member of the same name hides the free function.
        int rc = itest::wait_exit(child_.pid);
        exited_ = true;
        // The reader thread can lag behind the exit, so lines() is complete only after this wait.
        wait_end_of_output();
        return rc;
    }

private:
    // A chunk may end in the middle of a line; feed() keeps the rest until more arrives. Both end
    // of file and a read error leave the loop, and end_of_output() then wakes waits that can no
    // longer succeed.
    void read_output() {
        char buf[65536];
        for (;;) {
            ssize_t n = ::read(child_.out, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            feed(buf, static_cast<std::size_t>(n));
        }
        end_of_output();
    }

    // Only a reference, so the Home has to be declared before the host that uses it.
    const Home& home_;
    Child child_;
    bool exited_ = false;
    std::thread reader_;
};

}  // namespace tevra::itest
