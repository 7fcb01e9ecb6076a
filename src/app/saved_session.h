// The saved session document: the tabs of the last window in order (profile, folder, the
// title the user gave, the scroll-back as the widget wrote it out) and the active tab, kept
// in a file of its own in the state folder so that a later start can rebuild them.
// Reading is lenient: a field of the wrong type takes its fall-back on its own and a tab
// that is not an object is dropped; only a document that is not one at all (not JSON, not
// an object, no list of tabs, too large) counts as damaged.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevra::app {

struct SavedTab {
    std::optional<std::string> profile_id;  // none: the default profile (also for one no longer known)
    std::optional<std::string> cwd;
    std::optional<std::string> title;  // only a title the user gave
    std::string scrollback;
    bool operator==(const SavedTab&) const = default;
};

struct SavedSession {
    std::vector<SavedTab> tabs;
    std::size_t active = 0;  // an index into tabs; 0 when there are none
    bool operator==(const SavedSession&) const = default;
};

struct SessionReading {
    SavedSession session;
    std::optional<std::string> damage;  // why the document could not be read; its session is empty
};

// The largest session file read; a larger one counts as damaged.
inline constexpr std::size_t kSessionFileLimit = 64u * 1024u * 1024u;

using KnownProfile = std::function<bool(const std::string& id)>;

std::string session_text(const SavedSession& session);
SessionReading read_session_text(std::string_view text, const KnownProfile& known);

// Reads the session file at `path`: a missing file is an empty session; a damaged or
// unreadable one is moved aside to "<path>.bak" (replacing an older one) and reported.
SessionReading load_session_file(const std::filesystem::path& path, const KnownProfile& known);

}  // namespace tevra::app
