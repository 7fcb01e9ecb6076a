// The second-launch hand-off as the running instance performs it: find the folder, the
// command and the title of the later launch, log the folder, send "open-tab" to the page,
// bring the window forward.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/embedding.h"
#include "app/folder_option.h"
#include "shells/conventions.h"

namespace tevra::app {

// "None", or Some("…") with every backslash and double quote escaped by a backslash.
std::string describe_folder(const std::optional<std::string>& folder);

// The "open-tab" payload: {"cwd": folder or null}, plus "command" (the program and its
// arguments) and "title" only when the launch gives them, so a plain launch's payload is
// the one member.
bridge::Json open_tab_payload(const std::optional<std::string>& folder, const std::vector<std::string>& command,
                              const std::optional<std::string>& title);

// Runs on the main loop. `window` may be null. `rule` says where the tab opens when the
// launch names no folder.
void run_handoff(const std::vector<std::string>& argv, const std::string& cwd, bridge::EventSink& events,
                 MainWindowControl* window, const shells::Conventions& conv = shells::Conventions::native(),
                 const TabFolderRule& rule = {});

}  // namespace tevra::app
