// The last session as the host keeps it for the session file: the page's record of its tabs
// (order, profiles, titles, the active tab) joined with each tab's newest scroll-back and
// the folder its shell was in then, which the page hands over as they change (the page
// knows the folder a shell announces). Every save composes the document and hands it to
// the writer, which writes it later on its own thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/page_tabs.h"
#include "app/saved_session.h"
#include "app/session_writer.h"

namespace tevra::app {

// What the page last handed over of one session.
struct SessionState {
    std::string scrollback;
    std::optional<std::string> cwd;  // the folder its shell is in; none: unknown
};

// The saved form of the listed tabs: a title only when the user gave it, the scroll-back
// known for each session (none: empty), and the folder its shell was last known in (none
// known: the folder the tab was opened in).
SavedSession saved_session_of(const PageTabsListing& listing, const std::map<std::string, SessionState>& states);

class SessionKeeper {
public:
    explicit SessionKeeper(std::shared_ptr<SessionWriter> writer) : writer_(std::move(writer)) {}

    // The newest states of some sessions, then the session of the listed tabs to the
    // writer; states of sessions no longer listed are forgotten.
    void save(const PageTabsListing& listing, std::vector<std::pair<std::string, SessionState>> states);

private:
    std::shared_ptr<SessionWriter> writer_;
    std::mutex mutex_;
    std::map<std::string, SessionState> states_;
};

}  // namespace tevra::app
