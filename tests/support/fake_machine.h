// A machine for Windows detection tests: Windows paths ("C:\Windows\...") live as real
// files under a temporary folder; variables, the registry and the two programs
// detection starts (the WSL listing and taskkill) are scripted.
#pragma once

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine_view.h"
#include "support/fake_registry.h"
#include "support/scratch_folder.h"

namespace tevra::testing {

// A started listing: ends at once with its scripted result, or, when hung, only once
// released (by taskkill).
class FakeListing final : public platform::CapturedProcess {
public:
    FakeListing(std::uint32_t pid, bool hangs, std::optional<platform::ProcessResult> result)
        : pid_(pid), hung_(hangs), result_(std::move(result)) {}

    std::uint32_t pid() const override { return pid_; }

    std::optional<platform::ProcessResult> wait() override {
        std::unique_lock lock(mutex_);
        ended_.wait(lock, [this] { return !hung_; });
        return result_;
    }

    void kill() {
        {
            std::lock_guard lock(mutex_);
            hung_ = false;
            result_ = platform::ProcessResult{1, ""};
        }
        ended_.notify_all();
    }

private:
    const std::uint32_t pid_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool hung_;
    std::optional<platform::ProcessResult> result_;
};

class FakeMachine final : public platform::MachineView {
public:
    struct ListingScript {
        bool starts = true;
        bool hangs = false;
        std::optional<platform::ProcessResult> result = platform::ProcessResult{0, ""};
    };

    ScratchFolder disk;
    FakeRegistry reg;
    std::map<std::string, std::string> vars;  // looked up without regard to case
    ListingScript listing;

    // Where a Windows path lives on this disk: "C:\x" at <disk>/C/x (without the colon,
    // which would make the path absolute under Windows and leave the disk folder), and
    // control characters, which no Windows file name holds, written as %XX.
    std::string real(const std::string& windows_path) const {
        std::string p;
        for (const char c : windows_path) {
            if (c == ':') continue;
            if (c == '\\') {
                p.push_back('/');
            } else if (static_cast<unsigned char>(c) < 0x20) {
                static const char hex[] = "0123456789ABCDEF";
                p += {'%', hex[c >> 4], hex[c & 0xF]};
            } else {
                p.push_back(c);
            }
        }
        return (disk.root() / p).string();
    }
    void file(const std::string& windows_path) const {
        std::filesystem::create_directories(std::filesystem::path(real(windows_path)).parent_path());
        std::ofstream(real(windows_path)) << "";
    }
    void folder(const std::string& windows_path) const { std::filesystem::create_directories(real(windows_path)); }

    std::optional<std::string> env(std::string_view name) const override {
        for (const auto& [n, v] : vars) {
            if (same(n, name)) return v;
        }
        return std::nullopt;
    }
    bool is_file(const std::string& path) const override {
        std::error_code ec;
        const auto st = std::filesystem::status(real(path), ec);
        return !ec && std::filesystem::exists(st) && !std::filesystem::is_directory(st);
    }
    // Entries in name order, as NTFS lists them.
    std::optional<std::vector<std::string>> list_folder(const std::string& path) const override {
        std::error_code ec;
        std::vector<std::string> names;
        for (std::filesystem::directory_iterator it(real(path), ec), end; !ec && it != end; it.increment(ec)) {
            names.push_back(it->path().filename().string());
        }
        if (ec) return std::nullopt;
        std::sort(names.begin(), names.end());
        return names;
    }
    const platform::Registry& registry() const override { return reg; }

    std::shared_ptr<platform::CapturedProcess> start_captured(const std::string& program,
                                                              const std::vector<std::string>& args) const override {
        std::lock_guard lock(mutex_);
        started_.push_back(with(program, args));
        if (!listing.starts) return nullptr;
        last_ = std::make_shared<FakeListing>(4242, listing.hangs, listing.result);
        return last_;
    }
    std::optional<std::uint32_t> run(const std::string& program, const std::vector<std::string>& args) const override {
        std::lock_guard lock(mutex_);
        runs_.push_back(with(program, args));
        if (program == "taskkill" && last_ && args == std::vector<std::string>{"/PID", "4242", "/F"}) last_->kill();
        return 0;
    }

    std::vector<std::vector<std::string>> started() const {
        std::lock_guard lock(mutex_);
        return started_;
    }
    std::vector<std::vector<std::string>> runs() const {
        std::lock_guard lock(mutex_);
        return runs_;
    }

private:
    static bool same(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
                return false;
            }
        }
        return true;
    }
    static std::vector<std::string> with(const std::string& program, const std::vector<std::string>& args) {
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        return all;
    }

    mutable std::mutex mutex_;
    mutable std::vector<std::vector<std::string>> started_;
    mutable std::vector<std::vector<std::string>> runs_;
    mutable std::shared_ptr<FakeListing> last_;
};

}  // namespace tevra::testing
