// Second-launch hand-off.
#include "app/handoff.h"

#include "app/folder_option.h"
#include "support/log.h"

namespace tevra::app {

// Backslashes and quotes are escaped so the value's end stays clear in the log: a"b is written as
// Some("a\"b").
std::string describe_folder(const std::optional<std::string>& folder) {
    if (!folder) return "None";
    std::string out = "Some(\"";
    for (char c : *folder) {
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
    out += "\")";
    return out;
}

void run_handoff(const std::vector<std::string>& argv, const std::string& cwd, bridge::EventSink& events,
                 MainWindowControl* window, const shells::Conventions& conv) {
    // A relative folder is resolved against the cwd passed in.
    auto folder = folder_option(argv, cwd, conv);
    log::get(log::kLibTarget)->info("segunda instância: abrindo aba (pasta: {})", describe_folder(folder));
    bridge::Json payload = bridge::Json::object();
    // The cwd key is present even without a folder, as null, so listeners see one payload shape.
    payload["cwd"] = folder ? bridge::Json(*folder) : bridge::Json(nullptr);
    events.emit("open-tab", payload);
    if (window) window->restore_and_focus();
}

}  // namespace tevra::app
