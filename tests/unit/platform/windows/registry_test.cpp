// The registry reader against the real registry: values written into a scratch key of
// the current user, and the machine's environment key.
#include "platform/registry.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

#include <gtest/gtest.h>

#include "support/registry_scratch_key.h"

namespace tevra::platform {
namespace {

using Type = RegistryValueType;
using testing::RegistryScratchKey;
using testing::set_user_text;
using testing::set_user_value;

TEST(SystemRegistry, EveryValueComesWithItsTypeAndTheStoredUnits) {
    RegistryScratchKey key;
    set_user_text(key.path(), L"Plain", REG_SZ, L"C:\\A");
    set_user_text(key.path(), L"Later", REG_EXPAND_SZ, L"%USERPROFILE%\\bin");
    const wchar_t multi[] = L"one\0two\0";  // the final NUL of the literal ends the list
    set_user_value(key.path(), L"Lines", REG_MULTI_SZ, multi, sizeof multi);
    const DWORD number = 7;
    set_user_value(key.path(), L"Number", REG_DWORD, &number, sizeof number);
    set_user_text(key.path(), L"Caf\u00e9", REG_SZ, L"\u00e9t\u00e9 \U0001F600");

    const auto values = system_registry()->values(RegistryHive::CurrentUser, key.utf8_path());
    ASSERT_TRUE(values);
    ASSERT_EQ(values->size(), 5u);
    const struct {
        std::string name;
        Type type;
        std::u16string data;
    } expected[] = {
        {"Plain", Type::String, std::u16string(u"C:\\A\0", 5)},
        // Stored as written: expansion is the reader's caller's choice.
        {"Later", Type::ExpandString, std::u16string(u"%USERPROFILE%\\bin\0", 18)},
        {"Lines", Type::MultiString, std::u16string(u"one\0two\0\0", 9)},
        {"Number", Type::Other, std::u16string(u"\u0007\0", 2)},
        {"Caf\xC3\xA9", Type::String, std::u16string(u"\u00e9t\u00e9 \U0001F600\0", 7)},
    };
    // The order is the system's own (Windows keeps insertion order, Wine sorts by name).
    for (const auto& e : expected) {
        const auto it = std::find_if(values->begin(), values->end(), [&](const auto& v) { return v.name == e.name; });
        ASSERT_NE(it, values->end()) << e.name;
        EXPECT_EQ(it->type, e.type) << e.name;
        EXPECT_EQ(it->data, e.data) << e.name;
    }
}

TEST(SystemRegistry, OneValueIsFoundWithoutRegardToCaseAndMissingOnesAreNothing) {
    RegistryScratchKey key;
    set_user_text(key.path(), L"InstallPath", REG_EXPAND_SZ, L"%ProgramFiles%\\Git");

    const auto found = system_registry()->value(RegistryHive::CurrentUser, key.utf8_path(), "installpath");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->type, Type::ExpandString);
    EXPECT_EQ(found->data, std::u16string(u"%ProgramFiles%\\Git\0", 19));

    EXPECT_FALSE(system_registry()->value(RegistryHive::CurrentUser, key.utf8_path(), "Missing"));
    EXPECT_FALSE(system_registry()->value(RegistryHive::CurrentUser, key.utf8_path() + "\\Nope", "InstallPath"));
    EXPECT_FALSE(system_registry()->values(RegistryHive::CurrentUser, key.utf8_path() + "\\Nope"));
    EXPECT_FALSE(system_registry()->values(RegistryHive::CurrentUser, "\xFF invalid"));
}

TEST(SystemRegistry, TheMachineEnvironmentKeyHoldsTheSystemPath) {
    const auto values = system_registry()->values(
        RegistryHive::LocalMachine, "System\\CurrentControlSet\\Control\\Session Manager\\Environment");
    ASSERT_TRUE(values);
    bool has_path = false;
    for (const auto& v : *values) {
        std::string upper = v.name;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        has_path = has_path || (upper == "PATH" && v.type != Type::Other);
    }
    EXPECT_TRUE(has_path);
}

}  // namespace
}  // namespace tevra::platform
