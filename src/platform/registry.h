// The registry reader: the two hives and the value types the host cares about.
// Windows builds read the real registry; elsewhere there is none (tests use a fake).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tevra::platform {

enum class RegistryHive { LocalMachine, CurrentUser };

enum class RegistryValueType { String, ExpandString, MultiString, Other };  // REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, anything else

struct RegistryValue {
    std::string name;      // UTF-8
    RegistryValueType type = RegistryValueType::String;
    std::u16string data;   // the stored UTF-16 units as they are, NULs included
};

class Registry {
public:
    virtual ~Registry() = default;
    // Every readable value of a key, in enumeration order; nothing when the key cannot
    // be opened. Values that cannot be read are left out.
    virtual std::optional<std::vector<RegistryValue>> values(RegistryHive hive, std::string_view key) const = 0;
    // One value; nothing when the key or the value is missing or unreadable.
    virtual std::optional<RegistryValue> value(RegistryHive hive, std::string_view key,
                                               std::string_view name) const = 0;
};

// The running system's registry, or nothing where the system has none.
#ifdef _WIN32
const Registry* system_registry();
#else
inline const Registry* system_registry() { return nullptr; }
#endif

}  // namespace tevra::platform
