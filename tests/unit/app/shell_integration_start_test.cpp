// The setting that turns shell integration off: on unless general.shellIntegration is
// the boolean false, as the view reads it.
#include "app/shell_integration_start.h"

#include <gtest/gtest.h>

namespace tevra::app {
namespace {

TEST(ShellIntegrationSetting, OnUnlessTurnedOff) {
    struct Case {
        const char* name;
        nlohmann::json extra;
        bool on;
    } cases[] = {
        {"absent", nlohmann::json::object(), true},
        {"true", {{"shellIntegration", true}}, true},
        {"false", {{"shellIntegration", false}}, false},
        {"not a boolean", {{"shellIntegration", "no"}}, true},
    };
    for (const auto& c : cases) {
        commands::Settings settings;
        settings.general.extra = c.extra;
        EXPECT_EQ(shell_integration_on(settings), c.on) << c.name;
    }
}

}  // namespace
}  // namespace tevra::app
