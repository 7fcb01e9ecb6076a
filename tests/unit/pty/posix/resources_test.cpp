// Starting and ending many sessions leaves no descriptor and no thread behind.
#include <filesystem>

#include <gtest/gtest.h>

#include "../session_fixture.h"

namespace tevra::pty {
namespace {

std::size_t count_entries(const char* folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

class Resources : public SessionTest {};

TEST_F(Resources, TwoHundredSessionsLeaveDescriptorsAndThreadsAsTheyWere) {
    add_profile("short", {"-c", "echo done"});
    auto run_one = [&](bool kill) {
        auto s = start("short");
        if (kill) manager.kill(s.id);
        EXPECT_TRUE(s.channel->wait_exit().has_value());
    };
    run_one(false);  // first use sets up the logger and the id generator
    manager.wait_idle();
    const std::size_t fds = count_entries("/proc/self/fd");
    const std::size_t threads = count_entries("/proc/self/task");

    for (int i = 0; i < 200; ++i) run_one(i % 2 == 1);
    manager.wait_idle();

    EXPECT_EQ(count_entries("/proc/self/fd"), fds);
    EXPECT_EQ(count_entries("/proc/self/task"), threads);
    EXPECT_EQ(manager.session_count(), 0u);
}

}  // namespace
}  // namespace tevra::pty
