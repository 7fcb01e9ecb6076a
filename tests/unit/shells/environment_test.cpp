// The layered child environment: host variables, the registry's system and user keys,
// the terminal variables and the profile's pairs, under both naming conventions.
#include "shells/environment.h"

#include <cstdlib>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fake_registry.h"

namespace tevra::shells {
namespace {

using platform::RegistryHive;
using platform::RegistryValueType;
using testing::FakeRegistry;
using ::testing::ElementsAre;

// Checks how a child's environment is built in layers: host pairs, the registry's system key, its
// user key, the terminal variables and finally the profile's pairs. base_environment covers the
// first three and child_environment adds the rest. A later layer replaces an earlier value of the
// same name, except that a user PATH is appended. The conventions decide when two names are the
// same and how the entries are sorted, so several tests run the same input under both.
const Conventions kPosix = Conventions::posix();
const Conventions kWindows = Conventions::windows();
const std::string kSystem(kSystemEnvironmentKey);
const std::string kUser(kUserEnvironmentKey);

// Spelled Path on purpose, as the cases ask for PATH and must still find it under the Windows
// conventions.
const EnvPairs kHost = {{"Path", "C:\\host"}, {"USERNAME", "alice"}, {"USERPROFILE", "C:\\Users\\alice"},
                        {"windir", "C:\\Windows"}};

// The system PATH takes the place of the host's, and the user PATH is joined behind whichever of
// the two is in force: C:\A;C:\B with a system value, C:\host;C:\B without one.
TEST(BaseEnvironment, RegistryLayersOverTheHost) {
    struct Value {
        RegistryHive hive;
        std::string name;
        RegistryValueType type;
        std::u16string data;
    };
    struct Case {
        std::string label;
        std::vector<Value> values;
        std::string name;
        std::optional<std::string> expected;
    };
    const auto sys = RegistryHive::LocalMachine;
    const auto usr = RegistryHive::CurrentUser;
    const auto sz = RegistryValueType::String;
    const auto expand = RegistryValueType::ExpandString;
    const auto multi = RegistryValueType::MultiString;
    // A USERNAME in the system key is ignored, or the child would run under the name SYSTEM
    // instead of alice; one in the user key counts. Only the expandable type has its %NAME%
    // references replaced. Text of either kind is cut at the first NUL, so "one\0two" gives "one"
    // and a multi text gives its first string. The lone surrogate D800 has no UTF-8 form and
    // becomes U+FFFD, the bytes EF BF BD.
    const Case cases[] = {
        {"system then user PATH", {{sys, "Path", sz, u"C:\\A"}, {usr, "PATH", sz, u"C:\\B"}}, "PATH", "C:\\A;C:\\B"},
        {"user PATH after the host's", {{usr, "Path", sz, u"C:\\B"}}, "PATH", "C:\\host;C:\\B"},
        {"system PATH replaces the host's", {{sys, "PATH", sz, u"C:\\A"}}, "PATH", "C:\\A"},
        {"system USERNAME ignored", {{sys, "username", sz, u"SYSTEM"}}, "USERNAME", "alice"},
        {"user USERNAME taken", {{usr, "USERNAME", sz, u"bob"}}, "USERNAME", "bob"},
        {"expanded against the host", {{usr, "TOOLS", expand, u"%USERPROFILE%\\bin"}}, "TOOLS",
         "C:\\Users\\alice\\bin"},
        {"unset references stay", {{usr, "TOOLS", expand, u"%NOPE%\\bin"}}, "TOOLS", "%NOPE%\\bin"},
        {"plain text is not expanded", {{usr, "TOOLS", sz, u"%USERPROFILE%"}}, "TOOLS", "%USERPROFILE%"},
        {"text ends at the first NUL", {{sys, "A", sz, std::u16string(u"one\0two", 7)}}, "A", "one"},
        {"multi text ends at the first NUL", {{sys, "A", multi, std::u16string(u"x\0y\0\0", 5)}}, "A", "x"},
        {"other types skipped", {{usr, "BIN", RegistryValueType::Other, u"\x0001"}}, "BIN", std::nullopt},
        {"user wins over system", {{sys, "EDITOR", sz, u"notepad"}, {usr, "Editor", sz, u"vim"}}, "EDITOR", "vim"},
        {"unpaired surrogate replaced", {{usr, "S", sz, std::u16string(1, char16_t(0xD800))}}, "S", "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        FakeRegistry registry;
        // Both keys exist in every case, even when a case puts no value in one of them; absent
        // keys have a test of their own below.
        registry.add_key(RegistryHive::LocalMachine, kSystem);
        registry.add_key(RegistryHive::CurrentUser, kUser);
        for (const auto& v : c.values) {
            registry.set_raw(v.hive, v.hive == sys ? kSystem : kUser, v.name, v.type, v.data);
        }
        EXPECT_EQ(base_environment(kHost, &registry, kWindows).get(c.name), c.expected) << c.label;
    }
}

TEST(BaseEnvironment, MissingKeysLeaveTheOtherLayers) {
    FakeRegistry registry;  // no system key at all
    registry.set(RegistryHive::CurrentUser, kUser, "PATH", RegistryValueType::String, "C:\\B");
    // The host has no PATH here, so the user's value must stand alone, without a separator in
    // front of it.
    const auto env = base_environment({{"HOME", "x"}}, &registry, kWindows);
    EXPECT_EQ(env.get("PATH"), "C:\\B");
    EXPECT_EQ(env.get("home"), "x");

    // A null registry means the host layer alone. The sizes can be compared because no two names
    // in kHost differ only by case.
    const auto host_only = base_environment(kHost, nullptr, kWindows);
    EXPECT_EQ(host_only.size(), kHost.size());
}

// The second call has to see a value written after the first, so the result of an earlier read
// must not be kept between calls.
TEST(BaseEnvironment, ReadsTheRegistryAgainEveryTime) {
    FakeRegistry registry;
    EXPECT_FALSE(base_environment(kHost, &registry, kWindows).contains("NEWTOOL"));
    registry.set(RegistryHive::CurrentUser, kUser, "NewTool", RegistryValueType::String, "1");
    EXPECT_EQ(base_environment(kHost, &registry, kWindows).get("NEWTOOL"), "1");
}

// Under Windows, Path and PATH are one variable, and names sort as if in capitals, which puts _x
// after PATH. POSIX compares the bytes as they are, so both spellings stay and the lowercase b
// comes after the underscore.
TEST(EnvironmentMap, KeysFollowTheConventions) {
    const EnvPairs host = {{"b", "1"}, {"Path", "p"}, {"A", "2"}, {"_x", "3"}, {"PATH", "P"}};
    EXPECT_THAT(base_environment(host, nullptr, kWindows).block(),
                ElementsAre("A=2", "b=1", "PATH=P", "_x=3"));  // one PATH, last spelling and value
    EXPECT_THAT(base_environment(host, nullptr, kPosix).block(),
                ElementsAre("A=2", "PATH=P", "Path=p", "_x=3", "b=1"));
}

// Profile values are expanded against the host only: %COLORTERM% stays as written although the
// child has that variable. The map yields ZED before zed, so under Windows the second one wins
// with 2, while POSIX keeps both and ZED remains 1. An empty value is kept as a set variable, not
// treated as a removal.
TEST(ChildEnvironment, TerminalVariablesThenProfilePairs) {
    struct Case {
        std::string label;
        std::map<std::string, std::string> profile_env;
        std::string name;
        std::optional<std::string> posix, windows;
    };
    const Case cases[] = {
        {"TERM by default", {}, "TERM", "xterm-256color", "xterm-256color"},
        {"COLORTERM by default", {}, "COLORTERM", "truecolor", "truecolor"},
        {"profile overrides TERM", {{"TERM", "dumb"}}, "TERM", "dumb", "dumb"},
        {"Path replaces PATH", {{"Path", "C:\\tools"}}, "PATH", "P", "C:\\tools"},
        {"Path beside PATH on POSIX", {{"Path", "C:\\tools"}}, "Path", "C:\\tools", "C:\\tools"},
        {"values expanded against the host", {{"X", "%HOME%\\x"}}, "X", "/home/a\\x", "/home/a\\x"},
        {"not against the child", {{"X", "%COLORTERM%"}}, "X", "%COLORTERM%", "%COLORTERM%"},
        {"names in order, last wins", {{"ZED", "1"}, {"zed", "2"}}, "ZED", "1", "2"},
        {"empty value kept", {{"EMPTY", ""}}, "EMPTY", "", ""},
    };
    const EnvPairs host = {{"PATH", "P"}, {"HOME", "/home/a"}};
    for (const auto& c : cases) {
        EXPECT_EQ(child_environment(c.profile_env, host, nullptr, kPosix).get(c.name), c.posix) << c.label;
        EXPECT_EQ(child_environment(c.profile_env, host, nullptr, kWindows).get(c.name), c.windows) << c.label;
    }
}

TEST(ChildEnvironment, ProfilePathKeepsItsSpelling) {
    FakeRegistry registry;
    registry.set(RegistryHive::LocalMachine, kSystem, "Path", RegistryValueType::String, "C:\\A");
    const auto env = child_environment({{"Path", "C:\\tools"}}, kHost, &registry, kWindows);
    // Looks through the raw entries, because get() ignores case here and could not tell Path from
    // PATH. The list is held in a variable so that begin and end belong to the same container.
    const auto entries = env.entries();
    const auto it = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.first == "Path"; });
    ASSERT_NE(it, entries.end());
    EXPECT_EQ(it->second, "C:\\tools");
    // Replacing must not leave a second PATH in another spelling, so the names are folded before
    // counting and exactly one may match.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const auto& e) { return Conventions::windows().env_key(e.first) == "PATH"; }),
              1);
}

// The overload with one argument reads the environment of the test process itself, so the expected
// values are worked out from getenv rather than fixed.
TEST(ChildEnvironment, NativeStartsFromTheHostAsItIsNow) {
    const auto env = child_environment({{"TEVRA_PROFILE_VAR", "v"}});
    const char* path = std::getenv("PATH");
    EXPECT_EQ(env.get("PATH"), path ? std::optional<std::string>(path) : std::nullopt);
    EXPECT_EQ(env.get("TERM"), "xterm-256color");
    EXPECT_EQ(env.get("TEVRA_PROFILE_VAR"), "v");
    EXPECT_EQ(std::getenv("TEVRA_PROFILE_VAR"), nullptr);  // the host's own stays untouched
    // One entry is added for the profile's variable, and one each for TERM and COLORTERM if the
    // host lacks them. A host with 30 variables that has TERM but not COLORTERM gives 30 + 1 + 0 +
    // 1 = 32.
    EXPECT_EQ(env.size(), host_environment().size() + 1 + (std::getenv("TERM") ? 0 : 1) +
                              (std::getenv("COLORTERM") ? 0 : 1));
}

}  // namespace
}  // namespace tevra::shells
