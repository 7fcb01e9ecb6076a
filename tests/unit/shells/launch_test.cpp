// The launch policy over a described machine: program and arguments, the executable
// found along the child's own PATH, and the starting folder.
#include "shells/launch.h"

#include <set>

#include <gtest/gtest.h>

#include "support/captured_log.h"
#include "support/log.h"

namespace tevra::shells {
namespace {

// Checks how plan_launch turns a profile into a program, arguments, an environment and a starting
// folder, without starting anything. The machine is a description: host pairs, no registry, POSIX
// conventions and two predicates that answer from fixed sets of paths. References are expanded
// against the host, but the executable is searched along the PATH the child will get. A missing
// executable is an error and is logged, while a missing folder only leads to the next choice.
const Conventions kPosix = Conventions::posix();

// A machine of a few files and folders, with HOME=/home/u and PATH=/usr/bin.
LaunchMachine machine(std::set<std::string> files, std::set<std::string> folders) {
    // The two lambdas copy their set, because the parameters are gone once this function returns.
    // Files and folders are separate sets, so a path listed as one is not taken for the other.
    return {{{"HOME", "/home/u"}, {"PATH", "/usr/bin"}, {"TOOL", "tool"}},
            nullptr,
            kPosix,
            [files](const std::string& p) { return files.count(p) > 0; },
            [folders](const std::string& p) { return folders.count(p) > 0; }};
}

// The id p appears in the expected log text of the failure test, so changing it here means
// changing that text too.
Profile profile(std::string command, std::vector<std::string> args = {}, std::map<std::string, std::string> env = {},
                std::optional<std::string> cwd = std::nullopt) {
    Profile p;
    p.id = "p";
    p.name = "p";
    p.command = std::move(command);
    p.args = std::move(args);
    p.env = std::move(env);
    p.cwd = std::move(cwd);
    return p;
}

TEST(Launch, TheExecutableIsFoundAlongTheChildsPath) {
    const auto m = machine({"/usr/bin/sh", "/opt/tools/tool", "/usr/bin/tool"}, {});
    struct Case {
        const char* name;
        Profile profile;
        // program is the command after expansion, and executable is the file found for it. %TOOL%
        // becomes tool through the host's variable, and then /opt/tools wins over /usr/bin because
        // it comes first in the profile's PATH, although both hold the file.
        std::string program, executable;
    } cases[] = {
        {"a name along the host's PATH", profile("sh"), "sh", "/usr/bin/sh"},
        {"an absolute path as it is", profile("/usr/bin/sh"), "/usr/bin/sh", "/usr/bin/sh"},
        {"the profile's PATH comes first", profile("%TOOL%", {}, {{"PATH", "/opt/tools:/usr/bin"}}), "tool",
         "/opt/tools/tool"},
        {"only the child's PATH is searched", profile("tool", {}, {{"PATH", "/opt/tools"}}), "tool",
         "/opt/tools/tool"},
    };
    for (const auto& c : cases) {
        auto launch = plan_launch(c.profile, std::nullopt, m);
        // Has to stop the test on failure, since the next lines read the launch through the
        // result.
        ASSERT_TRUE(launch.ok()) << c.name;
        EXPECT_EQ(launch->program, c.program) << c.name;
        EXPECT_EQ(launch->executable, c.executable) << c.name;
    }
}

TEST(Launch, AProgramNotOnTheChildsPathIsNotFoundAndLogged) {
    const auto m = machine({"/opt/tools/tool", "/usr/bin/sh"}, {});
    // A profile's PATH replaces the host's instead of extending it, so sh is not found although
    // /usr/bin/sh exists. The message carries the command after expansion, where an unset %UNSET%
    // is still visible.
    struct Case {
        Profile profile;
        std::string text;
    } cases[] = {
        {profile("tool"), "tool"},                            // on no PATH entry of the child
        {profile("sh", {}, {{"PATH", "/opt/tools"}}), "sh"},  // only on the host's own PATH
        {profile("%UNSET%/sh"), "%UNSET%/sh"},                // unset names stay as written
        {profile("/opt/tools"), "/opt/tools"},                // not a file
    };
    for (const auto& c : cases) {
        // Created before the call and anew for each case, so the warning checked below comes from
        // this launch and not from an earlier one.
        tevra::testing::CapturedLog log;
        auto launch = plan_launch(c.profile, std::nullopt, m);
        ASSERT_FALSE(launch.ok()) << c.text;
        EXPECT_EQ(launch.error().message(), "executável não encontrado: " + c.text);
        EXPECT_TRUE(
            log.contains({log::kPtyTarget, spdlog::level::warn, "perfil p: executável não encontrado: " + c.text}));
    }
}

TEST(Launch, ArgumentsAndProfileVariablesAreExpandedAgainstTheHost) {
    const auto m = machine({"/usr/bin/sh"}, {});
    // HOME is given another value by the profile to show which one is used: the argument and W
    // both get the host's /home/u, while the child itself sees /elsewhere.
    auto launch = plan_launch(profile("sh", {"-c", "%HOME%/x", "%NONE%"}, {{"HOME", "/elsewhere"}, {"W", "%HOME%"}}),
                              std::nullopt, m);
    ASSERT_TRUE(launch.ok());
    EXPECT_EQ(launch->args, (std::vector<std::string>{"-c", "/home/u/x", "%NONE%"}));
    EXPECT_EQ(launch->environment.get("W"), "/home/u");
    EXPECT_EQ(launch->environment.get("HOME"), "/elsewhere");
    EXPECT_EQ(launch->environment.get("TERM"), "xterm-256color");
}

TEST(Launch, StartingFolder) {
    const auto m = machine({"/usr/bin/sh"}, {"/home/u", "/srv", "/work", "/other-home"});
    // The order is the requested folder, the profile's folder, then the user folder from the
    // child's environment, each taken only if it exists. With HOME set to the missing /gone-too
    // nothing is left, and the launch still succeeds with no folder.
    struct Case {
        const char* name;
        std::optional<std::string> requested, profile_cwd;
        std::map<std::string, std::string> env;
        std::optional<std::string> cwd;
    } cases[] = {
        {"the requested folder", "/work", "/srv", {}, "/work"},
        {"a missing request falls back to the profile's", "/gone", "/srv", {}, "/srv"},
        {"the profile's folder", std::nullopt, "/srv", {}, "/srv"},
        {"\"~\" is the user folder", std::nullopt, "~", {}, "/home/u"},
        {"a missing folder gives the child's user folder", std::nullopt, "/gone", {}, "/home/u"},
        {"the child's user folder is the profile's", std::nullopt, "/gone", {{"HOME", "/other-home"}}, "/other-home"},
        {"no folder at all", std::nullopt, "/gone", {{"HOME", "/gone-too"}}, std::nullopt},
    };
    for (const auto& c : cases) {
        tevra::testing::CapturedLog log;
        auto launch = plan_launch(profile("sh", {}, c.env, c.profile_cwd), c.requested, m);
        ASSERT_TRUE(launch.ok()) << c.name;
        EXPECT_EQ(launch->cwd, c.cwd) << c.name;
    }
}

}  // namespace
}  // namespace tevra::shells
