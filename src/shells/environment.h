// The environment a new shell receives, built afresh for every session in layers:
// the base environment (the host's own, plus the registry's system and user variables
// under Windows), then TERM and COLORTERM, then the profile's `env` pairs.
// The host's own environment is only read, never changed.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry.h"
#include "shells/conventions.h"

namespace tevra::shells {

inline constexpr std::string_view kSystemEnvironmentKey =
    "System\\CurrentControlSet\\Control\\Session Manager\\Environment";
inline constexpr std::string_view kUserEnvironmentKey = "Environment";

// Variables keyed by their comparison name (upper case under Windows conventions); each
// entry keeps the spelling it was last set with. Iteration is in key order, which is
// the order of the block handed to the child.
class EnvironmentMap {
public:
    explicit EnvironmentMap(const Conventions& conv = Conventions::native()) : conv_(conv) {}

    // Adds or replaces; the name keeps the spelling given here.
    void set(std::string_view name, std::string_view value);
    std::optional<std::string> get(std::string_view name) const;
    bool contains(std::string_view name) const { return get(name).has_value(); }
    std::size_t size() const { return entries_.size(); }

    // (name as last spelled, value) in key order.
    std::vector<std::pair<std::string, std::string>> entries() const;
    // "NAME=value" texts in key order, ready for exec/CreateProcess.
    std::vector<std::string> block() const;

private:
    Conventions conv_;
    std::map<std::string, std::pair<std::string, std::string>> entries_;
};

// Host environment, then (only when `registry` is given) the system variables without
// USERNAME, then the user variables with a user PATH appended to the existing PATH after
// a ";". REG_EXPAND_SZ values are expanded against `host`; unreadable keys and values
// and values of other types are skipped.
EnvironmentMap base_environment(const EnvPairs& host, const platform::Registry* registry, const Conventions& conv);

// The full environment of a child. `profile_env` is the profile's `env` as written: its
// values are expanded here against the host environment (do not expand them before).
// Applied in name order after TERM=xterm-256color and COLORTERM=truecolor; a pair may
// override any variable but cannot remove one.
EnvironmentMap child_environment(const std::map<std::string, std::string>& profile_env, const EnvPairs& host,
                                 const platform::Registry* registry, const Conventions& conv);
// The running system: the host environment read now, and the registry where there is one.
EnvironmentMap child_environment(const std::map<std::string, std::string>& profile_env);

}  // namespace tevra::shells
