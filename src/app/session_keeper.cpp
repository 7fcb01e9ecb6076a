// SessionKeeper.
#include "app/session_keeper.h"

namespace tevra::app {

SavedSession saved_session_of(const PageTabsListing& listing, const std::map<std::string, std::string>& scrollbacks) {
    SavedSession session;
    for (const auto& tab : listing.tabs) {
        auto scrollback = scrollbacks.find(tab.session_id);
        if (listing.active && *listing.active == tab.session_id) session.active = session.tabs.size();
        session.tabs.push_back({tab.profile_id, tab.cwd, tab.title_locked ? tab.title : std::nullopt,
                                scrollback == scrollbacks.end() ? std::string() : scrollback->second});
    }
    return session;
}

void SessionKeeper::save(const PageTabsListing& listing, std::vector<std::pair<std::string, std::string>> scrollbacks) {
    std::string text;
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, scrollback] : scrollbacks) scrollbacks_[id] = std::move(scrollback);
        std::map<std::string, std::string> listed;
        for (const auto& tab : listing.tabs) {
            auto it = scrollbacks_.find(tab.session_id);
            if (it != scrollbacks_.end()) listed.insert(std::move(*it));
        }
        scrollbacks_ = std::move(listed);
        text = session_text(saved_session_of(listing, scrollbacks_));
    }
    writer_->update(std::move(text));
}

}  // namespace tevra::app
