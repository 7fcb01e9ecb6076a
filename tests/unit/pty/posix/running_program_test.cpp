// The running-program test: the tree walk over snapshots, then real nested shells.
#include "pty/process_tree.h"

#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "../session_fixture.h"
#include "support/program_below.h"

namespace tevra::pty {
namespace {

using platform::ProcessEntry;

TEST(ProcessTree, LooksThroughShellsAndFindsAnyOtherProgramBelow) {
    const std::vector<ProcessEntry> unrelated = {{"init", 1, 0}, {"vim", 50, 1}, {"sleep", 51, 50}};
    struct {
        const char* name;
        std::vector<ProcessEntry> below;  // the shell is pid 100
        bool expected;
    } cases[] = {
        {"nothing below", {}, false},
        {"nested shell running nothing", {{"sh", 101, 100}}, false},
        {"program below a nested shell", {{"sh", 101, 100}, {"sleep", 102, 101}}, true},
        {"program deep below shells", {{"bash", 101, 100}, {"login", 102, 101}, {"zsh", 103, 102}, {"top", 104, 103}},
         true},
        {"every listed shell name", {{"dash", 101, 100}, {"ksh", 102, 101}, {"mksh", 103, 102}, {"tcsh", 104, 103},
                                     {"csh", 105, 104}, {"pwsh", 106, 105}, {"nu", 107, 106}, {"fish", 108, 107}},
         false},
        {"names differing only in case are shells", {{"BASH", 101, 100}, {"Sh", 102, 101}}, false},
        {"program directly below", {{"python3", 101, 100}}, true},
        {"a name merely containing a shell name counts", {{"bashtop", 101, 100}}, true},
        {"the shell itself is never judged", {{"vim", 100, 100}}, false},
        {"a process that is its own parent is skipped", {{"sh", 101, 100}, {"weird", 101, 101}}, false},
        {"programs elsewhere do not count", {{"sh", 101, 100}}, false},
    };
    for (const auto& c : cases) {
        auto all = unrelated;
        all.push_back({"zsh", 100, 1});
        all.insert(all.end(), c.below.begin(), c.below.end());
        EXPECT_EQ(has_program_below(100, all), c.expected) << c.name;
    }
}

class RunningProgram : public SessionTest {};

// Whether a process named `name` comes to run below this test process.
bool wait_for_program_below_us(const std::string& name) {
    return tevra::testing::wait_for_program_below(static_cast<std::uint32_t>(::getpid()), name);
}

TEST_F(RunningProgram, NestedShellsAreLookedThroughAndProgramsBelowCount) {
    // The shell runs "sh" at once: a nested interactive shell with the prompt "tv> ".
    add_profile("nested", {"-c", "sh -i; exit"}, {{"PS1", "tv> "}});
    auto s = start("nested");
    s.channel->wait_for_output("tv> ");
    EXPECT_EQ(manager.has_running_process(s.id).value(), false);

    // cat echoes a line only once it runs; the terminal's own echo gives the first copy.
    ASSERT_TRUE(manager.write(s.id, "cat\nping-1\n").ok());
    s.channel->wait_for_output("ping-1\r\nping-1\r\n");
    EXPECT_EQ(manager.has_running_process(s.id).value(), true);

    // End cat (end of input); the prompt comes back.
    ASSERT_TRUE(manager.write(s.id, "\x04").ok());
    s.channel->wait_for_output("tv> ", 2);
    EXPECT_EQ(manager.has_running_process(s.id).value(), false);

    // One more shell level, then a program two shells down.
    ASSERT_TRUE(manager.write(s.id, "sh -i\n").ok());
    s.channel->wait_for_output("tv> ", 3);
    EXPECT_EQ(manager.has_running_process(s.id).value(), false);
    ASSERT_TRUE(manager.write(s.id, "cat\nping-2\n").ok());
    s.channel->wait_for_output("ping-2\r\nping-2\r\n");
    EXPECT_EQ(manager.has_running_process(s.id).value(), true);

    manager.kill(s.id);
    EXPECT_EQ(s.channel->wait_exit(), 1u);
}

TEST_F(RunningProgram, ASleepBelowTheInnerShellCounts) {
    add_profile("nested", {"-c", "sh -i; exit"}, {{"PS1", "tv> "}});
    auto s = start("nested");
    s.channel->wait_for_output("tv> ");
    EXPECT_EQ(manager.has_running_process(s.id).value(), false);

    ASSERT_TRUE(manager.write(s.id, "sleep 30\n").ok());
    ASSERT_TRUE(wait_for_program_below_us("sleep"));
    EXPECT_EQ(manager.has_running_process(s.id).value(), true);

    // Interrupted, the sleep ends and the inner shell prompts again.
    ASSERT_TRUE(manager.write(s.id, "\x03").ok());
    s.channel->wait_for_output("tv> ", 2);
    EXPECT_EQ(manager.has_running_process(s.id).value(), false);

    manager.kill(s.id);
    EXPECT_EQ(s.channel->wait_exit(), 1u);
}

}  // namespace
}  // namespace tevra::pty
