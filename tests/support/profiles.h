// Shell profiles for tests.
#pragma once

#include <string>

#include "shells/profile.h"

namespace tevra::testing {

// A custom profile with the given id (name = id) and command.
inline shells::Profile make_profile(const std::string& id, const std::string& command = "sh", bool hidden = false,
                                    shells::ProfileSource source = shells::ProfileSource::Custom) {
    shells::Profile p;
    p.id = id;
    p.name = id;
    p.command = command;
    p.hidden = hidden;
    p.source = source;
    return p;
}

}  // namespace tevra::testing
