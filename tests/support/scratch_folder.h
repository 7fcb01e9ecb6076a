// A real temporary folder for a test, removed with everything in it afterwards, with
// helpers to create files and folders inside it and to read and write whole files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace tevra::testing {

class ScratchFolder {
public:
    ScratchFolder() {
#if defined(_WIN32)
        // No mkdtemp here: a random name, taken only when this call creates the folder.
        std::random_device random;
        for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
            auto candidate = std::filesystem::temp_directory_path() / ("tevra-test-" + std::to_string(random()));
            std::error_code ec;
            if (std::filesystem::create_directory(candidate, ec)) root_ = candidate;
        }
        if (root_.empty()) ADD_FAILURE() << "no scratch folder could be created";
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "tevra-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        root_ = pattern;
#endif
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string path(const std::string& relative = "") const {
        return relative.empty() ? root_.string() : (root_ / relative).string();
    }
    std::filesystem::path operator/(const std::string& relative) const { return root_ / relative; }

    // Creates a file (and its folders) holding `content`; executable when asked.
    std::string file(const std::string& relative, bool executable = false, const std::string& content = "") const {
        const auto p = root_ / relative;
        write(p, content);
        if (executable) {
            std::filesystem::permissions(p, std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec,
                                         std::filesystem::perm_options::add);
        }
        return p.string();
    }

    std::string folder(const std::string& relative) const {
        const auto p = root_ / relative;
        std::filesystem::create_directories(p);
        return p.string();
    }

    // Whole-file helpers for any path: write creates the file's folders first.
    static void write(const std::filesystem::path& p, const std::string& content) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }

    static std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path root_;
};

}  // namespace tevra::testing
