// SessionKeeper.
#include "app/session_keeper.h"

namespace tevra::app {

SavedSession saved_session_of(const PageTabsListing& listing, const std::map<std::string, SessionState>& states) {
    SavedSession session;
    for (const auto& tab : listing.tabs) {
        auto state = states.find(tab.session_id);
        const bool known = state != states.end();
        if (listing.active && *listing.active == tab.session_id) session.active = session.tabs.size();
        session.tabs.push_back({tab.profile_id, known && state->second.cwd ? state->second.cwd : tab.cwd,
                                tab.title_locked ? tab.title : std::nullopt,
                                known ? state->second.scrollback : std::string()});
    }
    return session;
}

void SessionKeeper::save(const PageTabsListing& listing, std::vector<std::pair<std::string, SessionState>> states) {
    std::string text;
    {
        std::lock_guard lock(mutex_);
        for (auto& [id, state] : states) states_[id] = std::move(state);
        std::map<std::string, SessionState> listed;
        for (const auto& tab : listing.tabs) {
            auto it = states_.find(tab.session_id);
            if (it != states_.end()) listed.insert(std::move(*it));
        }
        states_ = std::move(listed);
        text = session_text(saved_session_of(listing, states_));
    }
    writer_->update(std::move(text));
}

}  // namespace tevra::app
