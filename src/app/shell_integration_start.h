// The shell integration at start: its scripts are written into the runtime folder and the
// session table is given that folder for every start while the setting
// general.shellIntegration is on (absent: on). Where the folder cannot be written the
// shells start without integration and the reason is logged.
#pragma once

#include <memory>

#include "commands/settings_state.h"
#include "pty/manager.h"

namespace tevra::app {

// Whether the document's setting asks for shell integration (a boolean; default on).
bool shell_integration_on(const commands::Settings& settings);

void start_shell_integration(pty::PtyManager& sessions, std::shared_ptr<commands::SettingsState> settings);

}  // namespace tevra::app
