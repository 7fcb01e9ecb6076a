// What the embedding program (the desktop window, or the headless stdio host) provides
// to the host core: the main-loop executor, the event sink, the system opener and
// control over the main window.
#pragma once

#include <string>

#include "bridge/dispatcher.h"
#include "support/result.h"

namespace tevra::app {

// Opens a folder or an address with the system's default handler.
class SystemOpener {
public:
    virtual ~SystemOpener() = default;
    // On failure returns HostError::config(<the opener's own description of the failure>).
    virtual Status open(const std::string& path_or_uri) = 0;
};

// The one main window, as the second-launch hand-off needs it.
class MainWindowControl {
public:
    virtual ~MainWindowControl() = default;
    // Takes the window out of the minimized state and gives it the foreground with
    // keyboard focus. Does nothing when there is no window. Called on the main thread.
    virtual void restore_and_focus() = 0;
};

struct Embedding {
    bridge::Executor* main_loop = nullptr;      // required: runs main-thread commands and hand-offs
    bridge::EventSink* events = nullptr;        // required
    SystemOpener* opener = nullptr;             // required
    MainWindowControl* window = nullptr;        // optional (none in stdio mode)
};

}  // namespace tevra::app
