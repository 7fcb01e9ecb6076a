// Shell detection from a shells file and a login shell, over real files in a temporary
// folder, and the merge of detected profiles.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shells/detect.h"
#include "support/profiles.h"
#include "support/scratch_folder.h"

namespace tevra::shells {
namespace {

using testing::ScratchFolder;
using testing::make_profile;

// Checks Linux shell detection over real files, links and permissions in a scratch folder, and
// then the merge of detected profiles into a saved list. Detection puts the login shell first and
// follows with the usable entries of the shells file, without repeating a file or an id. The
// fixture creates the files and compares the result with short Want rows. The merge tests need no
// files: they build profiles in memory and check which fields a new detection may change.
struct Want {
    std::string id;
    std::string name;
    std::string icon;
    std::string command;  // relative to the scratch folder
};

class Detection : public ::testing::Test {
protected:
    // Detection runs on real permissions, so the execute bit is what makes this file a shell; its
    // content is not run here. The returned path can go straight into a shells file.
    std::string exe(const std::string& rel) {
        const auto p = dir / rel;
        ScratchFolder::write(p, "#!/bin/sh\n");
        std::filesystem::permissions(p, std::filesystem::perms::owner_all);
        return p.string();
    }
    // Without an execute bit, the file exists but must not be listed.
    std::string plain(const std::string& rel) {
        ScratchFolder::write(dir / rel, "");
        std::filesystem::permissions(dir / rel, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        return (dir / rel).string();
    }
    // The size check ends this helper before the loop can index past a shorter result. It returns
    // only from here, not from the calling test. The fields checked without a Want value have to
    // be empty in every detected profile.
    void expect(const std::vector<Profile>& got, const std::vector<Want>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].id, want[i].id) << i;
            EXPECT_EQ(got[i].name, want[i].name) << i;
            EXPECT_EQ(got[i].icon, want[i].icon) << i;
            EXPECT_EQ(got[i].command, (dir / want[i].command).string()) << i;
            EXPECT_TRUE(got[i].args.empty());
            EXPECT_FALSE(got[i].cwd);
            EXPECT_TRUE(got[i].env.empty());
            EXPECT_FALSE(got[i].hidden);
            EXPECT_EQ(got[i].source, ProfileSource::Detected);
        }
    }
    ScratchFolder dir;
};

TEST_F(Detection, ListsExecutableShellsLoginFirstWithoutRepeats) {
    const auto bash = exe("bin/bash");
    const auto zsh = exe("bin/zsh");
    const auto fish = exe("usr/bin/fish");
    const auto pwsh = exe("opt/pwsh");
    const auto other = exe("bin/My.Shell_2");
    const auto not_exec = plain("bin/ksh");
    // Folders normally carry execute bits too, so a check of permissions alone would let this one
    // through.
    std::filesystem::create_directories(dir / "bin/folder");
    std::filesystem::create_symlink(bash, dir / "bin/rbash");        // same real file as bash
    std::filesystem::create_symlink(dir / "bin", dir / "linked");    // same real file by another folder
    const auto second_zsh = exe("usr/local/bin/zsh");                // another file with an id taken
    // Eleven entries lead to five profiles. The comment, the blank line and the spaces around fish
    // are dropped, then ksh, the folder and the missing path fall out. The two links lead to files
    // already listed, and the last zsh is a different file whose id is taken.
    ScratchFolder::write(dir / "shells",
                         "# comment\n\n" + bash + "\n  " + fish + "  \n" + zsh + "\n" + not_exec + "\n" +
                             (dir / "bin/folder").string() + "\n" + (dir / "missing").string() + "\n" +
                             (dir / "bin/rbash").string() + "\n" + (dir / "linked/zsh").string() + "\n" + pwsh +
                             "\n" + other + "\n" + second_zsh + "\n");

    // zsh comes first because it is the login shell, although the file names it third. Known
    // shells get a set name, others keep their file name, and the id is its slug: My.Shell_2
    // becomes my-shell-2.
    expect(detect_linux_profiles(dir / "shells", zsh),
           {{"zsh", "Zsh", "linux", "bin/zsh"},
            {"bash", "Bash", "linux", "bin/bash"},
            {"fish", "fish", "linux", "usr/bin/fish"},
            {"pwsh", "PowerShell 7", "powershell", "opt/pwsh"},
            {"my-shell-2", "My.Shell_2", "linux", "bin/My.Shell_2"}});
}

TEST_F(Detection, LoginShellAndShellsFileMayBeMissingOrUnusable) {
    const auto bash = exe("bin/bash");
    ScratchFolder::write(dir / "shells", bash + "\n");
    // The file "none" is not created, so those rows cover a missing shells file: the login shell
    // alone is enough, and with neither source the result is an empty list instead of an error.
    const struct {
        const char* name;
        std::filesystem::path shells;
        std::optional<std::string> login;
        std::vector<Want> want;
    } cases[] = {
        {"no login shell", dir / "shells", std::nullopt, {{"bash", "Bash", "linux", "bin/bash"}}},
        {"login shell missing", dir / "shells", (dir / "nope").string(), {{"bash", "Bash", "linux", "bin/bash"}}},
        {"login shell only", dir / "none", bash, {{"bash", "Bash", "linux", "bin/bash"}}},
        {"nothing", dir / "none", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        // The helper's messages carry only a row index, so the case name has to be added to tell
        // the cases apart.
        SCOPED_TRACE(c.name);
        expect(detect_linux_profiles(c.shells, c.login), c.want);
    }
}

// Uses the shells of the machine running the tests, so it can check only what holds for each of
// them; finding none passes as well.
TEST(DetectProfiles, RunsOnThisMachineWithoutFailing) {
    for (const auto& p : detect_profiles()) {
        EXPECT_EQ(p.source, ProfileSource::Detected);
        EXPECT_TRUE(std::filesystem::path(p.command).is_absolute()) << p.command;
    }
}

TEST(MergeDetected, RefreshesDetectedKeepsCustomAppendsNew) {
    // Carries changes a user could have made: a new name, another icon, a folder and the extra
    // variable MINE. All of them have to survive the merge.
    Profile git = make_profile("git-bash", "/old/bash", false, ProfileSource::Detected);
    git.name = "Renamed";
    git.icon = "linux";
    git.cwd = "~";
    git.env = {{"CHERE_INVOKING", "1"}, {"MINE", "x"}};
    Profile cmd = make_profile("cmd", "/old/cmd", true, ProfileSource::Detected);
    // Shares its id with a detected profile but is not marked as detected, so the merge must
    // neither overwrite it nor add a second pwsh.
    Profile custom_pwsh = make_profile("pwsh", "/my/pwsh");
    Profile gone = make_profile("gone", "/old/gone", false, ProfileSource::Detected);
    std::vector<Profile> list = {git, cmd, custom_pwsh, gone};

    Profile new_git = make_profile("git-bash", "/new/bash", false, ProfileSource::Detected);
    new_git.args = {"--login", "-i"};
    new_git.env = {{"CHERE_INVOKING", "1"}};
    Profile new_cmd = make_profile("cmd", "/new/cmd", false, ProfileSource::Detected);
    Profile det_pwsh = make_profile("pwsh", "/det/pwsh", false, ProfileSource::Detected);
    Profile zsh = make_profile("zsh", "/bin/zsh", false, ProfileSource::Detected);
    Profile zsh_again = make_profile("zsh", "/usr/bin/zsh", false, ProfileSource::Detected);
    merge_detected(list, {new_git, new_cmd, det_pwsh, zsh, zsh_again});

    // The four saved profiles plus a single zsh make five: three detected ids match existing
    // entries, and the second zsh matches the one just added.
    ASSERT_EQ(list.size(), 5u);
    // Starts from the saved profile and changes only the command and the arguments, so the
    // comparison fails if the merge touches the name, icon, folder or variables.
    Profile want_git = git;
    want_git.command = "/new/bash";
    want_git.args = {"--login", "-i"};
    EXPECT_EQ(list[0], want_git);
    Profile want_cmd = cmd;
    want_cmd.command = "/new/cmd";
    EXPECT_EQ(list[1], want_cmd);  // still hidden
    EXPECT_EQ(list[2], custom_pwsh);
    EXPECT_EQ(list[3], gone);  // never removed
    // Compared against the list as it grows: the second zsh refreshes the first.
    EXPECT_EQ(list[4].command, "/usr/bin/zsh");
}

}  // namespace
}  // namespace tevra::shells
