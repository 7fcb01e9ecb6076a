// A child's environment on the running system: the host's variables layered with the
// real machine and user environment keys, written here with the registry API and
// removed afterwards.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/windows/wide.h"
#include "shells/environment.h"
#include "support/registry_scratch_key.h"

namespace tevra::shells {
namespace {

using testing::delete_user_value;
using testing::set_user_text;

const std::wstring kUserKey = L"Environment";

// The system's own expansion of a REG_EXPAND_SZ text against this process's variables.
std::string system_expansion(const std::wstring& raw) {
    std::wstring out(32768, L'\0');
    const DWORD n = ExpandEnvironmentStringsW(raw.c_str(), out.data(), static_cast<DWORD>(out.size()));
    out.resize(n > 0 ? n - 1 : 0);
    return platform::windows::to_utf8(out);
}

// User values that exist only during one test. CTest runs these tests as processes side
// by side on one registry, and a value deleted while another process lists the key shifts
// the listing's indices and hides a value from it: a system-wide mutex lets one test at a
// time own the user's key.
class UserVariables {
public:
    UserVariables() : lock_(CreateMutexW(nullptr, FALSE, L"Local\\TevraTerminalTests.UserEnvironment")) {
        EXPECT_NE(lock_, nullptr);
        if (lock_) {
            EXPECT_NE(WaitForSingleObject(lock_, 60000), WAIT_TIMEOUT);
        }
    }
    ~UserVariables() {
        for (const auto& name : names_) delete_user_value(kUserKey, name);
        if (lock_) {
            ReleaseMutex(lock_);
            CloseHandle(lock_);
        }
    }
    UserVariables(const UserVariables&) = delete;
    UserVariables& operator=(const UserVariables&) = delete;
    void set(const std::wstring& name, DWORD type, const std::wstring& text) {
        names_.push_back(name);
        set_user_text(kUserKey, name, type, text);
    }

private:
    HANDLE lock_;
    std::vector<std::wstring> names_;
};

TEST(ChildEnvironmentOnWindows, UserVariablesAddedAfterTheHostStartedReachTheChild) {
    ASSERT_EQ(GetEnvironmentVariableW(L"TEVRA_TEST_PLAIN", nullptr, 0), 0u) << "left over from an earlier run";
    UserVariables user;
    user.set(L"TEVRA_TEST_PLAIN", REG_SZ, L"caf\u00e9");
    user.set(L"Tevra_Test_Expand", REG_EXPAND_SZ, L"%USERPROFILE%\\bin;%TEVRA_TEST_UNSET%");

    const auto env = child_environment({});
    EXPECT_EQ(env.get("TEVRA_TEST_PLAIN"), "caf\xC3\xA9");
    // Expanded as the system expands it, unknown references left in place.
    const auto expanded = env.get("TEVRA_TEST_EXPAND");
    ASSERT_TRUE(expanded);
    EXPECT_EQ(*expanded, system_expansion(L"%USERPROFILE%\\bin;%TEVRA_TEST_UNSET%"));
    EXPECT_NE(expanded->find("\\bin;%TEVRA_TEST_UNSET%"), std::string::npos);
    EXPECT_EQ(expanded->find("%USERPROFILE%"), std::string::npos);
    // The spelling of the user's key is kept.
    bool spelled = false;
    for (const auto& [name, value] : env.entries()) spelled = spelled || name == "Tevra_Test_Expand";
    EXPECT_TRUE(spelled);
    EXPECT_EQ(env.get("TERM"), "xterm-256color");
    EXPECT_EQ(env.get("COLORTERM"), "truecolor");

    // The host's own environment is only read.
    EXPECT_EQ(GetEnvironmentVariableW(L"TEVRA_TEST_PLAIN", nullptr, 0), 0u);
}

TEST(ChildEnvironmentOnWindows, SystemPathComesFirstThenTheUsersPath) {
    ASSERT_FALSE(platform::system_registry()->value(platform::RegistryHive::CurrentUser, "Environment", "PATH"))
        << "this test needs a user without a PATH of their own";
    const auto system_path = platform::system_registry()->value(
        platform::RegistryHive::LocalMachine, std::string(kSystemEnvironmentKey), "PATH");
    ASSERT_TRUE(system_path);
    std::u16string raw = system_path->data.substr(0, system_path->data.find(u'\0'));
    UserVariables user;
    user.set(L"Path", REG_SZ, L"C:\\TevraUserTools");

    const auto env = child_environment({});
    EXPECT_EQ(env.get("PATH"), system_expansion(std::wstring(raw.begin(), raw.end())) + ";C:\\TevraUserTools");
}

TEST(ChildEnvironmentOnWindows, ProfileVariablesWinOverEveryLayer) {
    UserVariables user;
    user.set(L"TEVRA_TEST_LAYER", REG_SZ, L"from the registry");
    const auto env = child_environment({{"TEVRA_TEST_LAYER", "from %TEVRA_TEST_NONE% the profile"},
                                        {"TERM", "dumb"},
                                        {"Path", "C:\\tools"}});
    EXPECT_EQ(env.get("TEVRA_TEST_LAYER"), "from %TEVRA_TEST_NONE% the profile");
    EXPECT_EQ(env.get("TERM"), "dumb");
    EXPECT_EQ(env.get("PATH"), "C:\\tools");
}

}  // namespace
}  // namespace tevra::shells
