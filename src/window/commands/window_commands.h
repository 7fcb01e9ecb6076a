// The commands the window layer answers itself, without the host's command bridge: the
// window operations ("window:…"), the file dialog ("dialog:open"), the opener
// ("opener:open_url"), the clipboard ("clipboard:…") and the page's log call ("log"). Arguments are read and rejected
// with the bridge's argument reader, so the rejection texts are the bridge's own.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/embedding.h"
#include "bridge/args.h"
#include "bridge/command_table.h"
#include "bridge/dispatcher.h"
#include "window/commands/window_operations.h"

namespace tevra::window {

class WindowCommands {
public:
    // window must outlive the table; opener may be null (then opening fails with a
    // configuration error).
    WindowCommands(WindowOperations& window, app::SystemOpener* opener);

    // True for the names this table answers, known or not: an unknown "window:…" name is
    // "not found" here rather than passed on to the host.
    static bool serves(std::string_view cmd);

    // Reads the arguments and runs the command on the calling (main) thread. reply is
    // called exactly once: at once, or when the user has answered a file dialog.
    void dispatch(const std::string& cmd, bridge::Json args, bridge::Reply reply);

    // The command names, for tests.
    std::vector<std::string> command_names() const;

private:
    // Runs the command and answers through the reply, at once or later.
    using Job = std::function<void(bridge::Reply)>;
    // Reads the arguments, recording a rejection in the reader, and gives the job.
    using Read = std::function<Job(bridge::ArgReader&)>;

    bridge::CommandTable<Read> table_;
};

}  // namespace tevra::window
