// Shell integration's rules: which starts take it (the program and what its arguments
// already decide) and what it adds to a start.
#include "shells/shell_integration.h"

#include <gtest/gtest.h>


namespace tevra::shells {
namespace {

using Args = std::vector<std::string>;
// Checks two steps by table, without running a shell. integrated_shell looks at the program and
// its arguments and names the shell to integrate, or gives nullopt. add_shell_integration then
// edits a Launch in place, through its arguments for bash and through its environment for zsh and
// fish. The second table also holds a start that the first step would refuse, which must come out
// unchanged.
constexpr auto kBash = IntegratedShell::Bash;
constexpr auto kZsh = IntegratedShell::Zsh;
constexpr auto kFish = IntegratedShell::Fish;

TEST(ShellIntegration, WhichStartsTakeIt) {
    struct Case {
        const char* name;
        // Only the last part of the path counts, and it must match exactly: "/usr/bin/bash" is
        // taken, while "rbash", "bash.exe" and "/opt/bash/tool" are not.
        std::string program;
        // An option's value must not be mistaken for a script: in "-o vi" the word vi belongs to
        // -o, but in "-i -o vi script.sh" the last word is a script and rules the start out. The
        // same option can differ between shells: -l excludes bash, which then skips its rc file,
        // but not zsh.
        Args args;
        std::optional<IntegratedShell> expected;
    } cases[] = {
        {"bash by name", "bash", {}, kBash},
        {"bash by path, interactive", "/usr/bin/bash", {"-i"}, kBash},
        {"bash with a shell option and its value", "bash", {"-o", "vi", "-O", "extglob"}, kBash},
        {"zsh", "/bin/zsh", {}, kZsh},
        {"a login zsh still reads .zshrc", "zsh", {"-l"}, kZsh},
        {"zsh with an option's value", "zsh", {"-o", "vi"}, kZsh},
        {"fish", "/usr/bin/fish", {}, kFish},
        {"a login fish", "fish", {"--login"}, kFish},
        {"fish with an init command", "fish", {"--init-command", "set x 1"}, kFish},
        {"fish with an init command, one argument", "fish", {"--init-command=set x 1", "-C", "true"}, kFish},

        {"another shell", "/bin/sh", {}, std::nullopt},
        {"dash", "dash", {}, std::nullopt},
        {"a name that only contains bash", "rbash", {}, std::nullopt},
        {"a Windows launcher", "bash.exe", {}, std::nullopt},
        {"a folder named like a shell", "/opt/bash/tool", {}, std::nullopt},

        {"bash -c", "bash", {"-c", "ls"}, std::nullopt},
        {"bash with -c in a cluster", "bash", {"-ic", "ls"}, std::nullopt},
        {"bash with its own rc file", "bash", {"--rcfile", "/x"}, std::nullopt},
        {"bash with an init file", "bash", {"--init-file", "/x"}, std::nullopt},
        {"bash without rc files", "bash", {"--norc"}, std::nullopt},
        {"bash without profile files", "bash", {"--noprofile"}, std::nullopt},
        {"a login bash reads no rc file", "bash", {"-l"}, std::nullopt},
        {"a login bash, long", "bash", {"--login"}, std::nullopt},
        {"bash in POSIX mode", "bash", {"--posix"}, std::nullopt},
        {"a restricted bash", "bash", {"-r"}, std::nullopt},
        {"bash reading standard input", "bash", {"-s"}, std::nullopt},
        {"bash with a script", "bash", {"script.sh"}, std::nullopt},
        {"bash with a script after options", "bash", {"-i", "-o", "vi", "script.sh"}, std::nullopt},
        {"bash after --", "bash", {"--", "x"}, std::nullopt},
        {"zsh -c", "zsh", {"-c", "ls"}, std::nullopt},
        {"zsh without rc files", "zsh", {"-f"}, std::nullopt},
        {"zsh without rc files, long", "zsh", {"--no-rcs"}, std::nullopt},
        {"zsh with a script", "zsh", {"run.zsh"}, std::nullopt},
        {"fish -c", "fish", {"-c", "ls"}, std::nullopt},
        {"fish --command", "fish", {"--command=ls"}, std::nullopt},
        {"fish without configuration", "fish", {"--no-config"}, std::nullopt},
        {"fish without configuration, short", "fish", {"-N"}, std::nullopt},
        {"fish checking syntax only", "fish", {"-n", "x.fish"}, std::nullopt},
        {"fish with a script", "fish", {"x.fish"}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(integrated_shell(c.program, c.args), c.expected) << c.name;
}

// Builds the start for the table below; env is what the user already had set before the
// integration is added.
Launch launch_of(std::string program, Args args, std::vector<std::pair<std::string, std::string>> env = {}) {
    Launch l;
    l.program = std::move(program);
    // Reads l.program because the parameter program has just been moved from.
    l.executable = "/usr/bin/" + l.program;
    l.args = std::move(args);
    for (const auto& [k, v] : env) l.environment.set(k, v);
    return l;
}

TEST(ShellIntegration, WhatItAddsToAStart) {
    const std::string dir = "/run/user/1/tevra-terminal-shell-integration";
    struct Case {
        const char* name;
        Launch launch;
        // The complete argument list expected afterwards. For bash, --rcfile must stand before
        // "-i", since bash accepts its long options only ahead of the single-letter ones.
        Args args;
        // An empty value means the variable must not be set at all. So without a ZDOTDIR of the
        // user's, TEVRA_USER_ZDOTDIR stays absent, which tells "was unset" apart from any saved
        // value. For fish, a user's "/opt/share" becomes the host's folder, a colon and
        // "/opt/share"; with no list set, the standard default is written out, because setting the
        // variable replaces that default.
        std::vector<std::pair<std::string, std::optional<std::string>>> env;
    } cases[] = {
        {"bash reads the host's rc file, before its own options",
         launch_of("bash", {"-i"}),
         {"--rcfile", dir + "/bash/bashrc", "-i"},
         {}},
        {"zsh reads the host's folder", launch_of("zsh", {}), {}, {{"ZDOTDIR", dir + "/zsh"}, {"TEVRA_USER_ZDOTDIR", {}}}},
        {"zsh keeps the user's own folder to go back to",
         launch_of("zsh", {}, {{"ZDOTDIR", "/home/u/.zsh"}}),
         {},
         {{"ZDOTDIR", dir + "/zsh"}, {"TEVRA_USER_ZDOTDIR", "/home/u/.zsh"}}},
        {"fish puts the host's folder before the default list",
         launch_of("fish", {}),
         {},
         {{"XDG_DATA_DIRS", dir + "/fish:/usr/local/share:/usr/share"}, {"TEVRA_USER_XDG_DATA_DIRS", {}}}},
        {"fish puts it before the user's list",
         launch_of("fish", {}, {{"XDG_DATA_DIRS", "/opt/share"}}),
         {},
         {{"XDG_DATA_DIRS", dir + "/fish:/opt/share"}, {"TEVRA_USER_XDG_DATA_DIRS", "/opt/share"}}},
        {"a start that does not take it is left alone",
         launch_of("bash", {"-c", "ls"}, {{"ZDOTDIR", "/z"}}),
         {"-c", "ls"},
         {{"ZDOTDIR", "/z"}, {"XDG_DATA_DIRS", {}}}},
    };
    // The reference is not const because the call changes the case's own launch, which is then
    // compared.
    for (auto& c : cases) {
        add_shell_integration(c.launch, dir);
        EXPECT_EQ(c.launch.args, c.args) << c.name;
        // Only the variables listed in a case are compared; others in the environment are not
        // looked at.
        for (const auto& [name, value] : c.env) EXPECT_EQ(c.launch.environment.get(name), value) << c.name << ": " << name;
    }
}

}  // namespace
}  // namespace tevra::shells
