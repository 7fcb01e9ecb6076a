// PageTabs.
#include "app/page_tabs.h"

#include <algorithm>
#include <set>
#include <utility>

namespace tevra::app {

void PageTabs::spawned(const std::string& session_id, const std::string& profile_id,
                       const std::optional<std::string>& cwd, const std::vector<std::string>& command) {
    std::lock_guard lock(mutex_);
    entries_.push_back({PageTab{session_id, profile_id, cwd, std::nullopt, false, command}, false});
}

void PageTabs::record(std::vector<PageTab> tabs, std::optional<std::string> active) {
    std::lock_guard lock(mutex_);
    std::set<std::string> named;
    std::vector<Entry> next;
    for (auto& tab : tabs) {
        if (!named.insert(tab.session_id).second) continue;  // a session has one tab
        next.push_back({std::move(tab), true});
    }
    for (auto& entry : entries_) {
        if (!entry.named && !named.count(entry.tab.session_id)) next.push_back(std::move(entry));
    }
    entries_ = std::move(next);
    active_ = std::move(active);
}

PageTabsListing PageTabs::live(const std::vector<std::string>& running) {
    const std::set<std::string> alive(running.begin(), running.end());
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const Entry& e) { return !alive.count(e.tab.session_id); });
    PageTabsListing listing;
    for (const auto& entry : entries_) listing.tabs.push_back(entry.tab);
    if (active_ && std::any_of(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return e.tab.session_id == *active_; }))
        listing.active = active_;
    return listing;
}

}  // namespace tevra::app
