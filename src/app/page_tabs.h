// The tabs the page shows, as the host keeps them for a page that comes back: when the
// page's process dies its shells run on, and the page loaded again rebuilds its tabs from
// this record and attaches each to its session. A session joins the record when
// pty_spawn answers it (with its profile, folder and command), so that a tab the page had no time
// to tell of is not lost; the page's own record (pty_record) then gives the order, the
// titles, whether each title is the user's, and the active tab. Ended sessions drop out
// when the record is next read.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tevra::app {

struct PageTab {
    std::string session_id;
    std::string profile_id;
    std::optional<std::string> cwd;
    std::optional<std::string> title;  // none until the page tells
    bool title_locked = false;         // the user named the tab
    std::vector<std::string> command;  // run in place of the profile's program; empty: the profile's
    bool operator==(const PageTab&) const = default;
};

struct PageTabsListing {
    std::vector<PageTab> tabs;
    std::optional<std::string> active;  // the active tab's session, when it is listed
    bool operator==(const PageTabsListing&) const = default;
};

class PageTabs {
public:
    // A session pty_spawn answered: it goes last, until the page's record places it.
    void spawned(const std::string& session_id, const std::string& profile_id, const std::optional<std::string>& cwd,
                 const std::vector<std::string>& command = {});

    // The page's tabs in their order, and the active one's session. Sessions the page has
    // not named yet keep their places after them.
    void record(std::vector<PageTab> tabs, std::optional<std::string> active);

    // The recorded tabs whose session is among `running`, in order; the others are
    // forgotten.
    PageTabsListing live(const std::vector<std::string>& running);

private:
    struct Entry {
        PageTab tab;
        bool named = false;  // the page's record named it
    };

    std::mutex mutex_;
    std::vector<Entry> entries_;
    std::optional<std::string> active_;
};

}  // namespace tevra::app
