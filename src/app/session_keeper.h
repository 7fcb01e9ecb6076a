// The last session as the host keeps it for the session file: the page's record of its tabs
// (order, profiles, folders, titles, the active tab) joined with each tab's newest
// scroll-back, which the page hands over as it changes. Every save composes the document
// and hands it to the writer, which writes it later on its own thread.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/page_tabs.h"
#include "app/saved_session.h"
#include "app/session_writer.h"

namespace tevra::app {

// The saved form of the listed tabs: a title only when the user gave it, the scroll-back
// known for each session (none: empty).
SavedSession saved_session_of(const PageTabsListing& listing, const std::map<std::string, std::string>& scrollbacks);

class SessionKeeper {
public:
    explicit SessionKeeper(std::shared_ptr<SessionWriter> writer) : writer_(std::move(writer)) {}

    // The newest scroll-backs of some sessions, then the session of the listed tabs to the
    // writer; scroll-backs of sessions no longer listed are forgotten.
    void save(const PageTabsListing& listing, std::vector<std::pair<std::string, std::string>> scrollbacks);

private:
    std::shared_ptr<SessionWriter> writer_;
    std::mutex mutex_;
    std::map<std::string, std::string> scrollbacks_;
};

}  // namespace tevra::app
