// The theme file store over real temporary folders.
#include <cerrno>
#include <chrono>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "commands/themes.h"
#if !defined(_WIN32)  // a save killed midway: the killed saver is a forked copy of the test
#include <sys/stat.h>

#include "support/kill_while_saving.h"
#endif
#include "support/scratch_folder.h"

namespace tevra::commands {
namespace {

using testing::ScratchFolder;
using nlohmann::json;

// Saving gives this one text for a bad id, a missing id and a value that is no object alike.
// Deleting by a bad id has its own text, so the two can't share a constant.
const std::string kNoId = "configuração inválida: tema sem id válido (use a-z, 0-9 e -)";

// The length limit is pinned from both sides, 64 passing and 65 failing. The id "0-9" is a literal
// three-character slug here, not a range.
TEST(ThemeId, OnlySlugsOfOneTo64Characters) {
    const struct {
        std::string id;
        bool valid;
    } cases[] = {
        {"solarized-dark", true}, {"a", true}, {std::string(64, 'a'), true}, {"0-9", true},
        {"", false}, {std::string(65, 'a'), false}, {"Solarized", false}, {"my theme", false},
        {"../x", false}, {"a/b", false}, {"a.b", false}, {"a_b", false}, {"é", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_valid_theme_id(c.id), c.valid) << c.id;
}

TEST(ThemesSave, RefusesValuesWithoutAValidId) {
    ScratchFolder dir;
    // Three kinds of refusal: id strings that break the slug rule, an id that is a number or
    // absent, and values that aren't objects at all. The last kind must give an error rather than
    // an exception from looking up a key.
    const json cases[] = {
        json{{"id", "Solarized"}}, json{{"id", "my theme"}}, json{{"id", "../x"}}, json{{"id", ""}},
        json{{"id", std::string(65, 'a')}}, json{{"id", 5}}, json{{"name", "x"}}, json::array({"x"}),
        json("x"), json(nullptr),
    };
    for (const auto& theme : cases) {
        auto r = themes_save(dir / "themes", theme);
        ASSERT_FALSE(r.ok()) << theme.dump();
        EXPECT_EQ(r.error().message(), kNoId) << theme.dump();
    }
    // Nothing was created, not even outside the folder.
    EXPECT_FALSE(std::filesystem::exists(dir / "themes"));
    // Joined unchecked, the id "../x" would give themes/../x.json, which is this path.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.json"));
}

TEST(ThemesSave, StoresTheWholeValueSortedAndReplacesBySameId) {
    ScratchFolder dir;
    const auto themes = dir / "a/b/themes";  // created with its parents
    const std::string id64(64, 'z');
    ASSERT_TRUE(themes_save(themes, json{{"id", id64}}).ok());
    EXPECT_TRUE(std::filesystem::exists(themes / (id64 + ".json")));

    // The second value has no "name", so its absence from the stored text shows that a save
    // replaces the file rather than merging into it.
    const json first = {{"id", "mine"}, {"name", "First"}};
    const json second = json::parse(R"({"type": "dark", "id": "mine", "ui": {"z": "#000", "a": "#fff"}, "extra": [{"b": 1, "a": "é"}]})");
    auto saved = themes_save(themes, first);
    ASSERT_TRUE(saved.ok());
    EXPECT_TRUE(saved->is_null());
    ASSERT_TRUE(themes_save(themes, second).ok());
    // The text is compared byte for byte: keys sorted at each level, also inside arrays, two-space
    // indent, "é" kept as UTF-8 rather than escaped, and a final newline.
    EXPECT_EQ(ScratchFolder::read(themes / "mine.json"), R"({
  "extra": [
    {
      "a": "é",
      "b": 1
    }
  ],
  "id": "mine",
  "type": "dark",
  "ui": {
    "a": "#fff",
    "z": "#000"
  }
}
)");
    // The temporary file must be gone once a save succeeds.
    EXPECT_FALSE(std::filesystem::exists(themes / "mine.json.tmp"));
    EXPECT_EQ(*read_theme_file(themes / "mine.json"), second);
}

// Expects the POSIX errno texts of these failures (EISDIR and the like); Windows reports other codes.
#if !defined(_WIN32)
TEST(ThemesSave, AFailedWriteKeepsTheEarlierFile) {
    ScratchFolder dir;
    ASSERT_TRUE(themes_save(dir.root(), json{{"id", "t"}, {"v", 1}}).ok());
    // A folder holding an entry can't be opened for writing, and a plain remove can't clear it
    // away either.
    std::filesystem::create_directories(dir / "t.json.tmp/keep");  // the temporary file cannot be written
    auto r = themes_save(dir.root(), json{{"id", "t"}, {"v", 2}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), HostError::os_error_text(EISDIR));
    // Still 1 and not 2: the failure comes before anything touches t.json.
    EXPECT_EQ((*read_theme_file(dir / "t.json"))["v"], 1);

    // A regular file stands where a parent folder is needed, so the folders can't be created. Just
    // the error kind is checked here, not its text.
    ScratchFolder::write(dir / "file", "x");
    auto no_folder = themes_save(dir / "file/themes", json{{"id", "t"}});
    ASSERT_FALSE(no_folder.ok());
    EXPECT_EQ(no_folder.error().kind, HostErrorKind::Io);
}
#endif

// Expects the POSIX errno texts of these failures (EISDIR and the like); Windows reports other codes.
#if !defined(_WIN32)
TEST(ThemesDelete, RemovesOnlyValidIdsAndMissingIsFine) {
    ScratchFolder dir;
    ScratchFolder::write(dir / "themes/dark.json", "{}");
    // This file sits beside the themes folder, exactly where the id "../Dracula" would lead, so
    // its survival shows that the id is checked before a path is used.
    ScratchFolder::write(dir / "Dracula.json", "{}");
    auto bad = themes_delete(dir / "themes", "Dracula");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message(), "configuração inválida: id de tema inválido");
    for (const std::string& id : {std::string("../Dracula"), std::string(), std::string(65, 'a')})
        EXPECT_EQ(themes_delete(dir / "themes", id).error().message(), "configuração inválida: id de tema inválido");
    EXPECT_TRUE(std::filesystem::exists(dir / "Dracula.json"));

    EXPECT_TRUE(themes_delete(dir / "themes", "dark")->is_null());
    EXPECT_FALSE(std::filesystem::exists(dir / "themes/dark.json"));
    // Deleting again succeeds with the same null result, so a caller needn't check first whether
    // the theme exists.
    EXPECT_TRUE(themes_delete(dir / "themes", "dark")->is_null());
    EXPECT_TRUE(themes_delete(dir / "no-folder", "x")->is_null());

    // An empty folder is something std::filesystem::remove would delete without complaint. The
    // delete must report EISDIR instead.
    std::filesystem::create_directories(dir / "themes/dir.json");
    auto folder = themes_delete(dir / "themes", "dir");
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().message(), HostError::os_error_text(EISDIR));
}
#endif

// Expects the POSIX errno texts of these failures (EISDIR and the like); Windows reports other codes.
#if !defined(_WIN32)
TEST(ReadThemeFile, SizeLimitByteOrderMarksAndStrictJson) {
    ScratchFolder dir;
    const std::string bom = "\xEF\xBB\xBF";
    // Exactly at the limit: a JSON text padded with spaces.
    const std::string at_limit = "{\"id\": \"x\"}" + std::string(kThemeFileLimit - 11, ' ');
    // The literal is 11 bytes long, so the padding of limit - 11 lands exactly on the limit. If
    // the literal changes without that number, this stops the test before the two boundary cases
    // lose their meaning.
    ASSERT_EQ(at_limit.size(), kThemeFileLimit);
    const struct {
        const char* name;
        std::string content;
        std::string error;  // empty: read, giving `value`
        json value;
    } cases[] = {
        {"at the limit", at_limit, "", json{{"id", "x"}}},
        {"one byte over", at_limit + " ", "configuração inválida: arquivo grande demais para ser um tema", nullptr},
        {"one mark", bom + "{\"a\": 1}", "", json{{"a", 1}}},
        {"two marks", bom + bom + " [1]", "", json::array({1})},
        {"a number", "42\n", "", 42},
        {"unfinished object", "{\n  \"id\": \"x\",\n", "configuração inválida: EOF while parsing an object at line 3 column 0", nullptr},
        {"trailing text", "{} x", "configuração inválida: trailing characters at line 1 column 4", nullptr},
        {"mark after text", " " + bom + "{}", "configuração inválida: expected value at line 1 column 2", nullptr},
        {"empty", "", "configuração inválida: EOF while parsing a value at line 1 column 0", nullptr},
    };
    for (const auto& c : cases) {
        const auto path = dir / "theme.json";
        ScratchFolder::write(path, c.content);
        auto r = read_theme_file(path);
        if (c.error.empty()) {
            // The streamed r.error() is evaluated only if the assertion fails, so it is not called
            // on a good result.
            ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().message();
            EXPECT_EQ(*r, c.value) << c.name;
        } else {
            ASSERT_FALSE(r.ok()) << c.name;
            EXPECT_EQ(r.error().message(), c.error) << c.name;
        }
    }
    EXPECT_EQ(read_theme_file(dir / "missing.json").error().message(), HostError::os_error_text(ENOENT));
    std::filesystem::create_directories(dir / "folder.json");
    // A folder keeps its system error text, unlike the FIFO and the device in the next test, which
    // get a fixed message.
    EXPECT_EQ(read_theme_file(dir / "folder.json").error().message(), HostError::os_error_text(EISDIR));
}

TEST(ReadThemeFile, AFifoOrADeviceIsRefusedAtOnce) {
    // The user may pick any file: a FIFO would hold a worker in open(), /dev/zero in read().
    ScratchFolder dir;
    ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    // The entry is a link, so what counts is the device it leads to, not the .json name.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
    for (const char* name : {"fifo.json", "zero.json"}) {
        const auto r = read_theme_file(dir / name);
        ASSERT_FALSE(r.ok()) << name;
        EXPECT_EQ(r.error().message(), "not a regular file") << name;
    }
    ScratchFolder::write(dir / "ok.json", R"({"id": "ok"})");
    EXPECT_EQ(themes_list(dir.root()), json::array({json{{"id", "ok"}}}));  // the others are left out
}

TEST(ThemesSave, ANewFileIsOwnerOnlyInAPrivateFolderAndAChosenModeSurvives) {
    ScratchFolder dir;
    const auto themes = dir / "TevraTerminal/themes";
    // With 022, default creation would give 0755 folders and 0644 files, so the stricter modes
    // below must come from the save itself. The umask belongs to the whole process and is put back
    // before the first ASSERT, which could return early and leave it changed for later tests.
    const mode_t umask_before = ::umask(022);
    const auto saved = themes_save(themes, json{{"id", "mine"}});
    ::umask(umask_before);
    ASSERT_TRUE(saved.ok());
    // EXPECT is used because ASSERT returns without a value, which a lambda returning the mode
    // can't do. The mask 07777 drops the file type bits and keeps the permissions.
    const auto mode = [](const std::filesystem::path& p) {
        struct stat info {};
        EXPECT_EQ(::stat(p.c_str(), &info), 0) << p;
        return info.st_mode & 07777;
    };
    EXPECT_EQ(mode(dir / "TevraTerminal"), 0700u);
    EXPECT_EQ(mode(themes), 0700u);
    EXPECT_EQ(mode(themes / "mine.json"), 0600u);
    // A replacing save renames a new file over the old one, so the chosen 0644 would fall back to
    // 0600 unless it is carried over.
    ASSERT_EQ(::chmod((themes / "mine.json").c_str(), 0644), 0);
    ASSERT_TRUE(themes_save(themes, json{{"id", "mine"}, {"name", "Mine"}}).ok());
    EXPECT_EQ(mode(themes / "mine.json"), 0644u);
}
#endif

// Expects the POSIX errno texts of these failures (EISDIR and the like); Windows reports other codes.
#if !defined(_WIN32)
TEST(ThemesList, KeepsReadableJsonFilesInByteOrder) {
    ScratchFolder dir;
    EXPECT_EQ(themes_list(dir / "themes"), json::array());  // no folder yet

    const auto themes = dir / "themes";
    ScratchFolder::write(themes / "b.json", R"({"id": "b"})");
    ScratchFolder::write(themes / "a.json", R"({"id": "a"})");
    // The extension is matched by case, so this valid JSON is left out, as is the leftover
    // temporary file below.
    ScratchFolder::write(themes / "c.JSON", R"({"id": "c"})");
    ScratchFolder::write(themes / "d.json.tmp", R"({"id": "d"})");
    // A name that is nothing but the extension doesn't count as a theme.
    ScratchFolder::write(themes / ".json", R"({"id": "hidden"})");
    ScratchFolder::write(themes / "notes.txt", R"({"id": "notes"})");
    // 'B' is byte 0x42 and 'a' is 0x61, so this comes first. It is also an array without an id,
    // and is listed all the same.
    ScratchFolder::write(themes / "B.json", "[\"upper case sorts first\"]");
    ScratchFolder::write(themes / "broken.json", "{");
    // Valid JSON two bytes over the limit, so size alone excludes it.
    ScratchFolder::write(themes / "big.json", "{}" + std::string(kThemeFileLimit, ' '));
    std::filesystem::create_directories(themes / "folder.json");
    EXPECT_EQ(themes_list(themes),
              json::parse(R"([["upper case sorts first"], {"id": "a"}, {"id": "b"}])"));
}
#endif

#if !defined(_WIN32)
TEST(ThemesSave, AKilledSaveNeverLeavesAHalfWrittenFile) {
    ScratchFolder dir;
    const json small = {{"id", "t"}};
    // Half a mebibyte of padding makes the write long enough for a kill to land inside it, yet the
    // file must stay within kThemeFileLimit or the read below would fail.
    const json large = {{"id", "t"}, {"padding", std::string(1 << 19, 'x')}};
    std::mt19937 rng(std::random_device{}());
    // The folder is shared by all the rounds, so a later save may meet a temporary file left by a
    // killed one and must cope with it.
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(testing::kill_while_saving(
            [&](unsigned i) { return themes_save(dir.root(), i % 2 == 0 ? small : large).ok(); },
            std::chrono::microseconds(20000), rng))
            << "round " << round;

        if (!std::filesystem::exists(dir / "t.json")) continue;  // killed before the first rename
        auto on_disk = read_theme_file(dir / "t.json");
        ASSERT_TRUE(on_disk.ok()) << "round " << round << ": " << on_disk.error().message();
        // Either value may be there, depending on when the kill came, but it must be a whole one.
        EXPECT_TRUE(*on_disk == small || *on_disk == large) << "round " << round;
    }
    // A leftover t.json.tmp must not show up as a theme.
    EXPECT_EQ(themes_list(dir.root()).size(), std::filesystem::exists(dir / "t.json") ? 1u : 0u);
}

#endif

}  // namespace
}  // namespace tevra::commands
