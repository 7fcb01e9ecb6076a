// The shell integration at start; see shell_integration_start.h.
#include "app/shell_integration_start.h"

#include <system_error>

#include "platform/files.h"
#include "platform/single_instance.h"
#include "shells/conventions.h"
#include "shells/integration_folder.h"
#include "support/log.h"

namespace tevra::app {

bool shell_integration_on(const commands::Settings& settings) {
    const auto& general = settings.general.extra;
    const auto it = general.find("shellIntegration");
    return it == general.end() || !it->is_boolean() || it->get<bool>();
}

void start_shell_integration(pty::PtyManager& sessions, std::shared_ptr<commands::SettingsState> settings) {
#ifdef _WIN32
    // The scripts are for POSIX shells: the Windows host starts its shells as they are.
    (void)sessions;
    (void)settings;
#else
    std::error_code ec;
    auto temp = std::filesystem::temp_directory_path(ec);
    // The same private place as the single-instance socket's.
    auto runtime = platform::instance_dir(shells::host_env()("XDG_RUNTIME_DIR"), ec ? "/tmp" : temp);
    auto folder = runtime ? shells::write_integration_folder(*runtime) : Result<std::filesystem::path>(runtime.error());
    if (!folder) {
        log::get(log::kLibTarget)->warn("integração com o shell desativada: {}", folder.error().message());
        return;
    }
    sessions.use_shell_integration(
        [settings = std::move(settings), path = platform::files::path_to_utf8(*folder)]() -> std::optional<std::string> {
            if (!shell_integration_on(settings->settings())) return std::nullopt;
            return path;
        });
#endif
}

}  // namespace tevra::app
