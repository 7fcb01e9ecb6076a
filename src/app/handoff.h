// The second-launch hand-off as the running instance performs it: find the folder of
// the later launch, log it, send "open-tab" to the page, bring the window forward.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/embedding.h"
#include "shells/conventions.h"

namespace tevra::app {

// "None", or Some("…") with every backslash and double quote escaped by a backslash.
std::string describe_folder(const std::optional<std::string>& folder);

// Runs on the main loop. `window` may be null.
void run_handoff(const std::vector<std::string>& argv, const std::string& cwd, bridge::EventSink& events,
                 MainWindowControl* window, const shells::Conventions& conv = shells::Conventions::native());

}  // namespace tevra::app
