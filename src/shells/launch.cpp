// The launch policy; see launch.h.
#include "shells/launch.h"

#include "shells/shell_integration.h"
#include "support/log.h"

namespace tevra::shells {

// Plans a start in steps that feed each other: program and arguments, the child's environment, the
// file found along that environment's PATH, the integration, then the folder. this_machine
// supplies the running system as the view that plan_launch works from.
LaunchMachine this_machine() {
    const auto& conv = Conventions::native();
    return {host_environment(), platform::system_registry(), conv, real_file_test(conv), real_folder_test()};
}

Result<Launch> plan_launch(const Profile& profile, const std::optional<std::string>& requested_cwd,
                           const LaunchMachine& machine, const std::vector<std::string>& command,
                           const std::optional<std::string>& integration_folder) {
    const auto& conv = machine.conv;
    // Expansion sees only the host's variables, so a name set in the profile's env does not change
    // %NAME% in its command or arguments.
    const EnvLookup host = env_from(machine.host_environment, conv);

    Launch launch;
    if (command.empty()) {
        launch.program = expand_env_vars(profile.command, host);
        for (const auto& arg : profile.args) launch.args.push_back(expand_env_vars(arg, host));
    } else {
        launch.program = command.front();
        launch.args.assign(command.begin() + 1, command.end());
    }
    launch.environment = child_environment(profile.env, machine.host_environment, machine.registry, conv);

    // The child's own PATH decides, as it would for the child itself.
    const auto search_path = launch.environment.get("PATH").value_or("");
    auto executable = find_executable(launch.program, search_path, conv, machine.is_file);
    if (!executable) {
        log::get(log::kPtyTarget)->warn("perfil {}: executável não encontrado: {}", profile.id, launch.program);
        return HostError::executable_not_found(launch.program);
    }
    launch.executable = std::move(*executable);
    // Needs program and args settled: for bash, {"-i"} becomes {"--rcfile", folder +
    // "/bash/bashrc", "-i"}.
    if (integration_folder) add_shell_integration(launch, *integration_folder);

    const auto start_dir = resolve_cwd(requested_cwd, profile.cwd, host, conv, machine.is_folder);
    // resolve_cwd does not check its result, so a profile folder that is gone falls back here to
    // the child's home variable, and failing that cwd stays empty.
    if (start_dir && machine.is_folder(*start_dir)) {
        launch.cwd = start_dir;
    } else if (auto home = launch.environment.get(conv.home_variable); home && machine.is_folder(*home)) {
        launch.cwd = home;
    }
    return launch;
}

}  // namespace tevra::shells
