// bash, zsh and fish on real pseudo-terminals, started with and without the shell
// integration: the user's own rc files (prompt, alias, variable) work as before, and
// with the integration the prompt and command marks (OSC 133) and the folder (OSC 7)
// appear in the output, with each command's exit status.
#include <filesystem>

#include <gmock/gmock.h>

#include "../session_fixture.h"
#include "shells/integration_folder.h"
#include "shells/launch.h"
#include "support/scratch_folder.h"

namespace tevra::pty {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using tevra::testing::ScratchFolder;

// The user's own rc files in a home of the test's: a prompt, an alias, a variable.
struct Shell {
    const char* program;
    std::vector<std::pair<std::string, std::string>> rc_files;  // path under the home, content
};

const Shell kShells[] = {
    {"bash",
     {{".bashrc",
       "PS1='user-prompt> '\n"
       "alias greet='echo alias-works | tr a-z A-Z'\n"
       "export TEVRA_RC_VAR=rcvalue\n"}}},
    {"zsh",
     {{".zshenv", "export TEVRA_ENV_VAR=envvalue\n"},
      {".zshrc",
       "PROMPT='user-prompt> '\n"
       "alias greet='echo alias-works | tr a-z A-Z'\n"
       "export TEVRA_RC_VAR=rcvalue\n"}}},
    {"fish",
     {{".config/fish/config.fish",
       "function fish_prompt; echo -n 'user-prompt> '; end\n"
       "set -g fish_greeting\n"
       "alias greet 'echo alias-works | tr a-z A-Z'\n"
       "set -gx TEVRA_RC_VAR rcvalue\n"}}},
};

class ShellIntegrationTest : public SessionTest {
protected:
    // Starts `shell` in a home of its own, with or without the integration.
    Started start_shell(const Shell& shell, bool integrated) {
        for (const auto& [path, content] : shell.rc_files) home.file(path, false, content);
        auto scripts = shells::write_integration_folder(runtime.root());
        EXPECT_TRUE(scripts.ok());
        const std::string folder = scripts.ok() ? scripts->string() : "";
        manager.use_shell_integration([integrated, folder]() -> std::optional<std::string> {
            if (!integrated) return std::nullopt;
            return folder;
        });
        add_profile(shell.program, {},
                    {{"HOME", home.path()},
                     {"XDG_CONFIG_HOME", home.path(".config")},
                     {"XDG_DATA_HOME", home.path(".local/share")}},
                    shell.program);
        return start(shell.program, home.path());
    }

    bool has(const char* program) { return shells::find_executable(program, "/usr/bin:/bin", shells::Conventions::posix(),
                                                                  shells::real_file_test(shells::Conventions::posix()))
                                               .has_value(); }

    ScratchFolder home, runtime;
};

TEST_F(ShellIntegrationTest, TheUsersRcFilesWorkWithAndWithoutIt) {
    for (const auto& shell : kShells) {
        if (!has(shell.program)) {
            ADD_FAILURE() << shell.program << " is not installed (scripts/setup.sh installs it)";
            continue;
        }
        for (bool integrated : {false, true}) {
            SCOPED_TRACE(std::string(shell.program) + (integrated ? " with integration" : " without integration"));
            auto s = start_shell(shell, integrated);
            ASSERT_THAT(s.channel->wait_for_output("user-prompt> "), HasSubstr("user-prompt> "));
            // Each expected text is one the typed line's echo cannot hold.
            ASSERT_TRUE(manager.write(s.id, "greet; echo \"v-$TEVRA_RC_VAR-v\"\n").ok());
            EXPECT_THAT(s.channel->wait_for_output("v-rcvalue-v"), HasSubstr("ALIAS-WORKS"));
            if (std::string(shell.program) == "zsh") {
                // The user's own .zshenv ran, and ZDOTDIR is what the user had (unset).
                ASSERT_TRUE(manager.write(s.id, "echo \"e-$TEVRA_ENV_VAR-${ZDOTDIR-unset}-e\"\n").ok());
                EXPECT_THAT(s.channel->wait_for_output("e-envvalue-unset-e"), HasSubstr("e-envvalue-unset-e"));
            }
            if (std::string(shell.program) == "fish") {
                // The host's folder has left XDG_DATA_DIRS again (it was unset).
                ASSERT_TRUE(manager.write(s.id, "echo x-(set -q XDG_DATA_DIRS; and echo set; or echo unset)-x\n").ok());
                EXPECT_THAT(s.channel->wait_for_output("x-unset-x"), HasSubstr("x-unset-x"));
            }
            ASSERT_TRUE(manager.write(s.id, "false\n").ok());
            ASSERT_TRUE(manager.write(s.id, "exit\n").ok());
            s.channel->wait_exit();
            const auto out = s.channel->output();
            const std::string folder_mark = "\x1b]7;file://";
            if (integrated) {
                EXPECT_THAT(out, HasSubstr("\x1b]133;A\a"));
                EXPECT_THAT(out, HasSubstr("\x1b]133;B\a"));
                EXPECT_THAT(out, HasSubstr("\x1b]133;C\a"));
                EXPECT_THAT(out, HasSubstr("\x1b]133;D;0\a"));
                EXPECT_THAT(out, HasSubstr("\x1b]133;D;1\a"));  // `false`
                EXPECT_THAT(out, HasSubstr(folder_mark));
                EXPECT_THAT(out, HasSubstr(home.root().filename().string() + "\a"));
            } else {
                EXPECT_THAT(out, Not(HasSubstr("\x1b]133;")));
                EXPECT_THAT(out, Not(HasSubstr(folder_mark)));
            }
            manager.wait_idle();
        }
    }
}

}  // namespace
}  // namespace tevra::pty
