// The profile list rules: blank ids, unique ids, and the default profile repair.
#pragma once

#include <string>
#include <vector>

#include "shells/profile.h"

namespace tevra::shells {

// Applies the three rules in order to `profiles` and `default_profile`.
void apply_profile_list_rules(std::vector<Profile>& profiles, std::string& default_profile);

// Rule 1: an empty or all-white-space id becomes "perfil".
void repair_blank_ids(std::vector<Profile>& profiles);
// Rule 2: a taken id gets "-2", "-3", … appended to the id it came with.
void make_ids_unique(std::vector<Profile>& profiles);
// Rule 3: keep `default_profile` if it names a visible profile, else the first visible
// profile's id; unchanged when there is none.
void repair_default_profile(const std::vector<Profile>& profiles, std::string& default_profile);

}  // namespace tevra::shells
