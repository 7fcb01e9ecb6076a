// The rules of shell integration; see shell_integration.h. The scripts' texts are
// compiled in from src/shells/scripts/ (cmake/ShellScripts.cmake).
#include "shells/shell_integration.h"

#include <set>

#include "shells/integration_scripts.h"

namespace tevra::shells {

namespace {

// What one shell's arguments may hold for it to take the integration.
struct ArgumentRules {
    std::set<std::string_view> refusing_long;  // long options that leave the start alone
    std::string_view refusing_short;           // option letters that do so, alone or in a cluster
    std::set<std::string_view> valued_long;    // long options whose value is the next argument
    std::string_view valued_short;             // option letters whose value is the next argument
};

const ArgumentRules& rules_of(IntegratedShell shell) {
    static const ArgumentRules bash{
        {"--rcfile", "--init-file", "--norc", "--noprofile", "--login", "--posix", "--restricted", "--help",
         "--version", "--dump-strings", "--dump-po-strings"},
        "cslrD",
        {},
        "oO",
    };
    static const ArgumentRules zsh{
        {"--no-rcs", "--norcs", "--no-globalrcs", "--noglobalrcs", "--help", "--version", "--shinstdin"},
        "cfsdn",
        {},
        "oO",
    };
    static const ArgumentRules fish{
        {"--command", "--no-config", "--no-execute", "--help", "--version", "--profile", "--profile-startup",
         "--debug-output"},
        "cNnvhpo",
        {"--init-command", "--debug", "--features"},
        "Cdf",
    };
    switch (shell) {
        case IntegratedShell::Bash: return bash;
        case IntegratedShell::Zsh: return zsh;
        case IntegratedShell::Fish: return fish;
    }
    return bash;
}

std::optional<IntegratedShell> shell_named(std::string_view program) {
    const auto slash = program.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? program : program.substr(slash + 1);
    if (name == "bash") return IntegratedShell::Bash;
    if (name == "zsh") return IntegratedShell::Zsh;
    if (name == "fish") return IntegratedShell::Fish;
    return std::nullopt;
}

// Whether `args` leave the shell interactive and reading its usual rc files.
bool arguments_allow(const ArgumentRules& rules, const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-" || arg == "--") return false;  // what follows is a script and its arguments
        if (arg.starts_with("--")) {
            const auto name = arg.substr(0, arg.find('='));
            if (rules.refusing_long.count(name)) return false;
            if (rules.valued_long.count(name) && name.size() == arg.size()) ++i;
            continue;
        }
        if (arg.size() > 1 && (arg[0] == '-' || arg[0] == '+')) {
            for (std::size_t k = 1; k < arg.size(); ++k) {
                if (rules.refusing_short.find(arg[k]) != std::string_view::npos) return false;
                if (rules.valued_short.find(arg[k]) != std::string_view::npos) {
                    if (k + 1 == arg.size()) ++i;  // the value is the next argument
                    break;                          // or the rest of this one
                }
            }
            continue;
        }
        return false;  // a script
    }
    return true;
}

}  // namespace

std::optional<IntegratedShell> integrated_shell(std::string_view program, const std::vector<std::string>& args) {
    const auto shell = shell_named(program);
    if (!shell || !arguments_allow(rules_of(*shell), args)) return std::nullopt;
    return shell;
}

const std::vector<IntegrationScript>& integration_scripts() {
    static const std::vector<IntegrationScript> scripts{
        {"bash/bashrc", kBashrcScript},
        {"zsh/.zshenv", kZshenvScript},
        {"zsh/.zprofile", kZprofileScript},
        {"zsh/.zshrc", kZshrcScript},
        {"fish/fish/vendor_conf.d/tevra-terminal.fish", kFishScript},
    };
    return scripts;
}

void add_shell_integration(Launch& launch, const std::string& folder) {
    const auto shell = integrated_shell(launch.program, launch.args);
    if (!shell) return;
    auto& env = launch.environment;
    switch (*shell) {
        case IntegratedShell::Bash:
            // Long options go before the letters: bash reads them only there.
            launch.args.insert(launch.args.begin(), {"--rcfile", folder + "/bash/bashrc"});
            break;
        case IntegratedShell::Zsh:
            if (auto own = env.get("ZDOTDIR")) env.set("TEVRA_USER_ZDOTDIR", *own);
            env.set("ZDOTDIR", folder + "/zsh");
            break;
        case IntegratedShell::Fish: {
            const auto own = env.get("XDG_DATA_DIRS");
            if (own) env.set("TEVRA_USER_XDG_DATA_DIRS", *own);
            // fish reads <entry>/fish/vendor_conf.d of each entry. Unset, the list means
            // its default, which must stay behind the host's entry.
            const std::string rest = own && !own->empty() ? *own : "/usr/local/share:/usr/share";
            env.set("XDG_DATA_DIRS", folder + "/fish:" + rest);
            break;
        }
    }
}

}  // namespace tevra::shells
