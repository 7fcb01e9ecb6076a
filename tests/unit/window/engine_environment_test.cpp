// The page process's variables: set while it starts, put back after, the user's own values
// kept, and every environment block another thread may be walking left whole meanwhile.
#include "window/gtk/engine_environment.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern "C" char** environ;

namespace tevra::window {
namespace {

constexpr const char* kMemory = "JSC_forceRAMSize";
constexpr const char* kGrowth = "JSC_smallHeapGrowthFactor";

std::vector<std::string> entries_of(char** block) {
    std::vector<std::string> out;
    for (char** e = block; *e != nullptr; ++e) out.emplace_back(*e);
    return out;
}

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void set_or_unset(const char* name, const std::optional<std::string>& value) {
    if (value) {
        ::setenv(name, value->c_str(), 1);
    } else {
        ::unsetenv(name);
    }
}

TEST(EngineEnvironment, TheUsersValuesAreKeptAndEverythingIsPutBack) {
    const struct {
        const char* name;
        std::optional<std::string> memory, growth;  // as the user gave them
        std::string page_memory, page_growth;
    } cases[] = {
        {"unset", std::nullopt, std::nullopt, "536870912", "1.3"},
        {"set by the user", "1073741824", "2", "1073741824", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_or_unset(kMemory, c.memory);
        set_or_unset(kGrowth, c.growth);
        std::optional<std::string> memory, growth;
        start_page_process([&] {
            memory = variable(kMemory);
            growth = variable(kGrowth);
        });
        EXPECT_EQ(memory, c.page_memory);
        EXPECT_EQ(growth, c.page_growth);
        EXPECT_EQ(variable(kMemory), c.memory);
        EXPECT_EQ(variable(kGrowth), c.growth);
    }
    ::unsetenv(kMemory);
    ::unsetenv(kGrowth);
}

// The toolkit's and the engine's threads read the environment while the main thread starts
// the page process. A block one of them holds is neither changed nor freed by the changes
// (under AddressSanitizer, reading a freed block fails the test).
TEST(EngineEnvironment, ABlockAReaderHoldsStaysWhole) {
    // As in the app, where something has set a variable before: the block is then the C
    // library's own, which setenv would reallocate.
    ::unsetenv(kMemory);
    ::unsetenv(kGrowth);
    ::setenv("TEVRA_TEST_EARLIER", "1", 1);
    char** before = environ;
    const auto before_entries = entries_of(before);
    char** during = nullptr;
    std::vector<std::string> during_entries;
    start_page_process([&] {
        during = environ;
        during_entries = entries_of(during);
        EXPECT_EQ(entries_of(before), before_entries);
    });
    EXPECT_EQ(entries_of(before), before_entries);
    EXPECT_EQ(entries_of(during), during_entries);
    EXPECT_EQ(during_entries.size(), before_entries.size() + 2);
    EXPECT_EQ(entries_of(environ), before_entries);
    ::unsetenv("TEVRA_TEST_EARLIER");
}

}  // namespace
}  // namespace tevra::window
