// The single-instance guard over real named pipes: a later launch hands over to the
// running one, places stay apart, and an ended instance frees its place.
#include "platform/single_instance.h"

#include <windows.h>

#include <mutex>

#include <gtest/gtest.h>

namespace tevra::platform {
namespace {

// Claims places several times within one process: the first claim on a place gets a listener, and
// a later one is handed off, its arguments and folder going to the first claim's callback. The
// callback stores them under a mutex, and the tests take the same mutex before they look. It keeps
// the address of its store, so each store is declared before the claim that uses it and is
// destroyed after it. The last test checks only how a place is chosen.
struct Received {
    std::mutex mutex;
    std::vector<std::pair<std::vector<std::string>, std::string>> launches;

    HandoffCallback callback() {
        return [this](std::vector<std::string> argv, std::string cwd) {
            std::lock_guard lock(mutex);
            launches.emplace_back(std::move(argv), std::move(cwd));
        };
    }
};

// A place of this test process alone.
std::filesystem::path place(const std::string& name) {
    // The process id keeps test runs at the same time apart: process 4321 and "one" give
    // C:\tevra-tests\4321-one.
    return std::filesystem::path("C:\\tevra-tests") / (std::to_string(GetCurrentProcessId()) + "-" + name);
}

TEST(SingleInstanceOnWindows, LaterLaunchHandsItsArgumentsAndFolderToTheFirst) {
    Received got;
    auto first = claim_instance(place("handover"), {"tevra-terminal.exe"}, "C:\\a", got.callback());
    ASSERT_TRUE(first) << first.error().message();
    ASSERT_FALSE(first->handed_off);
    ASSERT_TRUE(first->listener);

    const std::vector<std::string> argv{"tevra-terminal.exe", "-d", "C:\\My Folder", "caf\xC3\xA9"};
    // The second round shows that the listener goes on to serve another launch after the first.
    for (int launch = 0; launch < 2; ++launch) {
        // A launch that is handed off must not have its own callback called, so this one fails the
        // test if it runs.
        auto later = claim_instance(place("handover"), argv, "C:\\work\\b", [](auto, auto) { ADD_FAILURE(); });
        ASSERT_TRUE(later) << later.error().message();
        EXPECT_TRUE(later->handed_off);
        EXPECT_FALSE(later->listener);
    }

    // The answer to a later launch is sent only after the callback ran.
    std::lock_guard lock(got.mutex);
    // An exact count shows that each launch was delivered once; the launch that made the first
    // claim is not reported to itself.
    ASSERT_EQ(got.launches.size(), 2u);
    for (const auto& [args, cwd] : got.launches) {
        EXPECT_EQ(args, argv);
        EXPECT_EQ(cwd, "C:\\work\\b");
    }
}

TEST(SingleInstanceOnWindows, PlacesStayApartAndAnEndedInstanceFreesItsPlace) {
    Received a, b;
    auto first = claim_instance(place("one"), {"t"}, "C:\\", a.callback());
    auto other = claim_instance(place("two"), {"t"}, "C:\\", b.callback());
    ASSERT_TRUE(first && other);
    EXPECT_FALSE(first->handed_off);
    EXPECT_FALSE(other->handed_off);

    // Places differ only in case: one place, as Windows paths are.
    auto same = claim_instance(std::filesystem::path(place("ONE")), {"t", "-d", "D:\\y"}, "C:\\", nullptr);
    // The claim passes a null callback, which is enough here because it hands off and so has no
    // launches to receive.
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->handed_off);

    // Only the listener is destroyed while the rest of the first result lives on, so it is the
    // listener that holds the place.
    first->listener.reset();
    Received c;
    auto again = claim_instance(place("one"), {"t"}, "C:\\", c.callback());
    ASSERT_TRUE(again) << again.error().message();
    EXPECT_FALSE(again->handed_off);
    EXPECT_TRUE(again->listener);

    std::lock_guard lock(a.mutex);
    // The one launch came through the upper-case place. The claim made after the listener ended
    // became a new first instance and sent nothing here.
    ASSERT_EQ(a.launches.size(), 1u);
    EXPECT_EQ(a.launches[0].first, (std::vector<std::string>{"t", "-d", "D:\\y"}));
    std::lock_guard lock_b(b.mutex);
    // The instance in the other place must have heard nothing.
    EXPECT_TRUE(b.launches.empty());
}

TEST(SingleInstanceOnWindows, ThePlaceIsTheRuntimeFolderWhenSetElseUnderTheTemporaryFolder) {
    const std::filesystem::path temp("C:\\users\\me\\Temp");
    // An empty runtime folder counts as unset, so both give a folder under the temporary one; a
    // set folder is used as it is, with no name added.
    const struct {
        std::optional<std::string> runtime_dir;
        std::filesystem::path expected;
    } cases[] = {
        {std::nullopt, temp / "tevra-terminal"},
        {"", temp / "tevra-terminal"},
        {"D:\\run", "D:\\run"},
    };
    for (const auto& c : cases) {
        auto found = instance_dir(c.runtime_dir, temp);
        ASSERT_TRUE(found);
        EXPECT_EQ(*found, c.expected) << c.runtime_dir.value_or("(unset)");
    }
}

}  // namespace
}  // namespace tevra::platform
