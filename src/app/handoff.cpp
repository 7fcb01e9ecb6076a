// Second-launch hand-off.
#include "app/handoff.h"

#include "app/command_line.h"
#include "app/folder_option.h"
#include "support/log.h"

namespace tevra::app {

// Turns a later launch's arguments into a new tab in the running instance. run_handoff resolves
// the folder and reads the command and title, logs the folder through describe_folder, emits the
// payload built by open_tab_payload, then raises the window if there is one. No state is kept
// between calls.
std::string describe_folder(const std::optional<std::string>& folder) {
    if (!folder) return "None";
    std::string out = "Some(\"";
    for (char c : *folder) {
        // The folder C:\a is logged as Some("C:\\a").
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
    out += "\")";
    return out;
}

bridge::Json open_tab_payload(const std::optional<std::string>& folder, const std::vector<std::string>& command,
                              const std::optional<std::string>& title) {
    bridge::Json payload = bridge::Json::object();
    payload["cwd"] = folder ? bridge::Json(*folder) : bridge::Json(nullptr);
    if (!command.empty()) payload["command"] = command;
    if (title) payload["title"] = *title;
    return payload;
}

void run_handoff(const std::vector<std::string>& argv, const std::string& cwd, bridge::EventSink& events,
                 MainWindowControl* window, const shells::Conventions& conv, const TabFolderRule& rule) {
    // `cwd` is the later launch's folder, not this process's: "-d src" launched from /srv on a
    // POSIX system opens /srv/src.
    auto folder = tab_folder(argv, cwd, rule, conv);
    // The launch was read before it was handed over: its arguments are valid.
    const auto line = parse_command_line(argv);
    log::get(log::kLibTarget)->info("segunda instância: abrindo aba (pasta: {})", describe_folder(folder));
    events.emit("open-tab", open_tab_payload(folder, line.command, line.title));
    if (window) window->restore_and_focus();
}

}  // namespace tevra::app
