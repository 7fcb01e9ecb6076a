// The shell integration's folder of scripts: every script written, stale copies
// replaced, new folders private, and a folder that cannot be made is an error.
#include "shells/integration_folder.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "shells/shell_integration.h"
#include "support/scratch_folder.h"

namespace tevra::shells {
namespace {

TEST(IntegrationFolder, TheFolderHoldsEveryScriptAndIsPrivate) {
    tevra::testing::ScratchFolder runtime;
    // A stale copy from an earlier start is replaced.
    runtime.file(std::string(kIntegrationFolderName) + "/bash/bashrc", false, "stale");
    auto folder = write_integration_folder(runtime.root());
    ASSERT_TRUE(folder.ok()) << folder.error().message();
    EXPECT_EQ(*folder, runtime.root() / kIntegrationFolderName);
    for (const auto& script : integration_scripts()) {
        EXPECT_EQ(tevra::testing::ScratchFolder::read(*folder / std::string(script.path)), script.text) << script.path;
        EXPECT_FALSE(script.text.empty()) << script.path;
    }
    const auto fish = std::filesystem::status(*folder / "fish").permissions();
    EXPECT_EQ(fish & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

TEST(IntegrationFolder, AFolderThatCannotBeWrittenIsAnError) {
    tevra::testing::ScratchFolder runtime;
    runtime.file(kIntegrationFolderName, false, "a file where the folder goes");
    EXPECT_FALSE(write_integration_folder(runtime.root()).ok());
}

}  // namespace
}  // namespace tevra::shells
