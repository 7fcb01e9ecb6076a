// A real temporary folder for settings and theme tests, removed with its content
// afterwards, plus small whole-file helpers.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

#include "shells/profile.h"

namespace tevra::testing {

class ConfigScratch {
public:
    ConfigScratch() {
        // mkdtemp replaces the six X characters in place, so the string must be writable, and it
        // holds the folder's real name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "tevra-config-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        root_ = pattern;
    }
    ~ConfigScratch() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::filesystem::remove_all(root_, ec);
    }
    ConfigScratch(const ConfigScratch&) = delete;
    ConfigScratch& operator=(const ConfigScratch&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path operator/(const std::string& relative) const { return root_ / relative; }

    // Creates missing parent folders and replaces earlier content. The temporary stream closes at
    // the end of its statement, so a read straight after sees everything.
    static void write(const std::filesystem::path& p, const std::string& content) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }

    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::filesystem::path root_;
};

// A custom profile with the given id (name = id) and command.
inline shells::Profile make_profile(const std::string& id, const std::string& command = "sh", bool hidden = false,
                                    shells::ProfileSource source = shells::ProfileSource::Custom) {
    // Fields not set below keep the defaults of Profile.
    shells::Profile p;
    p.id = id;
    p.name = id;
    p.command = command;
    p.hidden = hidden;
    p.source = source;
    return p;
}

}  // namespace tevra::testing
