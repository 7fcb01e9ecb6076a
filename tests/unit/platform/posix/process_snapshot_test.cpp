// The process snapshot against what the system says about this very process.
#include "platform/process_snapshot.h"

#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace tevra::platform {
namespace {

TEST(ProcessSnapshot, ListsThisProcessWithItsNameAndParent) {
    std::string comm;
    std::getline(std::ifstream("/proc/self/comm"), comm);
    const auto list = process_snapshot();
    bool found = false;
    for (const auto& p : list) {
        if (p.pid != static_cast<std::uint32_t>(::getpid())) continue;
        found = true;
        EXPECT_EQ(p.name, comm);
        EXPECT_EQ(p.parent_pid, static_cast<std::uint32_t>(::getppid()));
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace tevra::platform
