// The profile list rules; see profile_list.h.
#include "shells/profile_list.h"

#include <algorithm>
#include <set>

#include "support/utf8.h"

namespace tevra::shells {

namespace {

// Empty, or only Unicode white space (an ideographic space counts too).
bool is_blank(const std::string& s) {
    const std::u32string cps = utf8::to_u32(s);
    return std::all_of(cps.begin(), cps.end(), utf8::is_space);
}

}  // namespace

void repair_blank_ids(std::vector<Profile>& profiles) {
    for (Profile& p : profiles) {
        if (is_blank(p.id)) p.id = "perfil";
    }
}

void make_ids_unique(std::vector<Profile>& profiles) {
    std::set<std::string> taken;
    for (Profile& p : profiles) {
        if (taken.count(p.id) != 0) {
            // Suffixes always go on the id the profile came with, not on the last attempt.
            const std::string base = p.id;
            for (unsigned n = 2;; ++n) {
                std::string candidate = base + "-" + std::to_string(n);
                if (taken.count(candidate) == 0) {
                    p.id = std::move(candidate);
                    break;
                }
            }
        }
        taken.insert(p.id);
    }
}

void repair_default_profile(const std::vector<Profile>& profiles, std::string& default_profile) {
    const bool usable = std::any_of(profiles.begin(), profiles.end(), [&](const Profile& p) {
        return p.id == default_profile && !p.hidden;
    });
    if (usable) return;
    const auto first = std::find_if(profiles.begin(), profiles.end(), [](const Profile& p) { return !p.hidden; });
    if (first != profiles.end()) default_profile = first->id;
}

void apply_profile_list_rules(std::vector<Profile>& profiles, std::string& default_profile) {
    repair_blank_ids(profiles);
    make_ids_unique(profiles);
    repair_default_profile(profiles, default_profile);
}

}  // namespace tevra::shells
