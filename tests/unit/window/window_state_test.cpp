// The window-state store: round trip, unusable files (also ones that are not regular
// files or are too large), atomic writing, the modes of the file and its folder.
#include <gtest/gtest.h>

#include <filesystem>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "support/scratch_folder.h"
#include "window/state/window_state.h"

namespace tevra::window {
namespace {

namespace fs = std::filesystem;

class WindowStateTest : public ::testing::Test {
protected:
    void write(const std::string& text) { testing::ScratchFolder::write(dir_ / kWindowStateFile, text); }
    std::string read() { return testing::ScratchFolder::read(dir_ / kWindowStateFile); }

    testing::ScratchFolder scratch_;
    const fs::path dir_ = scratch_.root();
};

TEST_F(WindowStateTest, SavedStateComesBack) {
    // A position of 0, 0 must come back as saved and not as absent, and negative coordinates are
    // kept.
    const WindowState cases[] = {
        {1100, 700, std::nullopt, std::nullopt, false},
        {800, 600, 10, -20, false},
        {1920, 1080, 0, 0, true},
    };
    for (const auto& state : cases) {
        ASSERT_TRUE(save_window_state(dir_, state));
        EXPECT_EQ(load_window_state(dir_), state);
    }
}

TEST_F(WindowStateTest, WritesPrettyJsonAtomicallyIntoANewFolder) {
    const auto nested = dir_ / "a" / "TevraTerminal";
    ASSERT_TRUE(save_window_state(nested, {900, 500, 5, 6, true}));
    // Compared byte for byte: two-space indent, this key order and a final newline.
    EXPECT_EQ(testing::ScratchFolder::read(nested / kWindowStateFile), "{\n  \"width\": 900,\n  \"height\": 500,\n  \"x\": 5,\n  \"y\": 6,\n  \"maximized\": true\n}\n");
    EXPECT_FALSE(fs::exists(nested / (std::string(kWindowStateFile) + ".tmp")));
}

TEST_F(WindowStateTest, UnusableFilesGiveNoState) {
    // The width must be present as a positive whole number in range. The values 0, -5, 1100.5, the
    // string "1100" and 99999999999, which exceeds 32 bits, each make the whole file unusable,
    // although the height is good.
    const char* cases[] = {
        "",
        "not json",
        "[1, 2]",
        R"({"height": 700})",
        R"({"width": 0, "height": 700})",
        R"({"width": -5, "height": 700})",
        R"({"width": "1100", "height": 700})",
        R"({"width": 1100.5, "height": 700})",
        R"({"width": 99999999999, "height": 700})",
    };
    for (const char* text : cases) {
        write(text);
        EXPECT_FALSE(load_window_state(dir_)) << text;
    }
    // A missing file gives no state as well, the normal case on a first start.
    fs::remove(dir_ / kWindowStateFile);
    EXPECT_FALSE(load_window_state(dir_));
}

#if !defined(_WIN32)
TEST_F(WindowStateTest, FilesThatAreNotRegularOrTooLargeGiveNoStateAtOnce) {
    const auto path = dir_ / kWindowStateFile;
    fs::create_symlink("/dev/zero", path);  // read without a bound, this never ends
    EXPECT_FALSE(load_window_state(dir_));
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);  // a plain open() waits here for a writer
    EXPECT_FALSE(load_window_state(dir_));
    fs::remove(path);
    // Trailing blanks are valid JSON, so this text would parse; it is refused for its size alone,
    // which is the limit plus the length of the object.
    write(R"({"width": 900, "height": 500})" + std::string(kWindowStateFileLimit, ' '));
    EXPECT_FALSE(load_window_state(dir_));
}

TEST_F(WindowStateTest, ANewFileIsOwnerOnlyInAPrivateFolderAndAChosenModeSurvives) {
    // With umask 022 default creation would give 0755 for a folder and 0644 for a file, so the
    // 0700 and 0600 expected below show that the store chooses the modes itself. The umask belongs
    // to the whole process, so it is put back before the first ASSERT can leave the test.
    const mode_t umask_before = ::umask(022);
    const auto config = dir_ / "TevraTerminal";
    const auto saved = save_window_state(config, {});
    ::umask(umask_before);
    ASSERT_TRUE(saved);
    const auto mode = [](const fs::path& p) {
        struct stat info {};
        EXPECT_EQ(::stat(p.c_str(), &info), 0) << p;
        return info.st_mode & 07777;
    };
    EXPECT_EQ(mode(config), 0700u);
    EXPECT_EQ(mode(config / kWindowStateFile), 0600u);
    // A mode that differs from the 0600 of a new file, so that the check after the next save can
    // tell a kept mode from a reset one.
    ASSERT_EQ(::chmod((config / kWindowStateFile).c_str(), 0640), 0);
    ASSERT_TRUE(save_window_state(config, {800, 600, 1, 2, false}));
    EXPECT_EQ(mode(config / kWindowStateFile), 0640u);
}
#endif

TEST_F(WindowStateTest, PartsThatDoNotFitAreLeftOut) {
    // The position counts only as a pair: x 3 without a usable y drops both. A bad maximized falls
    // back to false and an unknown key is ignored, while the size is kept in each case.
    const struct {
        const char* text;
        WindowState expected;
    } cases[] = {
        {R"({"width": 800, "height": 600, "x": 3})", {800, 600, std::nullopt, std::nullopt, false}},
        {R"({"width": 800, "height": 600, "x": 3, "y": "4"})", {800, 600, std::nullopt, std::nullopt, false}},
        {R"({"width": 800, "height": 600, "maximized": "yes"})", {800, 600, std::nullopt, std::nullopt, false}},
        {R"({"width": 800, "height": 600, "x": 1, "y": 2, "extra": [1]})", {800, 600, 1, 2, false}},
    };
    for (const auto& c : cases) {
        write(c.text);
        EXPECT_EQ(load_window_state(dir_), c.expected) << c.text;
    }
}

TEST_F(WindowStateTest, SavingWhereNoFolderCanBeMadeFails) {
    // A regular file stands where a parent folder is needed, so no folder can be created below it.
    testing::ScratchFolder::write(dir_ / "file", "x");
    auto st = save_window_state(dir_ / "file" / "sub", {});
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().kind, HostErrorKind::Io);
    EXPECT_NE(st.error().message().find("(os error "), std::string::npos);
}

TEST(WindowPositionTest, ASavedPositionIsUsedOnlyWhenTheTopEdgeIsOnAScreen) {
    const std::vector<ScreenArea> two_screens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        WindowState state;
        bool on_screen;
    };
    // Sideways, x -1050 with width 1100 leaves 50 px visible, too little, while -1000 leaves 100.
    // The screens end at 1920 + 1280 = 3200, so 3400 lies beyond both. Downwards, y 1060 leaves 20
    // px of the 1080 high screen, too little, and 1040 leaves 40, which is enough.
    const Case cases[] = {
        {{1100, 700, 100, 100, false}, true},
        {{1100, 700, 2000, 50, false}, true},         // on the second screen
        {{1100, 700, 3400, 50, false}, false},        // right of every screen (a screen that went away)
        {{1100, 700, -1050, 0, false}, false},        // 50 px on screen: not enough to grab
        {{1100, 700, -1000, 0, false}, true},         // 100 px on screen
        {{1100, 700, -1080, 0, false}, false},        // only 20 px on screen
        {{1100, 700, 100, -5, false}, false},         // top edge above the screen
        {{1100, 700, 100, 1060, false}, false},       // top edge too low to grab
        {{1100, 700, 100, 1040, false}, true},
        {{1100, 700, std::nullopt, std::nullopt, false}, false},  // nothing saved: centre
    };
    for (const auto& c : cases) {
        EXPECT_EQ(position_on_screen(c.state, two_screens), c.on_screen) << c.state.x.value_or(-1) << "," << c.state.y.value_or(-1);
    }
    // With no screens at all, even 0, 0 is refused.
    EXPECT_FALSE(position_on_screen({1100, 700, 0, 0, false}, {}));
}

}  // namespace
}  // namespace tevra::window
