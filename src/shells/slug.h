// The slug of a name: one character per character of the name (ASCII letters lowered,
// ASCII digits kept, everything else "-"); runs are not collapsed, nothing is trimmed.
#pragma once

#include <string>
#include <string_view>

namespace tevra::shells {

// `name` is read as UTF-8, so "Ubuntu-22.04" gives "ubuntu-22-04" and "Débian" gives
// "d-bian"; each byte that is not valid UTF-8 counts as one character.
std::string slug(std::string_view name);

}  // namespace tevra::shells
