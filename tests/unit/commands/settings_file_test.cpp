// The settings file over real temporary folders: startup loading in its outcomes,
// saving with the backup and the atomic replacement, the settings state and the
// bodies of settings_load, settings_save and shells_redetect.
#include <cerrno>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "commands/settings.h"
#include "commands/settings_state.h"
#include "commands/shells.h"
#if !defined(_WIN32)  // a save killed midway, another user, a full disk: forked copies of the test
#include <sys/stat.h>
#include <unistd.h>

#include "support/in_child.h"
#include "support/kill_while_saving.h"
#endif
#include "support/profiles.h"
#include "support/scratch_folder.h"

namespace tevra::commands {
namespace {

using testing::ScratchFolder;
using testing::make_profile;
using shells::ProfileSource;

// Puts a settings.json in some state, or none, into scratch folders, runs a load, a save or a
// command there, and compares the answer, the settings in memory and the files left on disk,
// including the ".bak" and ".tmp" beside them. Loading takes the shell detection as a function,
// and where this fixed pair is passed the result does not depend on the machine. SettingsState
// joins the two halves: it starts from loaded settings, and settings_save and shells_redetect
// change it once the file has been written.
std::vector<shells::Profile> two_detected() {
    return {make_profile("bash", "/bin/bash", false, ProfileSource::Detected),
            make_profile("sh", "/bin/sh", false, ProfileSource::Detected)};
}

TEST(LoadSettings, FirstStartDetectsAndWritesTheFile) {
    struct Case {
        const char* name;
        std::vector<shells::Profile> detected;
        // "powershell" is taken when it is among the detected profiles, even in second place after
        // cmd; otherwise the first one, here "bash". With nothing detected the name "powershell"
        // stays although no profile has it.
        std::string expected_default;
    };
    const Case cases[] = {
        {"no powershell", two_detected(), "bash"},
        {"powershell found", {make_profile("cmd", "c", false, ProfileSource::Detected),
                              make_profile("powershell", "p", false, ProfileSource::Detected)}, "powershell"},
        {"nothing found", {}, "powershell"},
    };
    for (const auto& c : cases) {
        ScratchFolder dir;
        const auto config = dir / "nested/TevraTerminal";  // missing parents are created
        int runs = 0;
        const auto loaded = load_settings(config, [&] {
            ++runs;
            return c.detected;
        });
        EXPECT_EQ(runs, 1) << c.name;
        EXPECT_FALSE(loaded.warning) << c.name;
        EXPECT_EQ(loaded.settings.profiles, c.detected) << c.name;
        EXPECT_EQ(loaded.settings.general.default_profile, c.expected_default) << c.name;

        // Read back through the parser instead of compared as text: the file and the settings in
        // use must mean the same.
        auto on_disk = read_settings_document(ScratchFolder::read(config / "settings.json"));
        ASSERT_TRUE(on_disk.ok()) << c.name;
        EXPECT_EQ(*on_disk, loaded.settings) << c.name;
        EXPECT_EQ(on_disk->version, 1u);
        EXPECT_TRUE(on_disk->general.confirm_close_running);
        EXPECT_FALSE(std::filesystem::exists(config / "settings.json.tmp")) << c.name;
    }
}

TEST(LoadSettings, FirstStartWithTheRealDetectionWritesDetectedProfiles) {
    ScratchFolder dir;
    const auto loaded = load_settings(dir.root());
    EXPECT_FALSE(loaded.warning);
    // The shells found differ by machine and may be none, so just their source and the written
    // file are checked.
    for (const auto& p : loaded.settings.profiles) EXPECT_EQ(p.source, ProfileSource::Detected) << p.id;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "settings.json"));
}

TEST(LoadSettings, FirstStartKeepsTheDocumentWhenTheSaveFails) {
    ScratchFolder dir;
    // The "keep" inside makes the folder non-empty, so a plain remove of the temporary path cannot
    // clear the way either.
    std::filesystem::create_directories(dir / "settings.json.tmp/keep");  // the temporary file cannot be written
    const auto loaded = load_settings(dir.root(), two_detected);
    // A failed first save raises no warning: the detected profiles serve this run, and with no
    // settings.json on disk the next load is a first start again.
    EXPECT_FALSE(loaded.warning);
    EXPECT_EQ(loaded.settings.profiles, two_detected());
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json"));
}

TEST(LoadSettings, ExistingFileOutcomes) {
    // A file that cannot be used gives the first start's document (the detected shells, so
    // every tab still finds one) and a warning; a valid one is taken as written.
    struct Case {
        const char* name;
        std::string content;
        std::string warning_detail;  // empty: a valid file, no warning, no detection
        std::uint32_t version;
        std::string default_profile;
        std::size_t profiles;
    };
    const Case cases[] = {
        {"empty object", "{}", "", 1, "powershell", 0},
        {"byte-order mark", "\xEF\xBB\xBF{}", "expected value at line 1 column 1", 1, "bash", 2},
        {"stray comma", "{\"version\": 1,,}", "key must be a string at line 1 column 15", 1, "bash", 2},
        {"profile without id",
         "{\n  \"profiles\": [\n    {\n      \"name\": \"Bash\", \"command\": \"/bin/bash\"\n  }\n  ]\n}",
         "missing field `id` at line 5 column 3", 1, "bash", 2},
        {"version 0", "{\"version\": 0}", "", 1, "powershell", 0},
        {"hidden default",
         R"({"general": {"defaultProfile": "a"}, "profiles": [{"id": "a", "name": "A", "command": "sh", "hidden": true},)"
         R"( {"id": "b", "name": "B", "command": "sh"}]})",
         "", 1, "b", 2},
    };
    for (const auto& c : cases) {
        ScratchFolder dir;
        ScratchFolder::write(dir / "settings.json", c.content);
        int runs = 0;
        const auto loaded = load_settings(dir.root(), [&] {
            ++runs;
            return two_detected();
        });
        if (c.warning_detail.empty()) {
            // A usable file must not start the detection, even when it lists no profiles.
            EXPECT_EQ(runs, 0) << c.name;
            EXPECT_FALSE(loaded.warning) << c.name << ": " << loaded.warning.value_or("");
        } else {
            EXPECT_EQ(runs, 1) << c.name;
            EXPECT_EQ(loaded.warning, (dir / "settings.json").string() + ": " + c.warning_detail) << c.name;
            EXPECT_EQ(loaded.settings.profiles, two_detected()) << c.name;
        }
        EXPECT_EQ(loaded.settings.version, c.version) << c.name;
        // In the hidden case the document names "a", which is hidden, so the default moves on to
        // "b"; {} has no profiles and keeps "powershell".
        EXPECT_EQ(loaded.settings.general.default_profile, c.default_profile) << c.name;
        EXPECT_EQ(loaded.settings.profiles.size(), c.profiles) << c.name;
        // Loading never writes: the file keeps its content.
        EXPECT_EQ(ScratchFolder::read(dir / "settings.json"), c.content) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.tmp")) << c.name;
    }
}

// Expects the POSIX errno texts of these failures (EISDIR and the like); Windows reports other codes.
#if !defined(_WIN32)
TEST(LoadSettings, UnreadableFileGivesTheSystemTextAndTheFirstStartDocument) {
    // A load from an empty folder is the yardstick: the fall-back for an unreadable file must
    // equal it as a whole, not just in its profiles.
    ScratchFolder first;
    const Settings first_start = load_settings(first.root(), two_detected).settings;

    ScratchFolder dir;
    std::filesystem::create_directories(dir / "settings.json");  // reading a folder fails
    const auto loaded = load_settings(dir.root(), two_detected);
    EXPECT_EQ(loaded.warning, (dir / "settings.json").string() + ": " + HostError::os_error_text(EISDIR));
    EXPECT_EQ(loaded.settings, first_start);
    EXPECT_EQ(loaded.settings.general.default_profile, "bash");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "settings.json"));
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.tmp"));
}
#endif

#if !defined(_WIN32)
// The mask keeps the permission, set-id and sticky bits and drops the file type. A failed stat is
// reported with EXPECT, since ASSERT cannot be used in a function that returns a value; the zeroed
// st then gives mode 0.
mode_t mode_of(const std::filesystem::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// Files the host must not read whole, each in place of settings.json.
struct Unusable {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;
    std::string reason;
};

// Three ways a plain open and read goes wrong: /dev/zero has no end, a FIFO without a writer
// blocks the open, and a link to itself cannot be resolved.
std::vector<Unusable> unusable_files() {
    return {
        {"a link to /dev/zero", [](const auto& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "not a regular file"},
        {"a FIFO", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "not a regular file"},
        {"a link loop", [](const auto& p) { std::filesystem::create_symlink(p, p); },
         HostError::os_error_text(ELOOP)},
    };
}

TEST(LoadSettings, AFileThatIsNotARegularFileOrTooLargeGivesItsReasonAndTheDefaults) {
    ScratchFolder first;
    const Settings first_start = load_settings(first.root(), two_detected).settings;
    auto cases = unusable_files();
    cases.push_back({"64 MiB", [](const auto& p) {
                         // truncate needs a file that exists, so an empty one is written first. 64
                         // << 20 is 67108864 bytes, sixteen times the limit of 4194304.
                         ScratchFolder::write(p, "");
                         ASSERT_EQ(::truncate(p.c_str(), 64 << 20), 0);
                     },
                     "too large: 67108864 bytes, the limit is 4194304 bytes"});
    for (const auto& c : cases) {
        ScratchFolder dir;
        c.make(dir / "settings.json");
        const auto loaded = load_settings(dir.root(), two_detected);  // a FIFO would block a plain open()
        EXPECT_EQ(loaded.warning, (dir / "settings.json").string() + ": " + c.reason) << c.name;
        EXPECT_EQ(loaded.settings, first_start) << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.tmp")) << c.name;
        // Loading makes no backup; that is the save's part, when it is about to replace an
        // unusable file.
        EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.bak")) << c.name;
    }
}

TEST(SaveSettings, AFileThatCannotBeReadIsNeverReplaced) {
    // No copy of it can be kept, so the save is refused with the reason.
    for (const auto& c : unusable_files()) {
        ScratchFolder dir;
        c.make(dir / "settings.json");
        // This backup must outlive the refusal: starting a copy of the unreadable file straight
        // over it would lose it for nothing.
        ScratchFolder::write(dir / "settings.json.bak", "earlier backup");
        const auto saved = save_settings(dir.root(), Settings{});
        ASSERT_FALSE(saved.ok()) << c.name;
        EXPECT_EQ(saved.error().kind, HostErrorKind::Io) << c.name;
        EXPECT_EQ(saved.error().message(), c.reason) << c.name;
        // is_symlink looks at the link itself and has to come first: is_fifo follows links and
        // would throw on the one that points to itself.
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "settings.json") ||
                    std::filesystem::is_fifo(dir / "settings.json"))
            << c.name;
        EXPECT_EQ(ScratchFolder::read(dir / "settings.json.bak"), "earlier backup") << c.name;
        EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.tmp")) << c.name;
    }
}

TEST(SettingsCommands, WithoutReadPermissionAChangeIsRefusedAndTheFileKeepsItsBytes) {
    ScratchFolder dir;
    const std::string original = "{\"profiles\": [{\"id\": \"mine\", \"name\": \"Mine\", \"command\": \"sh\"}]}";
    ScratchFolder::write(dir / "settings.json", original);
    ASSERT_EQ(::chmod((dir / "settings.json").c_str(), 0000), 0);
    // As root modes do not stop reading: loading and the change run as an unprivileged user.
    const std::string answer = testing::in_child([&] {
        // The child reports in text and the parent does the checking; a failed privilege drop
        // gives a different text and so fails the comparison too.
        if (!testing::become_unprivileged(dir.root())) return std::string("could not drop privileges");
        SettingsState state(dir.root(), load_settings(dir.root(), two_detected));
        // The answer gets three lines: the warning of the load, the outcome of the save, and
        // whether the warning is still there afterwards.
        std::string out = state.warning().value_or("no warning") + "\n";
        Settings changed = state.settings();
        changed.general.confirm_close_running = false;
        const auto saved = settings_save(state, changed);
        out += saved.ok() ? std::string("saved") : saved.error().message();
        return out + "\n" + (state.warning() ? "warning kept" : "warning cleared");
    });
    const std::string denied = HostError::os_error_text(EACCES);
    // The load's warning carries the path, the save's message is the bare system text. A refused
    // save must not clear the warning, as the file on disk is still the unreadable one.
    EXPECT_EQ(answer, (dir / "settings.json").string() + ": " + denied + "\n" + denied + "\nwarning kept");
    EXPECT_EQ(ScratchFolder::read(dir / "settings.json"), original);
    EXPECT_EQ(mode_of(dir / "settings.json"), 0000u);
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.bak"));
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.tmp"));
}

TEST(SaveSettings, ATooLargeFileIsKeptWholeAsTheBackup) {
    ScratchFolder dir;
    // With its brackets the text is two bytes over the limit. Loading refuses it for its size, but
    // the backup has to hold all of it, so the reading limit must not apply to the copy.
    const std::string big = "[" + std::string(kSettingsFileLimit, ' ') + "]";
    ScratchFolder::write(dir / "settings.json", big);
    ASSERT_TRUE(load_settings(dir.root(), two_detected).warning);
    ASSERT_TRUE(save_settings(dir.root(), Settings{}).ok());
    EXPECT_EQ(ScratchFolder::read(dir / "settings.json.bak"), big);
    EXPECT_EQ(ScratchFolder::read(dir / "settings.json"), *write_settings_document(Settings{}));
}

TEST(SaveSettings, OnAFullDiskTheEarlierBackupIsNeverEmptied) {
    ScratchFolder dir;
    // Invalid JSON, so the save has to back it up first; at 256 KiB and one byte it is over four
    // times the 64 KiB cap set below, so the copy fails midway.
    const std::string invalid = "{" + std::string(256 << 10, ' ');
    ScratchFolder::write(dir / "settings.json", invalid);
    ScratchFolder::write(dir / "settings.json.bak", "earlier backup");
    // Writes past 64 KiB fail, as on a disk that fills up while the backup is copied.
    const std::string answer = testing::in_child([&] {
        if (!testing::limit_file_size(64 << 10)) return std::string("no limit");
        const auto saved = save_settings(dir.root(), Settings{});
        return saved.ok() ? std::string("saved") : saved.error().message();
    });
    // EFBIG is what a write past the process's file size limit gives. The save passes it on and
    // stops before it replaces settings.json.
    EXPECT_EQ(answer, HostError::os_error_text(EFBIG));
    // Holds as long as the copy is made under a temporary name and takes the old backup's place
    // once complete; opening the ".bak" itself for writing would already have emptied it.
    EXPECT_EQ(ScratchFolder::read(dir / "settings.json.bak"), "earlier backup");
    EXPECT_EQ(ScratchFolder::read(dir / "settings.json"), invalid);
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.bak.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "settings.json.tmp"));
}

TEST(SaveSettings, NewFilesAndFoldersAreOwnerOnlyAndAUsersModeSurvives) {
    ScratchFolder dir;
    // The umask belongs to the whole process, so the old value is kept and set back at the end.
    // Under 022 a file created with 0666 comes out as 0644, so the 0600 below has to come from the
    // save itself.
    const mode_t umask_before = ::umask(022);  // the usual umask, under which files were 0644
    const auto config = dir / "config/TevraTerminal";
    (void)load_settings(config, two_detected);  // first start
    EXPECT_EQ(mode_of(dir / "config"), 0700u);
    EXPECT_EQ(mode_of(config), 0700u);
    EXPECT_EQ(mode_of(config / "settings.json"), 0600u);

    // A save puts a new file in the old one's place, and new files get 0600, so the old file's
    // mode has to be carried over for 0640 and 0644 to survive.
    for (const mode_t chosen : {0600u, 0640u, 0644u}) {
        ASSERT_EQ(::chmod((config / "settings.json").c_str(), chosen), 0);
        ASSERT_TRUE(save_settings(config, Settings{}).ok());
        EXPECT_EQ(mode_of(config / "settings.json"), chosen);
    }
    // A backup has the mode of the file it copies.
    ScratchFolder::write(config / "settings.json", "{{{");
    // 0640 differs from the 0600 of a new file, so a backup that did not take over the mode would
    // show.
    ASSERT_EQ(::chmod((config / "settings.json").c_str(), 0640), 0);
    ASSERT_TRUE(save_settings(config, Settings{}).ok());
    EXPECT_EQ(mode_of(config / "settings.json.bak"), 0640u);

    // A folder that was there keeps its mode.
    std::filesystem::create_directories(dir / "open");
    ASSERT_EQ(::chmod((dir / "open").c_str(), 0755), 0);
    ASSERT_TRUE(save_settings(dir / "open", Settings{}).ok());
    EXPECT_EQ(mode_of(dir / "open"), 0755u);
    EXPECT_EQ(mode_of(dir / "open/settings.json"), 0600u);
    ::umask(umask_before);
}
#endif

TEST(SaveSettings, BacksUpOnlyAnInvalidFile) {
    struct Case {
        const char* name;
        std::string old_content;
        // Invalid covers more than text that is not JSON: the first case is well-formed, but its
        // profile lacks an id and the settings reader rejects it.
        bool backed_up;
    };
    const Case cases[] = {
        {"invalid", "{\"profiles\": [{\"name\": \"x\"}]}", true},
        {"not JSON", "{{{", true},
        {"valid", "{\"version\": 2}", false},
    };
    for (const auto& c : cases) {
        ScratchFolder dir;
        ScratchFolder::write(dir / "settings.json", c.old_content);
        ScratchFolder::write(dir / "settings.json.bak", "earlier backup");
        Settings s;
        s.profiles.push_back(make_profile("a"));
        ASSERT_TRUE(save_settings(dir.root(), s).ok()) << c.name;
        // In the valid case "earlier backup" must remain: a save over a usable file does not push
        // out the last unusable one that was kept.
        EXPECT_EQ(ScratchFolder::read(dir / "settings.json.bak"), c.backed_up ? c.old_content : "earlier backup")
            << c.name;
        EXPECT_EQ(ScratchFolder::read(dir / "settings.json"), *write_settings_document(s)) << c.name;
    }
}

// Expects the POSIX errno texts of these failures (EISDIR and the like); Windows reports other codes.
#if !defined(_WIN32)
TEST(SaveSettings, FailuresGiveTheSystemTextAndKeepTheOldFile) {
    ScratchFolder dir;
    ScratchFolder::write(dir / "file", "x");
    // "file" is a regular file, so no folder can be created below it. Just the " (os error " part
    // of the text is checked, whichever code the system gives.
    auto no_folder = save_settings(dir / "file/sub", Settings{});
    ASSERT_FALSE(no_folder.ok());
    EXPECT_EQ(no_folder.error().kind, HostErrorKind::Io);
    EXPECT_NE(no_folder.error().message().find(" (os error "), std::string::npos) << no_folder.error().message();

    // Root ignores file modes, so the target is made unreplaceable by being a folder.
    std::filesystem::create_directories(dir / "cfg/settings.json/keep");
    auto blocked = save_settings(dir / "cfg", Settings{});
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.error().message(), HostError::os_error_text(EISDIR));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "cfg/settings.json/keep"));

    // A text the next start would refuse to read is not written.
    Settings huge;
    // With a limit of 4194304 bytes this makes 524288 texts, which need 8 bytes each to reach it.
    // "ab" with its quotes and comma takes 5, so the case relies on the line breaks and
    // indentation of the written document.
    huge.extra["padding"] = std::vector<std::string>(kSettingsFileLimit / 8, "ab");
    ScratchFolder::write(dir / "big/settings.json", "{}");
    auto too_large = save_settings(dir / "big", huge);
    ASSERT_FALSE(too_large.ok());
    EXPECT_EQ(too_large.error().message().rfind("configuração inválida: too large: ", 0), 0u)
        << too_large.error().message();
    EXPECT_EQ(ScratchFolder::read(dir / "big/settings.json"), "{}");

    Settings bad;
    // The byte 0xFF occurs in no valid UTF-8 text, so these settings cannot be written as JSON,
    // and the save has to give up with the old file untouched.
    bad.general.default_profile = "\xFF";
    ScratchFolder::write(dir / "ok/settings.json", "{}");
    auto unwritable = save_settings(dir / "ok", bad);
    ASSERT_FALSE(unwritable.ok());
    EXPECT_EQ(unwritable.error().message().rfind("configuração inválida: ", 0), 0u);
    EXPECT_EQ(ScratchFolder::read(dir / "ok/settings.json"), "{}");
    EXPECT_FALSE(std::filesystem::exists(dir / "ok/settings.json.tmp"));
}
#endif

TEST(SettingsCommands, SaveAfterAnInvalidFileKeepsItAsBackupAndClearsTheWarning) {
    ScratchFolder dir;
    // Well-formed JSON, but the profile has no id; this is noticed at the profile's closing brace,
    // which is column 44.
    const std::string old = "{\"profiles\": [{\"name\": \"x\", \"command\": \"sh\"}]}";
    ScratchFolder::write(dir / "settings.json", old);
    SettingsState state(dir.root(), load_settings(dir.root(), two_detected));

    const auto loaded = settings_load_result(state);
    EXPECT_EQ(loaded.begin().key(), "settings");
    EXPECT_EQ(loaded["warning"], (dir / "settings.json").string() + ": missing field `id` at line 1 column 44");
    EXPECT_EQ(settings_load_result(state)["warning"], loaded["warning"]);  // stays until a save succeeds
    // Tells what the next save will do with the unusable file; once a save has replaced it, the
    // member is null again.
    EXPECT_EQ(loaded["onSave"], "backup");

    auto doc = loaded["settings"];
    doc["general"]["confirmCloseRunning"] = false;
    auto saved = settings_save(state, doc);
    ASSERT_TRUE(saved.ok()) << saved.error().message();
    EXPECT_EQ(ScratchFolder::read(dir / "settings.json.bak"), old);
    EXPECT_EQ((*saved)["general"]["confirmCloseRunning"], false);
    EXPECT_TRUE(settings_load_result(state)["warning"].is_null());
    EXPECT_TRUE(settings_load_result(state)["onSave"].is_null());
    EXPECT_FALSE(state.settings().general.confirm_close_running);
}

TEST(SettingsCommands, UnknownMembersSurviveSavesInByteOrder) {
    ScratchFolder dir;
    // The unknown "zzz" stands before the known members and its "b" before its "a", so the order
    // checked after the save cannot be the input's order merely kept: known members come first,
    // and "a" goes before "b".
    ScratchFolder::write(dir / "settings.json", R"({"zzz": {"b": 1, "a": 2}, "version": 0, "profiles": []})");
    SettingsState state(dir.root(), load_settings(dir.root(), two_detected));
    EXPECT_EQ(state.settings().version, 1u);
    // The version was raised in memory alone: loading left the 0 in the file, and the save below
    // is what writes 1.
    EXPECT_NE(ScratchFolder::read(dir / "settings.json").find("\"version\": 0"), std::string::npos);

    auto saved = settings_save(state, settings_load_result(state)["settings"]);
    ASSERT_TRUE(saved.ok());
    const std::string text = ScratchFolder::read(dir / "settings.json");
    const auto profiles = text.find("\"profiles\"");
    const auto zzz = text.find("\"zzz\"");
    const auto a = text.find("\"a\": 2");
    const auto b = text.find("\"b\": 1");
    EXPECT_NE(text.find("\"version\": 1"), std::string::npos) << text;
    EXPECT_TRUE(profiles < zzz && zzz < a && a < b) << text;
}

// Expects the POSIX errno texts of these failures (EISDIR and the like); Windows reports other codes.
#if !defined(_WIN32)
TEST(SettingsCommands, SaveNormalizesAndAFailedSaveLeavesTheStateAlone) {
    ScratchFolder dir;
    ScratchFolder::write(dir / "settings.json", "{}");
    SettingsState state(dir.root(), load_settings(dir.root(), two_detected));

    Settings s;
    // Ids are made unique in order: the first "cmd" stays, the second becomes "cmd-2", and the
    // third, whose own "cmd-2" is now taken, becomes "cmd-2-2".
    s.profiles = {make_profile("cmd"), make_profile("cmd"), make_profile("cmd-2")};
    auto saved = settings_save(state, s);
    ASSERT_TRUE(saved.ok());
    EXPECT_EQ((*saved)["profiles"][1]["id"], "cmd-2");
    EXPECT_EQ((*saved)["profiles"][2]["id"], "cmd-2-2");
    EXPECT_EQ((*saved)["general"]["defaultProfile"], "cmd");
    const Settings before = state.settings();
    const std::string file_before = ScratchFolder::read(dir / "settings.json");

    // Make the file unreplaceable (see SaveSettings.FailuresGiveTheSystemTextAndKeepTheOldFile).
    std::filesystem::rename(dir / "settings.json", dir / "moved");
    std::filesystem::create_directories(dir / "settings.json/keep");
    auto failed = settings_save(state, Settings{});
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().message(), HostError::os_error_text(EISDIR));
    // The state follows the file: new settings are published after a successful write, so the
    // failed one leaves the earlier settings in use.
    EXPECT_EQ(state.settings(), before);
    EXPECT_EQ(ScratchFolder::read(dir / "moved"), file_before);

    // settings.json is still a folder here, yet the message is about the id: the document is
    // checked before the file is dealt with.
    auto refused = settings_save(state, nlohmann::ordered_json::parse(R"({"profiles": [{"id": 1}]})"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), "configuração inválida: invalid type: integer `1`, expected a string");
}
#endif

TEST(SettingsState, FindProfileIsExactAndIncludesHidden) {
    Settings s;
    s.profiles = {make_profile("Bash"), make_profile("hid", "sh", true)};
    SettingsState state("/nonexistent", s, std::nullopt);
    EXPECT_FALSE(state.find_profile("bash"));
    ASSERT_TRUE(state.find_profile("Bash"));
    // A hidden profile can still be looked up by its id, although it is passed over as the
    // default.
    EXPECT_EQ(state.find_profile("hid")->hidden, true);
    EXPECT_FALSE(state.find_profile(""));
}

TEST(ShellsRedetect, MergesSavesAndPublishes) {
    ScratchFolder dir;
    Settings s;
    // A profile from an earlier detection that was edited since: name, hidden and env are the
    // user's, while the command is out of date.
    auto bash = make_profile("bash", "/old/bash", false, ProfileSource::Detected);
    bash.name = "My Bash";
    bash.hidden = true;
    bash.env = {{"X", "1"}};
    s.profiles = {bash, make_profile("sh", "/usr/local/sh")};  // a custom "sh" blocks the detected one
    s.general.default_profile = "sh";
    ASSERT_TRUE(save_settings(dir.root(), s).ok());
    SettingsState state(dir.root(), load_settings(dir.root()));

    auto detected = two_detected();
    detected[0].args = {"-l"};
    detected.push_back(make_profile("zsh", "/bin/zsh", false, ProfileSource::Detected));
    auto answer = shells_redetect(state, [&] { return detected; });
    ASSERT_TRUE(answer.ok()) << answer.error().message();

    const Settings now = state.settings();
    // bash is updated in place, the custom sh keeps its spot while the detected sh is dropped, and
    // the new zsh goes to the end.
    ASSERT_EQ(now.profiles.size(), 3u);
    // The merge goes by id: command and args come from the new detection, while name, hidden and
    // env stay as the user set them.
    EXPECT_EQ(now.profiles[0].command, "/bin/bash");
    EXPECT_EQ(now.profiles[0].args, std::vector<std::string>{"-l"});
    EXPECT_EQ(now.profiles[0].name, "My Bash");
    EXPECT_TRUE(now.profiles[0].hidden);
    EXPECT_EQ(now.profiles[0].env.at("X"), "1");
    EXPECT_EQ(now.profiles[1], make_profile("sh", "/usr/local/sh"));
    EXPECT_EQ(now.profiles[2].id, "zsh");
    // The answer, the state and the file on disk must hold the same settings, so a caller can use
    // the answer without loading again.
    EXPECT_EQ(*answer, settings_to_json(now));
    EXPECT_EQ(*read_settings_document(ScratchFolder::read(dir / "settings.json")), now);
}

// Expects the POSIX errno texts of these failures (EISDIR and the like); Windows reports other codes.
#if !defined(_WIN32)
TEST(ShellsRedetect, AFailedSaveIsTheAnswerAndChangesNothing) {
    ScratchFolder dir;
    std::filesystem::create_directories(dir / "settings.json/keep");
    SettingsState state(dir.root(), default_settings(), std::string("w"));
    auto answer = shells_redetect(state, two_detected);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().message(), HostError::os_error_text(EISDIR));
    EXPECT_EQ(state.settings(), default_settings());
    EXPECT_EQ(state.warning(), "w");
}
#endif

TEST(SettingsCommands, OverlappingSavesNeverMixTheirFiles) {
    ScratchFolder dir;
    SettingsState state(dir.root(), default_settings(), std::nullopt);
    // Documents of very different sizes, so a mixed write would not parse or would differ.
    Settings small;
    Settings large;
    for (int i = 0; i < 200; ++i) large.profiles.push_back(make_profile("p" + std::to_string(i)));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                // (i + t) % 2 makes neighbouring threads start with opposite documents and each
                // thread switch between them, so small and large saves can overlap. The
                // redetection adds a second kind of writer, which merges into the current settings
                // before it saves.
                EXPECT_TRUE(settings_save(state, (i + t) % 2 == 0 ? small : large).ok());
                (void)shells_redetect(state, two_detected);
            }
        });
    }
    for (auto& th : threads) th.join();
    auto on_disk = read_settings_document(ScratchFolder::read(dir / "settings.json"));
    ASSERT_TRUE(on_disk.ok()) << on_disk.error().detail;
    // Writing the file and publishing the settings have to be one undivided step: if another save
    // could come in between, the last file written and the last state set might belong to
    // different saves.
    EXPECT_EQ(*on_disk, state.settings());
}

#if !defined(_WIN32)
// A child saves in a loop and reports each save it starts on a pipe; it is killed right
// after a random number of reports, so the kill lands inside a save.
TEST(SaveSettings, AKilledSaveNeverLeavesAHalfWrittenFile) {
    ScratchFolder dir;
    Settings small;
    Settings large;
    for (int i = 0; i < 500; ++i) large.profiles.push_back(make_profile("profile-" + std::to_string(i)));
    // 1 << 20 is 1 MiB, well under the 4 MiB limit past which a save would be refused.
    large.extra["padding"] = std::string(1 << 20, 'x');  // makes each save take a while
    std::mt19937 rng(std::random_device{}());
    for (int round = 0; round < 20; ++round) {
        // The rounds share one folder, so a save may also start over the settings.json and the
        // temporary file that an earlier kill left behind.
        ASSERT_TRUE(testing::kill_while_saving(
            [&](unsigned i) { return save_settings(dir.root(), i % 2 == 0 ? small : large).ok(); },
            std::chrono::microseconds(60000), rng))
            << "round " << round;

        if (!std::filesystem::exists(dir / "settings.json")) continue;  // killed before the first rename
        auto on_disk = read_settings_document(ScratchFolder::read(dir / "settings.json"));
        ASSERT_TRUE(on_disk.ok()) << "round " << round << ": " << on_disk.error().detail;
        // A kill before the rename leaves the earlier document, a kill after it the new one. Which
        // of them is found depends on timing, so either passes, as long as it is whole.
        EXPECT_TRUE(*on_disk == small || *on_disk == large) << "round " << round;
    }
}

#endif

}  // namespace
}  // namespace tevra::commands
