// The reloads after the page's process died, on a clock moved by hand: waits that double
// within a minute, a fresh start after a quiet minute, and the fifth crash within a
// minute stopping the reloads for good.
#include "window/page/crash_reloads.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tevra::window {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(CrashReloads, WaitsDoubleWithinAMinuteAndTheFifthCrashStops) {
    struct Case {
        std::string name;
        std::vector<seconds> at;                      // when each crash happens
        std::vector<std::optional<milliseconds>> waits;  // what each answers
    } cases[] = {
        {"one crash", {seconds(0)}, {milliseconds(1000)}},
        {"crashing at every start",
         {seconds(0), seconds(2), seconds(5), seconds(10), seconds(19)},
         {milliseconds(1000), milliseconds(2000), milliseconds(4000), milliseconds(8000), std::nullopt}},
        {"five within a minute, however spread",
         {seconds(0), seconds(15), seconds(30), seconds(45), seconds(59)},
         {milliseconds(1000), milliseconds(2000), milliseconds(4000), milliseconds(8000), std::nullopt}},
        {"a quiet minute starts again at one second",
         {seconds(0), seconds(10), seconds(100), seconds(101)},
         {milliseconds(1000), milliseconds(2000), milliseconds(1000), milliseconds(2000)}},
        {"crashes older than a minute no longer count",
         {seconds(0), seconds(30), seconds(60), seconds(70), seconds(80), seconds(95)},
         {milliseconds(1000), milliseconds(2000), milliseconds(2000), milliseconds(4000), milliseconds(8000),
          milliseconds(8000)}},
        {"stopped stays stopped",
         {seconds(0), seconds(1), seconds(2), seconds(3), seconds(4), seconds(500)},
         {milliseconds(1000), milliseconds(2000), milliseconds(4000), milliseconds(8000), std::nullopt,
          std::nullopt}},
    };
    for (const auto& c : cases) {
        CrashReloads reloads;
        const CrashReloads::Clock::time_point start{};
        ASSERT_EQ(c.at.size(), c.waits.size()) << c.name;
        for (std::size_t i = 0; i < c.at.size(); ++i) {
            EXPECT_EQ(reloads.crashed(start + c.at[i]), c.waits[i]) << c.name << ", crash " << i + 1;
        }
    }
}

}  // namespace
}  // namespace tevra::window
