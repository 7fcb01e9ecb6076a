// JSON form of a profile: writing in the member order `id`, `name`, `icon`, `command`,
// `args`, [`cwd`], `env`, `hidden`, `source`, and reading by the record's rules
// (required `id`, `name`, `command`; defaults; null only for `cwd`; unknown members
// dropped). The strict reading from text lives in the settings reader, which builds on
// profile_from_node.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "shells/profile.h"
#include "support/json_reader.h"
#include "support/result.h"

namespace tevra::shells {

std::string_view source_text(ProfileSource source);

nlohmann::ordered_json profile_to_json(const Profile& profile);

// Reads a profile from a parsed node. Errors are Config errors whose detail is the
// description (with " at line L column C" when the node carries positions).
Result<Profile> profile_from_node(const json_reader::Node& node);

}  // namespace tevra::shells
