// Runs the real executable in --stdio-bridge mode inside an isolated home (its own
// configuration, state and runtime folders) and talks to it line by line.
#pragma once

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/scratch_folder.h"

extern char** environ;

namespace tevra::itest {

using Json = nlohmann::ordered_json;

// Nothing here measures time: the limit only turns a hang into a failure.
inline constexpr auto kGiveUp = std::chrono::seconds(60);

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

    // Writes settings.json with the given profiles (the first is the default).
    void write_settings(const Json& profiles) const {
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
        env.push_back("XDG_RUNTIME_DIR=" + run_dir());
        return env;
    }

    std::string read_log() const {
        std::ifstream in(log_file());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    testing::ScratchFolder scratch_;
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
        EXPECT_EQ(::pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&fa, 2, stderr_file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());

    std::vector<std::string> argv_s{TEVRA_EXE};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    auto env_s = home.environment();
    std::vector<char*> envp;
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);

    Child c;
    EXPECT_EQ(posix_spawn(&c.pid, TEVRA_EXE, &fa, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    if (pipes) {
        ::close(in[0]);
        ::close(out[1]);
        c.in = in[1];
        c.out = out[0];
    }
    return c;
}

inline int wait_exit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// One headless host and everything it has written so far.
class StdioHost {
public:
    explicit StdioHost(const Home& home, std::vector<std::string> extra_args = {}, std::string cwd = "/")
        : home_(home) {
        std::signal(SIGPIPE, SIG_IGN);
        std::vector<std::string> args{"--stdio-bridge"};
        args.insert(args.end(), extra_args.begin(), extra_args.end());
        child_ = start_exe(home, args, cwd, true, stderr_file());
        reader_ = std::thread([this] { read_output(); });
    }
    ~StdioHost() {
        close_input();
        if (child_.pid > 0 && !exited_) itest::wait_exit(child_.pid);
        reader_.join();
        ::close(child_.out);
    }

    std::string stderr_file() const { return home_.root() + "/stderr.txt"; }
    pid_t pid() const { return child_.pid; }

    void send_line(const std::string& line) {
        std::string text = line + "\n";
        ASSERT_EQ(::write(child_.in, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Sends a request and waits for its answer line.
    Json call(const std::string& cmd, Json args = Json::object()) {
        int id = next_id_++;
        send_line(Json{{"id", id}, {"cmd", cmd}, {"args", std::move(args)}}.dump());
        return wait_for([id](const Json& l) { return l.contains("id") && l["id"] == id; });
    }
    // The value of a successful call (fails the test otherwise).
    Json ok(const std::string& cmd, Json args = Json::object()) {
        Json answer = call(cmd, std::move(args));
        EXPECT_TRUE(answer.contains("ok")) << cmd << ": " << answer.dump();
        return answer.value("ok", Json());
    }
    // The error text of a failed call (fails the test otherwise).
    std::string error(const std::string& cmd, Json args = Json::object()) {
        Json answer = call(cmd, std::move(args));
        EXPECT_TRUE(answer.contains("error")) << cmd << ": " << answer.dump();
        return answer.contains("error") ? answer["error"].get<std::string>() : "";
    }

    // Starts a session of `profile` on channel `channel`; answers the session id.
    std::string spawn(const std::string& profile, int channel, Json cwd = nullptr) {
        return ok("pty_spawn", {{"profileId", profile}, {"cwd", cwd}, {"cols", 80}, {"rows", 24}, {"onEvent", channel}})
            .get<std::string>();
    }

    // The messages of a channel so far.
    std::vector<Json> messages(int channel) {
        std::lock_guard lock(mutex_);
        return messages_locked(channel);
    }
    // Waits until the channel's exit message has arrived; answers all its messages.
    std::vector<Json> wait_exit_message(int channel) {
        return wait_channel(channel, [](const std::vector<Json>& m) {
            for (const auto& x : m)
                if (x["type"] == "exit") return true;
            return false;
        });
    }
    // Waits until the channel's data so far contains `text`; answers the data.
    std::string wait_data(int channel, const std::string& text) {
        std::string data;
        wait_channel(channel, [&](const std::vector<Json>& m) {
            data = joined_data(m);
            return data.find(text) != std::string::npos;
        });
        return data;
    }
    // Waits until the channel's data so far matches `pattern`; answers the match.
    std::smatch wait_match(int channel, const std::regex& pattern) {
        std::smatch match;
        wait_channel(channel, [&](const std::vector<Json>& m) {
            data_ = joined_data(m);
            return std::regex_search(data_, match, pattern);
        });
        return match;
    }
    static std::string joined_data(const std::vector<Json>& m) {
        std::string s;
        for (const auto& x : m)
            if (x["type"] == "data") s += x["data"].get<std::string>();
        return s;
    }

    Json wait_event() {
        return wait_for([](const Json& l) { return l.contains("event"); });
    }

    void close_input() {
        if (child_.in >= 0) ::close(child_.in);
        child_.in = -1;
    }
    // Waits for the host to end and for the last of its output to be read.
    int wait_exit() {
        int rc = itest::wait_exit(child_.pid);
        exited_ = true;
        std::unique_lock lock(mutex_);
        EXPECT_TRUE(changed_.wait_for(lock, kGiveUp, [this] { return eof_; })) << "output still open";
        return rc;
    }

    std::vector<Json> lines() {
        std::lock_guard lock(mutex_);
        return {lines_.begin(), lines_.end()};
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
        bool ok = changed_.wait_for(lock, kGiveUp, [&] {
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
        bool ok = changed_.wait_for(lock, kGiveUp, [&] {
            for (auto it = lines_.begin(); it != lines_.end(); ++it) {
                std::size_t i = static_cast<std::size_t>(it - lines_.begin());
                if (consumed_.size() <= i) consumed_.resize(i + 1, false);
                if (!consumed_[i] && match(*it)) {
                    consumed_[i] = true;
                    found = *it;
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
            ssize_t n = ::read(child_.out, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            pending.append(buf, static_cast<std::size_t>(n));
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
        if (!pending.empty()) ADD_FAILURE() << "output ended inside a line: " << pending;
        eof_ = true;
        changed_.notify_all();
    }

    const Home& home_;
    Child child_;
    bool exited_ = false;
    std::string data_;  // the text a returned match points into
    int next_id_ = 1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Json> lines_;
    std::vector<bool> consumed_;
    bool eof_ = false;
};

}  // namespace tevra::itest
