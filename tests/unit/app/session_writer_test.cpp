// The session file's writer: its schedule over a clock moved by hand (at once after a quiet
// spell, then at most once per interval while changes go on, never without a change), and
// the thread writing the newest text, owner-only, with what is pending written at close.
#include "app/session_writer.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include "app/session_keeper.h"
#include "support/scratch_folder.h"

namespace tevra::app {
namespace {

using namespace std::chrono_literals;
using Clock = WriteSchedule::Clock;

TEST(WriteSchedule, WritesAtOnceAfterAQuietSpellThenAtMostOncePerInterval) {
    const Clock::time_point t0{};
    WriteSchedule schedule(3s);
    EXPECT_FALSE(schedule.due()) << "nothing changed";
    schedule.changed(t0);
    EXPECT_EQ(schedule.due(), t0) << "the first change";
    schedule.written(t0);
    EXPECT_FALSE(schedule.due()) << "written, nothing changed since";
    schedule.changed(t0 + 1s);
    schedule.changed(t0 + 2s);
    EXPECT_EQ(schedule.due(), t0 + 3s) << "changes within the interval wait for its end";
    schedule.written(t0 + 3s);
    schedule.changed(t0 + 10s);
    EXPECT_EQ(schedule.due(), t0 + 10s) << "a change long after the last write";
}

std::string read_when(const std::filesystem::path& path, const std::string& expected) {
    // Polls for a condition, never a fixed wait: the writer's own thread writes.
    for (int i = 0; i < 2000; ++i) {
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) {
            auto text = testing::ScratchFolder::read(path);
            if (text == expected) return text;
        }
        std::this_thread::sleep_for(5ms);
    }
    return std::filesystem::exists(path) ? testing::ScratchFolder::read(path) : "(missing)";
}

TEST(SessionWriter, WritesTheNewestTextOwnerOnlyInAPrivateFolder) {
    testing::ScratchFolder dir;
    const auto path = dir / "state/TevraTerminal/session.json";
    SessionWriter writer(path, 10ms);
    writer.update("one");
    EXPECT_EQ(read_when(path, "one"), "one");
    writer.update("two");
    writer.update("three");
    EXPECT_EQ(read_when(path, "three"), "three");
#if !defined(_WIN32)
    // Modes are POSIX's: on Windows the file takes the permissions of the user's profile.
    struct stat file {}, folder {};
    ASSERT_EQ(::stat(path.c_str(), &file), 0);
    ASSERT_EQ(::stat(path.parent_path().c_str(), &folder), 0);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
#endif
    EXPECT_FALSE(std::filesystem::exists(dir / "state/TevraTerminal/session.json.tmp"));
}

TEST(SessionWriter, ClosingWritesWhatIsPendingAtOnceAndNothingAfter) {
    testing::ScratchFolder dir;
    const auto path = dir / "session.json";
    SessionWriter writer(path, 1h);
    writer.update("first");  // written at once: nothing was written before
    EXPECT_EQ(read_when(path, "first"), "first");
    writer.update("last");  // due only in an hour
    writer.close();
    EXPECT_EQ(testing::ScratchFolder::read(path), "last");
    writer.update("after");
    writer.close();
    EXPECT_EQ(testing::ScratchFolder::read(path), "last");
}

TEST(SessionKeeper, JoinsThePagesRecordWithTheNewestScrollBacks) {
    testing::ScratchFolder dir;
    const auto path = dir / "session.json";
    auto writer = std::make_shared<SessionWriter>(path, 1h);
    SessionKeeper keeper(writer);
    PageTabsListing listing{{{"a", "sh", "/tmp", "Mine", true, {}}, {"b", "bash", std::nullopt, "bash", false, {}}}, "b"};
    keeper.save(listing, {{"a", {"old a", std::nullopt}}, {"b", {"b text", std::nullopt}}, {"gone", {"x", "/x"}}});
    keeper.save(listing, {{"a", {"new a", std::nullopt}}});
    writer->close();
    SavedSession expected{{{"sh", "/tmp", "Mine", "new a"}, {"bash", std::nullopt, std::nullopt, "b text"}}, 1};
    EXPECT_EQ(read_session_text(testing::ScratchFolder::read(path), [](const std::string&) { return true; }).session,
              expected);
}

// A tab keeps the folder its shell was last known in; with none known, the one it opened in.
TEST(SessionKeeper, SavesTheFolderEachShellWasLastKnownIn) {
    PageTabsListing listing{{{"a", "sh", "/home/u", std::nullopt, false, {}},
                             {"b", "sh", "/home/u", std::nullopt, false, {}},
                             {"c", "sh", std::nullopt, std::nullopt, false, {}},
                             {"d", "sh", "/srv", std::nullopt, false, {}}},
                            std::nullopt};
    std::map<std::string, SessionState> states{{"a", {"", "/tmp"}}, {"b", {"", std::nullopt}}, {"c", {"", "/var"}}};
    auto folders = saved_session_of(listing, states).tabs;
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(folders[0].cwd, "/tmp");
    EXPECT_EQ(folders[1].cwd, "/home/u");
    EXPECT_EQ(folders[2].cwd, "/var");
    EXPECT_EQ(folders[3].cwd, "/srv");

    // A later scroll-back without a folder forgets the one told before: the page tells each
    // state whole, and a shell whose folder it no longer knows is back to the tab's.
    testing::ScratchFolder dir;
    auto writer = std::make_shared<SessionWriter>(dir / "session.json", 1h);
    SessionKeeper keeper(writer);
    keeper.save(listing, {{"a", {"one", "/tmp"}}});
    keeper.save(listing, {{"a", {"two", std::nullopt}}});
    writer->close();
    auto saved = read_session_text(testing::ScratchFolder::read(dir / "session.json"), [](const std::string&) { return true; });
    EXPECT_EQ(saved.session.tabs.at(0).cwd, "/home/u");
    EXPECT_EQ(saved.session.tabs.at(0).scrollback, "two");
}

}  // namespace
}  // namespace tevra::app
