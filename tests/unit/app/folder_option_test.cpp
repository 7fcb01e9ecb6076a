// The folder option rule and the folder derivation, for both path conventions.
#include "app/folder_option.h"
#include "app/folders.h"

#include <gtest/gtest.h>

namespace tevra::app {
namespace {

using shells::Conventions;

// Checks which folder a launch asks for and where the app keeps its configuration and logs, with
// the path convention passed in so that both sets of rules run on one system. The option tests go
// through a shared loop that adds the program path and compares the folder found, already joined
// to the base. The tab test adds the launching process's folder and a rule that says whether it
// counts. The last two tests feed made-up environments to the function that derives the app's own
// folders.
struct OptionCase {
    std::vector<std::string> args;  // after the program path
    std::string base;
    // Holds nullopt when no option names a folder, which differs from an empty path.
    std::optional<std::string> expected;
};

void run_cases(const std::vector<OptionCase>& cases, const Conventions& conv) {
    for (const auto& c : cases) {
        std::vector<std::string> argv{"tevra-terminal"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "]";
        // The base is printed too, because the same relative value gives different results: "sub"
        // becomes "/work/sub" below "/work/" but stays "sub" with an empty base.
        EXPECT_EQ(folder_option(argv, c.base, conv), c.expected) << shown << " base " << c.base;
    }
}

// Values are cleaned first: surrounding spaces, wide Unicode ones included, and quotes are
// removed. A value that is blank after that is skipped and the next option is tried; otherwise the
// first folder wins, unlike the title, where the last does. Relative paths are joined as text, so
// ".." stays in the result, and a base that already ends in a separator gets no second one.
// "\rooted" has no drive and takes the base's, giving "C:\rooted".
TEST(FolderOption, WindowsPaths) {
    run_cases(
        {
            {{"-d", "C:\\x"}, "C:\\work", "C:\\x"},
            {{"--directory=\"C:\\My Folder\""}, "C:\\work", "C:\\My Folder"},
            {{"-d", "..\\proj"}, "C:\\work\\a", "C:\\work\\a\\..\\proj"},
            {{"-d", "   ", "--directory=D:\\y"}, "C:\\work", "D:\\y"},
            {{"-d"}, "C:\\work", std::nullopt},
            {{"--Directory=C:\\x"}, "C:\\work", std::nullopt},
            {{}, "C:\\work", std::nullopt},
            {{"--directory", "C:/fwd"}, "C:\\work", "C:/fwd"},
            {{"-d", "\\\\server\\share\\dir"}, "C:\\work", "\\\\server\\share\\dir"},
            {{"-d", "\\rooted"}, "C:\\work", "C:\\rooted"},
            {{"-d", "sub"}, "C:\\work\\", "C:\\work\\sub"},
            {{"-d", "sub"}, "", "sub"},
            {{"--directory=", "-d", "E:\\z"}, "C:\\work", "E:\\z"},
            {{"other", "-d", "\u00a0 E:\\z\u3000 "}, "C:\\work", "E:\\z"},
            {{"-d", "\"\"rel\"\""}, "C:\\w", "C:\\w\\rel"},
            {{"-d", "C:\\first", "-d", "C:\\second"}, "C:\\w", "C:\\first"},
            // "-d" takes the next argument as its value even when it looks like an option.
            {{"-d", "--directory=C:\\x"}, "C:\\w", "C:\\w\\--directory=C:\\x"},
        },
        Conventions::windows());
}

// The same rules with "/" as the separator: "../proj" below "/work/a" stays "/work/a/../proj". An
// option name with nothing after it gives no folder, and a blank --working-directory= lets the
// following -d decide.
TEST(FolderOption, PosixPaths) {
    run_cases(
        {
            {{"-d", "/x"}, "/work", "/x"},
            {{"--directory=\"/My Folder\""}, "/work", "/My Folder"},
            {{"-d", "../proj"}, "/work/a", "/work/a/../proj"},
            {{"-d", " \t ", "--directory=/y"}, "/work", "/y"},
            {{"-d"}, "/work", std::nullopt},
            {{"--Directory=/x"}, "/work", std::nullopt},
            {{"--directory", "sub"}, "/work/", "/work/sub"},
            {{"-d", "sub"}, "", "sub"},
            // A backslash is an ordinary character here.
            {{"-d", "a\\b"}, "/w", "/w/a\\b"},
            // --working-directory is another spelling of --directory.
            {{"--working-directory", "/x"}, "/work", "/x"},
            {{"--working-directory=sub"}, "/work", "/work/sub"},
            {{"--working-directory=", "-d", "/y"}, "/work", "/y"},
            {{"--working-directory"}, "/work", std::nullopt},
        },
        Conventions::posix());
}

TEST(FolderOption, ATabOpensWhereItsLaunchAsks) {
    // The first member says whether the launching process's folder may be used, the second is the
    // user folder that counts as no choice.
    const TabFolderRule desktop{true, "/home/ana"};
    const TabFolderRule headless{false, "/home/ana"};
    struct Case {
        std::vector<std::string> args;
        std::string cwd;
        TabFolderRule rule;
        // With nullopt the launch names no folder for the tab.
        std::optional<std::string> expected;
    } cases[] = {
        // The folder option decides when it names a folder.
        {{"-d", "/x"}, "/work", desktop, "/x"},
        {{"-d", "sub"}, "/work", desktop, "/work/sub"},
        // Without one, the launching process's folder, unless it says nothing of where
        // the user is: the root, the user folder, an unreadable folder.
        {{}, "/work/proj", desktop, "/work/proj"},
        {{"-d", "  "}, "/work/proj", desktop, "/work/proj"},
        {{}, "/tmp/", desktop, "/tmp"},
        {{}, "/", desktop, std::nullopt},
        {{}, "/home/ana", desktop, std::nullopt},
        {{}, "/home/ana/", desktop, std::nullopt},
        {{}, "/home/ana", {true, "/home/ana/"}, std::nullopt},
        {{}, "/home/ana/src", desktop, "/home/ana/src"},
        {{}, "", desktop, std::nullopt},
        // The headless host opens in no folder without an option.
        {{}, "/work/proj", headless, std::nullopt},
        {{"-d", "/x"}, "/work", headless, "/x"},
        // A command's arguments are the command's, never the folder option.
        {{"-e", "ls", "-d", "/x"}, "/work", desktop, "/work"},
        {{"--", "ls", "--directory=/x"}, "/work", headless, std::nullopt},
        {{"-d", "/y", "-e", "ls", "-d", "/x"}, "/work", desktop, "/y"},
    };
    // The program path goes in front, as in the option tests, so that the scan starts at the first
    // real argument.
    for (const auto& c : cases) {
        std::vector<std::string> argv{"tevra-terminal"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "]";
        // The user folder is compared without regard to a closing slash on either side, so
        // "/home/ana/" against "/home/ana" still gives nullopt. The result loses that slash too:
        // "/tmp/" comes back as "/tmp".
        EXPECT_EQ(tab_folder(argv, c.cwd, c.rule, Conventions::posix()), c.expected)
            << shown << " cwd " << c.cwd << (c.rule.launch_folder ? " desktop" : " headless");
    }
}

TEST(FolderOption, InvalidUtf8BecomesReplacementCharacter) {
    // The literal is split because a hex escape takes as many hex digits as follow it, and "b" is
    // one; in one piece the escape would be read as \xffb.
    std::vector<std::string> argv{"tevra-terminal", "-d", "/a\xff" "b"};
    EXPECT_EQ(folder_option(argv, "/", Conventions::posix()), "/a\xEF\xBF\xBD" "b");
}

struct FolderCase {
    std::vector<std::pair<std::string, std::string>> env;
    // Holds the configuration folder first, then the log folder.
    AppFolders expected;
};

TEST(AppFolders, WindowsRule) {
    const auto conv = Conventions::windows();
    // Each folder falls back to the temporary folder by itself. With APPDATA alone set, the
    // configuration goes to "D:\r\TevraTerminal" while the logs go below "C:\Temp".
    std::vector<FolderCase> cases{
        {{{"APPDATA", "C:\\Users\\u\\AppData\\Roaming"}, {"LOCALAPPDATA", "C:\\Users\\u\\AppData\\Local"}},
         {"C:\\Users\\u\\AppData\\Roaming\\TevraTerminal", "C:\\Users\\u\\AppData\\Local\\TevraTerminal\\logs"}},
        {{}, {"C:\\Temp\\TevraTerminal", "C:\\Temp\\TevraTerminal\\logs"}},
        {{{"APPDATA", "D:\\r"}}, {"D:\\r\\TevraTerminal", "C:\\Temp\\TevraTerminal\\logs"}},
    };
    for (const auto& c : cases) {
        auto f = app_folders(shells::env_from(c.env, conv), "C:\\Temp", conv);
        EXPECT_EQ(f.config, c.expected.config);
        EXPECT_EQ(f.logs, c.expected.logs);
    }
}

TEST(AppFolders, PosixRule) {
    const auto conv = Conventions::posix();
    // An XDG variable counts when it holds an absolute path; the relative and the empty value in
    // the third row are ignored in favour of the defaults below HOME. Without HOME the temporary
    // folder takes its place, keeping the same subfolders.
    std::vector<FolderCase> cases{
        {{{"HOME", "/home/u"}}, {"/home/u/.config/TevraTerminal", "/home/u/.local/state/TevraTerminal/logs"}},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_STATE_HOME", "/s"}},
         {"/c/TevraTerminal", "/s/TevraTerminal/logs"}},
        {{{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "relative"}, {"XDG_STATE_HOME", ""}},
         {"/home/u/.config/TevraTerminal", "/home/u/.local/state/TevraTerminal/logs"}},
        {{}, {"/tmp/.config/TevraTerminal", "/tmp/.local/state/TevraTerminal/logs"}},
    };
    for (const auto& c : cases) {
        auto f = app_folders(shells::env_from(c.env, conv), "/tmp", conv);
        EXPECT_EQ(f.config, c.expected.config);
        EXPECT_EQ(f.logs, c.expected.logs);
    }
}

}  // namespace
}  // namespace tevra::app
