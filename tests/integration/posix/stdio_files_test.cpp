// The real executable's files through --stdio-bridge: a settings.json it must not read
// whole (a link to /dev/zero, a FIFO, a 64 MiB file) gives a start with a warning and the
// defaults, and the modes of the files and folders it writes at a first start and a save.
#include <sys/stat.h>

#include <functional>

#include "stdio_host.h"

namespace tevra::itest {
namespace {

namespace fs = std::filesystem;

mode_t mode_of(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

TEST(StdioFiles, ASettingsFileThatCannotBeReadWholeGivesAWarningAndTheDefaults) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string reason;
    };
    const Case cases[] = {
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "not a regular file"},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
        {"64 MiB",
         [](const fs::path& p) {
             testing::ScratchFolder::write(p, "");
             ASSERT_EQ(::truncate(p.c_str(), 64 << 20), 0);
         },
         "too large: 67108864 bytes, the limit is 4194304 bytes"},
    };
    for (const auto& c : cases) {
        Home home;
        const fs::path settings = home.config_dir() + "/settings.json";
        c.make(settings);
        StdioHost host(home);  // answers only once its start is over
        const Json loaded = host.ok("settings_load");
        EXPECT_EQ(loaded["warning"], settings.string() + ": " + c.reason) << c.name;
        // What a save will do about the file, as the warning banner says it.
        EXPECT_EQ(loaded["onSave"], c.reason == "not a regular file" ? "refuse" : "backup") << c.name;
        EXPECT_EQ(loaded["settings"]["version"], 1) << c.name;
        EXPECT_EQ(loaded["settings"]["general"]["confirmCloseRunning"], true) << c.name;
        EXPECT_TRUE(loaded["settings"]["profiles"].is_array()) << c.name;
        // A shell of the defaults starts.
        EXPECT_TRUE(host.ok("commands_exist", {{"commands", {"sh"}}})[0].get<bool>()) << c.name;
        Json doc = loaded["settings"];
        doc["general"]["confirmCloseRunning"] = false;
        if (c.reason == "not a regular file") {
            // A change is refused with the reason rather than replacing what no backup could keep.
            EXPECT_EQ(host.error("settings_save", {{"settings", doc}}), c.reason) << c.name;
            EXPECT_EQ(host.ok("settings_load")["warning"], loaded["warning"]) << c.name;
            EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(settings))) << c.name;
            EXPECT_FALSE(fs::exists(settings.string() + ".bak")) << c.name;
        } else {
            // A regular file over the bound is kept whole as the backup.
            EXPECT_EQ(host.ok("settings_save", {{"settings", doc}})["general"]["confirmCloseRunning"], false) << c.name;
            EXPECT_EQ(fs::file_size(settings.string() + ".bak"), 64u << 20) << c.name;
            EXPECT_EQ(host.ok("settings_load")["onSave"], Json(nullptr)) << c.name;
        }
    }
}

TEST(StdioFiles, FilesAreOwnerOnlyInPrivateFoldersAndAChosenModeSurvivesASave) {
    Home home;
    fs::remove_all(home.root() + "/config");  // a first start: no configuration folder yet
    const fs::path config = home.config_dir();
    const fs::path settings = config / "settings.json";
    {
        StdioHost host(home);
        ASSERT_TRUE(host.ok("settings_load")["warning"].is_null());
        ASSERT_TRUE(host.ok("themes_save", {{"theme", {{"id", "mine"}}}}).is_null());
    }
    EXPECT_EQ(mode_of(home.root() + "/config"), 0700u);
    EXPECT_EQ(mode_of(config), 0700u);
    EXPECT_EQ(mode_of(settings), 0600u);
    EXPECT_EQ(mode_of(config / "themes"), 0700u);
    EXPECT_EQ(mode_of(config / "themes/mine.json"), 0600u);
    EXPECT_EQ(mode_of(home.root() + "/state"), 0700u);
    EXPECT_EQ(mode_of(fs::path(home.log_file()).parent_path()), 0700u);
    EXPECT_EQ(mode_of(home.log_file()), 0600u);

    ASSERT_EQ(::chmod(settings.c_str(), 0640), 0);
    StdioHost host(home);
    Json doc = host.ok("settings_load")["settings"];
    doc["general"]["confirmCloseRunning"] = false;
    ASSERT_EQ(host.ok("settings_save", {{"settings", doc}})["general"]["confirmCloseRunning"], false);
    EXPECT_EQ(mode_of(settings), 0640u);
    EXPECT_NE(testing::ScratchFolder::read(settings).find("\"confirmCloseRunning\": false"), std::string::npos);
}

}  // namespace
}  // namespace tevra::itest
