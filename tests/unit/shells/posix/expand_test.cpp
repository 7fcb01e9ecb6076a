// Expansion, search path splitting, candidate files, executable lookup on real files,
// command_exists and the starting-folder choice, under both naming conventions.
#include "shells/expand.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/captured_log.h"
#include "support/log.h"
#include "support/scratch_folder.h"

namespace tevra::shells {
namespace {

using ::testing::ElementsAreArray;
using Strings = std::vector<std::string>;

// Shared by the tables below, which hold pointers to these two constants, so one table can mix
// both conventions without copying them.
const Conventions kPosix = Conventions::posix();
const Conventions kWindows = Conventions::windows();

// Real files seen the Windows way: '\' is a separator, any non-folder object counts.
FileTest windows_files_here() {
    return [](const std::string& path) {
        std::string p = path;
        for (char& c : p) {
            if (c == '\\') c = '/';
        }
        return real_file_test(kWindows)(p);
    };
}

FileTest files_for(const Conventions& conv) {
    return conv.is_windows ? windows_files_here() : real_file_test(conv);
}

TEST(ExpandEnvVars, FollowsTheReferenceRules) {
    // "windir" is in lower case so that %WINDIR% resolves only where names are matched without
    // regard to case. The value of SELF looks like a reference, which shows whether the output is
    // scanned a second time.
    const EnvPairs env = {{"A", "a"}, {"B", "b"}, {"PATH", "p"}, {"windir", "C:\\Windows"},
                          {"SELF", "%A%"}, {"BAD", "\xff"}};
    struct Case {
        std::string input, posix, windows;
    };
    // A '%' that closes no known name is kept, and the next one may still open a reference. In
    // "%NOPE%PATH%" the name NOPE is unset, so "%NOPE" is copied and scanning resumes at the
    // second '%', which opens %PATH% and gives "%NOPEp".
    const Case cases[] = {
        {"%A%%B%", "ab", "ab"},
        {"%UNSET%%B%", "%UNSET%b", "%UNSET%b"},
        {"100%%", "100%%", "100%%"},
        {"50%", "50%", "50%"},
        {"%", "%", "%"},
        {"a%%b", "a%%b", "a%%b"},
        {"%%PATH%", "%p", "%p"},
        {"%NOPE%\\x", "%NOPE%\\x", "%NOPE%\\x"},
        {"%NOPE%PATH%", "%NOPEp", "%NOPEp"},
        {"%SELF%", "%A%", "%A%"},  // values are not expanded again
        {"%BAD%", "%BAD%", "%BAD%"},  // not valid UTF-8 counts as unset
        {"%windir%|%WINDIR%", "C:\\Windows|%WINDIR%", "C:\\Windows|C:\\Windows"},
        {"", "", ""},
        {"no refs", "no refs", "no refs"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(expand_env_vars(c.input, env_from(env, kPosix)), c.posix) << c.input;
        EXPECT_EQ(expand_env_vars(c.input, env_from(env, kWindows)), c.windows) << c.input;
    }
}

TEST(SplitSearchPath, SeparatorsQuotesAndEmptyEntries) {
    struct Case {
        const Conventions* conv;
        std::string path;
        Strings entries;
    };
    // A separator always divides two entries, even empty ones: "C:\A;;C:\B;" has three separators
    // outside quotes and so four entries. An empty path is one empty entry, not none, and the
    // lookup relies on that to reach the current folder. Quotes are dropped and protect ';' under
    // Windows only; under POSIX they are ordinary characters, so "/a:b" in quotes is still cut at
    // the colon.
    const Case cases[] = {
        {&kWindows, "", {""}},
        {&kWindows, "C:\\A;C:\\B", {"C:\\A", "C:\\B"}},
        {&kWindows, "\"C:\\My;Tools\";C:\\B", {"C:\\My;Tools", "C:\\B"}},
        {&kWindows, "C:\\A;;C:\\B;", {"C:\\A", "", "C:\\B", ""}},
        {&kWindows, "C:\\x\"y;z", {"C:\\xy;z"}},  // unclosed quote runs to the end
        {&kPosix, "", {""}},
        {&kPosix, "/a:/b", {"/a", "/b"}},
        {&kPosix, "/a::/b:", {"/a", "", "/b", ""}},
        {&kPosix, "\"/a:b\"", {"\"/a", "b\""}},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(split_search_path(c.path, *c.conv), ElementsAreArray(c.entries)) << c.path;
    }
}

TEST(CandidateFiles, ExeOnlyWithoutAnExtension) {
    struct Case {
        std::string path;
        Strings windows;
    };
    // Only the last path component is searched for an extension, with either slash ending a
    // component under Windows. The dot in "C:\v1.0\tool" is therefore ignored and .exe is added,
    // while "build2.1" counts as having the extension ".1" and is tried only as written.
    const Case cases[] = {
        {"tool", {"tool.exe", "tool"}},
        {"build2.1", {"build2.1"}},
        {"cmd.exe", {"cmd.exe"}},
        {".bashrc", {".bashrc.exe", ".bashrc"}},  // a leading dot is no extension
        {"..", {"...exe", ".."}},
        {"C:\\v1.0\\tool", {"C:\\v1.0\\tool.exe", "C:\\v1.0\\tool"}},
        {"a.b/tool", {"a.b/tool.exe", "a.b/tool"}},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(candidate_files(c.path, kWindows), ElementsAreArray(c.windows)) << c.path;
        EXPECT_THAT(candidate_files(c.path, kPosix), ElementsAreArray(Strings{c.path})) << c.path;
    }
}

class FindExecutable : public ::testing::Test {
protected:
    testing::ScratchFolder dir;
    void SetUp() override {
        // Each folder isolates one rule: A has the bare name, B only the .exe, C both. D holds a
        // file that adding .exe to "build2.1" would wrongly find, and F has folders under both
        // candidate names.
        dir.file("A/tool", true);
        dir.file("B/tool.exe", true);
        dir.file("C/tool.exe", true);
        dir.file("C/tool", true);
        dir.file("D/build2.1.exe", true);
        dir.file("E/build2.1", true);
        dir.folder("F/sub");
        dir.folder("F/sub.exe");
        dir.file("My;Tools/other.exe", true);
        dir.file("G/plain");  // not executable
    }
    std::string p(const std::string& rel) const { return dir.path(rel); }
};

TEST_F(FindExecutable, AlongTheSearchPath) {
    struct Case {
        const Conventions* conv;
        std::string search_path;
        std::string command;
        // An empty folder marks a case that must find nothing; the file member is then unused.
        std::string folder, file;  // where it is found; no folder: not found
    };
    const std::string w = ";";
    const std::string x = ":";
    // The scratch path goes unquoted into most search paths, so it must not contain the separator
    // of the convention under test. Without quotes, "My;Tools" falls apart into a path ending in
    // "My" and a relative "Tools", and other.exe is in neither.
    const std::vector<Case> cases = {
        // Per folder, name.exe is tried before name; earlier folders win.
        {&kWindows, p("A") + w + p("B"), "tool", "A", "tool"},
        {&kWindows, p("B") + w + p("A"), "tool", "B", "tool.exe"},
        {&kWindows, p("C"), "tool", "C", "tool.exe"},
        {&kWindows, p("C"), "tool.exe", "C", "tool.exe"},
        // An extension means that name alone.
        {&kWindows, p("D"), "build2.1", "", ""},
        {&kWindows, p("D") + w + p("E"), "build2.1", "E", "build2.1"},
        // Folders are not files, under either candidate name.
        {&kWindows, p("F"), "sub", "", ""},
        {&kWindows, "\"" + p("My;Tools") + "\"" + w + p("A"), "other", "My;Tools", "other.exe"},
        {&kWindows, p("My;Tools"), "other", "", ""},
        {&kWindows, p("G"), "plain", "G", "plain"},  // no execute permission needed there
        // POSIX: the name as written, executable.
        {&kPosix, p("B") + x + p("A"), "tool", "A", "tool"},
        {&kPosix, p("B"), "tool.exe", "B", "tool.exe"},
        {&kPosix, p("F"), "sub", "", ""},
        {&kPosix, p("G"), "plain", "", ""},
        {&kPosix, p("E"), "build2.1", "E", "build2.1"},
    };
    for (const auto& c : cases) {
        const auto found = find_executable(c.command, c.search_path, *c.conv, files_for(*c.conv));
        std::optional<std::string> expected;
        // The convention's own join builds the expected path, so the separator before the file
        // name is the one the lookup must produce. For a miss, expected stays empty and an
        // unexpected hit fails too.
        if (!c.folder.empty()) expected = c.conv->join(p(c.folder), c.file);
        EXPECT_EQ(found, expected) << c.command << " in " << c.search_path;
    }
}

TEST_F(FindExecutable, PathsWithSeparatorsIgnoreTheSearchPath) {
    for (const Conventions* conv : {&kPosix, &kWindows}) {
        const auto is_file = files_for(*conv);
        // The search path names B, whose tool.exe would be a match under Windows if the path were
        // consulted. There A/tool.exe is tried first, is absent, and the name as written is
        // returned.
        EXPECT_EQ(find_executable(p("A/tool"), p("B"), *conv, is_file), p("A/tool"));
        EXPECT_EQ(find_executable(p("F/sub"), "", *conv, is_file), std::nullopt);
        EXPECT_EQ(find_executable("", p("A"), *conv, is_file), std::nullopt);
    }
    // Under Windows, a backslash also makes it a path, and the .exe candidate comes first.
    EXPECT_EQ(find_executable(p("C") + "\\tool", "", kWindows, windows_files_here()), p("C") + "\\tool.exe");
    // '\' is an ordinary character under POSIX, so this asks for a file literally named "C\tool"
    // in the scratch folder, and there is none.
    EXPECT_EQ(find_executable(p("C") + "\\tool", "", kPosix, real_file_test(kPosix)), std::nullopt);
}

// Empty entries and relative commands count from the host's current folder, and the
// result names the file completely.
TEST_F(FindExecutable, EmptyEntryAndRelativePathsUseTheCurrentFolder) {
    // The current folder belongs to the whole process, so it is saved before the change and put
    // back by a destructor, which also runs when the test leaves early. That happens before the
    // fixture and its scratch folder are destroyed.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(p("A"));
    struct Restore {
        std::filesystem::path to;
        ~Restore() {
            // The overload with an error code is used because an exception leaving a destructor
            // would end the test program.
            std::error_code ec;
            std::filesystem::current_path(to, ec);
        }
    } restore{previous};
    // Read back rather than taken from p("A"): the system may report the folder with symbolic
    // links resolved, and the results are built from that spelling.
    const std::string here = std::filesystem::current_path().string();

    EXPECT_EQ(find_executable("tool", "", kPosix, real_file_test(kPosix)), here + "/tool");
    EXPECT_EQ(find_executable("tool", p("F") + "::", kPosix, real_file_test(kPosix)), here + "/tool");
    // Without an empty entry the current folder is not searched, although it holds a matching
    // file.
    EXPECT_EQ(find_executable("tool", p("F"), kPosix, real_file_test(kPosix)), std::nullopt);
    // The relative path is appended to the current folder without being normalised, so "/./" stays
    // in the result.
    EXPECT_EQ(find_executable("./tool", p("F"), kPosix, real_file_test(kPosix)), here + "/./tool");
    EXPECT_EQ(find_executable("tool", p("F") + ";;", kWindows, windows_files_here()), here + "\\tool");
}

TEST_F(FindExecutable, CommandExistsExpandsFirstAndUsesPath) {
    struct Case {
        std::string command;
        bool posix, windows;
    };
    // An unset reference stays in the text, so "%NOPE%/tool" is looked up as a relative path with
    // a separator, and PATH cannot rescue it.
    const Case cases[] = {
        {"", false, false},
        {"tool", true, true},
        {"other", false, true},       // in the quoted entry, as other.exe
        {"%TOOLS%/tool", true, true},
        {"%TOOLS%/nothing", false, false},
        {"%NOPE%/tool", false, false},
        {"%FOLDER%", false, false},   // a folder
    };
    const std::string quoted = "\"" + p("My;Tools") + "\"";
    const EnvPairs posix_env = {{"PATH", p("A")}, {"TOOLS", p("A")}, {"FOLDER", p("F/sub")}};
    // "Path" and "tools" differ in case from the names looked up, so these cases pass only if
    // Windows names are matched without regard to case.
    const EnvPairs windows_env = {{"Path", p("A") + ";" + quoted}, {"tools", p("A")}, {"FOLDER", p("F/sub")}};
    for (const auto& c : cases) {
        EXPECT_EQ(command_exists(c.command, env_from(posix_env, kPosix), kPosix, real_file_test(kPosix)), c.posix)
            << c.command;
        EXPECT_EQ(command_exists(c.command, env_from(windows_env, kWindows), kWindows, windows_files_here()),
                  c.windows)
            << c.command;
    }
}

TEST(ExpandEnvVars, HostNamesAreMatchedWhole) {
    ::setenv("TEVRA_EXPAND_A", "B=c", 1);
    // The length is given because the constructor from a plain literal would stop at the NUL. The
    // 18 bytes are two '%', the 14 of the variable name, the NUL and the 'x'.
    const std::string with_nul("%TEVRA_EXPAND_A\0x%", 18);
    struct Case {
        // A lookup that cut the name at the NUL would find the variable. One that searched for the
        // name followed by '=' would match "TEVRA_EXPAND_A=B=c" and yield "c"; the value "B=c" was
        // chosen to expose that.
        std::string input, expected;
    } cases[] = {
        {"%TEVRA_EXPAND_A%", "B=c"},
        {with_nul, with_nul},
        {"%TEVRA_EXPAND_A=B%", "%TEVRA_EXPAND_A=B%"},
    };
    for (const auto& c : cases) EXPECT_EQ(expand_env_vars(c.input), c.expected) << c.input;
    ::unsetenv("TEVRA_EXPAND_A");
}

TEST(FindExecutableNative, FindsTheRealShell) {
    const auto& native = Conventions::native();
    EXPECT_EQ(find_executable("sh", "/nonexistent:/bin", native, real_file_test(native)), "/bin/sh");
    EXPECT_TRUE(command_exists("/bin/sh"));
    EXPECT_FALSE(command_exists("/bin"));
}

TEST(ResolveCwd, ProfileFolderFormsUnderBothConventions) {
    struct Case {
        std::optional<std::string> profile_cwd;
        std::optional<std::string> posix, windows;
    };
    const Case cases[] = {
        {"~", "/home/u", "C:\\Users\\u"},
        {"  ~ ", "/home/u", "C:\\Users\\u"},
        {"~/work", "/home/u/work", "C:\\Users\\u/work"},
        {"~\\work", "~\\work", "C:\\Users\\u\\work"},
        {"%TEMP%", "/tmp/t", "/tmp/t"},
        {" %TEMP% ", " /tmp/t ", " /tmp/t "},  // only "~" forms are trimmed
        {"~user", "~user", "~user"},
        {"   ", "/home/u", "C:\\Users\\u"},  // blank is absent
        {"\xC2\xA0\xE3\x80\x80", "/home/u", "C:\\Users\\u"},  // so are other white-space characters
        {"\xE3\x80\x80~\xC2\xA0", "/home/u", "C:\\Users\\u"},
        {"", "/home/u", "C:\\Users\\u"},
        {std::nullopt, "/home/u", "C:\\Users\\u"},
    };
    // Both environments define both user folder variables with different values, so reading the
    // wrong one for a convention changes the result.
    const EnvPairs posix_env = {{"HOME", "/home/u"}, {"TEMP", "/tmp/t"}, {"USERPROFILE", "C:\\Users\\u"}};
    const EnvPairs windows_env = {{"HOME", "/home/u"}, {"temp", "/tmp/t"}, {"UserProfile", "C:\\Users\\u"}};
    for (const auto& c : cases) {
        const auto label = c.profile_cwd.value_or("(none)");
        EXPECT_EQ(resolve_cwd(std::nullopt, c.profile_cwd, env_from(posix_env, kPosix), kPosix, real_folder_test()),
                  c.posix)
            << label;
        EXPECT_EQ(
            resolve_cwd(std::nullopt, c.profile_cwd, env_from(windows_env, kWindows), kWindows, real_folder_test()),
            c.windows)
            << label;
    }
}

TEST(ResolveCwd, WithoutTheUserFolderVariable) {
    for (const Conventions* conv : {&kPosix, &kWindows}) {
        const auto env = env_from({{"TEMP", "/tmp/t"}}, *conv);
        // With no home to fall back on, the result is empty, which differs from "~", kept as
        // literal text below.
        EXPECT_EQ(resolve_cwd(std::nullopt, std::nullopt, env, *conv, real_folder_test()), std::nullopt);
        EXPECT_EQ(resolve_cwd(std::nullopt, "~", env, *conv, real_folder_test()), "~");
        EXPECT_EQ(resolve_cwd(std::nullopt, "~/x", env, *conv, real_folder_test()), "~/x");
    }
}

TEST(ResolveCwd, RequestedFolderWinsOnlyWhenItExists) {
    testing::ScratchFolder dir;
    const auto real = dir.folder("real");
    dir.file("a-file");
    std::filesystem::create_directory_symlink(real, dir.path("link"));
    const auto env = env_from({{"HOME", "/home/u"}}, kPosix);

    struct Case {
        std::optional<std::string> requested;
        std::optional<std::string> profile_cwd;
        std::optional<std::string> result;
        bool warned;
    };
    // A link to a folder is accepted and returned under its own path, not its target's. A plain
    // file is refused just like a missing path, and the choice then moves on to the profile's
    // folder and, if that is blank, to HOME.
    const Case cases[] = {
        {real, "~", real, false},
        {dir.path("link"), std::nullopt, dir.path("link"), false},
        {dir.path("missing"), "/srv", "/srv", true},
        {dir.path("missing"), std::nullopt, "/home/u", true},
        {dir.path("a-file"), "   ", "/home/u", true},
        {std::nullopt, "/srv", "/srv", false},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps an earlier warning out of the comparison, which covers
        // the whole list: exactly one record or none.
        tevra::testing::CapturedLog capture;
        EXPECT_EQ(resolve_cwd(c.requested, c.profile_cwd, env, kPosix, real_folder_test()), c.result)
            << c.requested.value_or("(none)");
        std::vector<tevra::testing::LogRecord> expected;
        if (c.warned)
            expected.push_back({"tevra_terminal_lib::commands::pty", spdlog::level::warn,
                                "pasta inicial inexistente ignorada: " + c.requested.value_or("")});
        EXPECT_EQ(capture.records(), expected);
    }
}

}  // namespace
}  // namespace tevra::shells
