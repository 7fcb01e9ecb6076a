// What every Registry answers, as one table run against the fake registry of the tests
// (on every system) and against the real registry (under Windows): values stored as raw
// UTF-16 come back with their type and units unchanged, names are found without regard
// to case, and missing keys and values are nothing.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/registry.h"

namespace tevra::testing {

struct RegistryContractValue {
    std::string name;
    platform::RegistryValueType type;
    std::u16string data;  // as stored, NULs included
};

inline const std::vector<RegistryContractValue>& registry_contract_values() {
    using T = platform::RegistryValueType;
    static const std::vector<RegistryContractValue> values = {
        {"Plain", T::String, std::u16string(u"C:\\A\0", 5)},
        {"Expand", T::ExpandString, std::u16string(u"%USERPROFILE%\\bin\0", 18)},
        {"Lines", T::MultiString, std::u16string(u"one\0two\0\0", 9)},
        {"Number", T::Other, std::u16string(u"\u0007\0", 2)},
        {"Caf\xC3\xA9", T::String, std::u16string(u"\u00e9t\u00e9 \U0001F600\0", 7)},
    };
    return values;
}

// Stores one value of the table under `key` of the current user's hive.
using RegistryWriter = std::function<void(const std::string& key, const RegistryContractValue& value)>;

inline void check_registry_contract(const platform::Registry& registry, const std::string& key,
                                    const RegistryWriter& write) {
    using platform::RegistryHive;
    for (const auto& v : registry_contract_values()) write(key, v);

    const auto values = registry.values(RegistryHive::CurrentUser, key);
    ASSERT_TRUE(values);
    EXPECT_EQ(values->size(), registry_contract_values().size());
    // Enumeration order is the registry's own (Windows keeps insertion order, Wine sorts).
    for (const auto& expected : registry_contract_values()) {
        const auto it = std::find_if(values->begin(), values->end(),
                                     [&](const platform::RegistryValue& v) { return v.name == expected.name; });
        ASSERT_NE(it, values->end()) << expected.name;
        EXPECT_EQ(it->type, expected.type) << expected.name;
        EXPECT_EQ(it->data, expected.data) << expected.name;

        std::string other_case = expected.name;
        for (char& c : other_case) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        const auto one = registry.value(RegistryHive::CurrentUser, key, other_case);
        ASSERT_TRUE(one) << other_case;
        EXPECT_EQ(one->type, expected.type) << other_case;
        EXPECT_EQ(one->data, expected.data) << other_case;
    }
    EXPECT_FALSE(registry.value(RegistryHive::CurrentUser, key, "Missing"));
    EXPECT_FALSE(registry.value(RegistryHive::CurrentUser, key + "\\Nope", "Plain"));
    EXPECT_FALSE(registry.values(RegistryHive::CurrentUser, key + "\\Nope"));
}

}  // namespace tevra::testing
