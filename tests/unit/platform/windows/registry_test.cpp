// The registry reader against the real registry: values written into a scratch key of
// the current user, and the machine's environment key.
#include "platform/registry.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

#include <gtest/gtest.h>

#include "platform/windows/wide.h"
#include "support/registry_contract.h"
#include "support/registry_scratch_key.h"

namespace tevra::platform {
namespace {

using Type = RegistryValueType;
using testing::RegistryScratchKey;
using testing::set_user_text;
using testing::set_user_value;

// Reads the registry in two ways: values the tests write under a scratch key of the current user,
// and a key that the machine already has. The scratch key is created first in a test and gives its
// path in two forms, wide for writing and UTF-8 for reading. In the contract test the shared
// checks decide which values exist, and a callback turns each into a native write.
TEST(SystemRegistry, NamesThatAreNotUtf8NameNothing) {
    RegistryScratchKey key;
    set_user_text(key.path(), L"Plain", REG_SZ, L"x");
    EXPECT_FALSE(system_registry()->value(RegistryHive::CurrentUser, key.utf8_path(), "Pl\xFF"));
    EXPECT_FALSE(system_registry()->values(RegistryHive::CurrentUser, key.utf8_path() + "\\\xFF"));
}

TEST(SystemRegistry, HoldsTheRegistryContract) {
    RegistryScratchKey key;
    testing::check_registry_contract(
        *system_registry(), key.utf8_path(), [](const std::string& path, const testing::RegistryContractValue& v) {
            // The three text types map to their native ones; whatever else the contract asks for
            // is written as REG_BINARY.
            const DWORD type = v.type == Type::String         ? REG_SZ
                               : v.type == Type::ExpandString ? REG_EXPAND_SZ
                               : v.type == Type::MultiString  ? REG_MULTI_SZ
                                                              : REG_BINARY;
            // The registry counts bytes while the data counts UTF-16 units, so 3 units are written
            // as 6 bytes. No terminator is added here: one must already be in the data.
            set_user_value(windows::to_wide(path).value(), windows::to_wide(v.name).value(), type, v.data.data(),
                           static_cast<DWORD>(v.data.size() * sizeof(char16_t)));
        });
}

TEST(SystemRegistry, TheMachineEnvironmentKeyHoldsTheSystemPath) {
    const auto values = system_registry()->values(
        RegistryHive::LocalMachine, "System\\CurrentControlSet\\Control\\Session Manager\\Environment");
    ASSERT_TRUE(values);
    bool has_path = false;
    for (const auto& v : *values) {
        std::string upper = v.name;
        // toupper is undefined for negative values, which a plain char can hold for bytes of
        // non-ASCII names, hence the cast to unsigned char.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Names are compared in upper case because the stored spelling may be "Path". A value of
        // type Other does not count.
        has_path = has_path || (upper == "PATH" && v.type != Type::Other);
    }
    EXPECT_TRUE(has_path);
}

}  // namespace
}  // namespace tevra::platform
