// The session file's writer killed in the middle of its writes: the file on disk is always
// one whole session that was handed to it, never a torn or empty one, and a temporary file
// the kill left is taken over by the next write.
#include "app/session_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "app/saved_session.h"
#include "support/scratch_folder.h"
#if !defined(_WIN32)  // forked copies of the test, killed with SIGKILL
#include "support/kill_while_saving.h"
#endif

namespace tevra::app {
namespace {

using namespace std::chrono_literals;

#if !defined(_WIN32)

// A session of tabs tabs, each with lines lines of coloured 78-column scroll-back.
SavedSession session_of(int tabs, int lines) {
    SavedSession session;
    for (int t = 0; t < tabs; ++t) {
        std::string scrollback;
        for (int n = 0; n < lines; ++n)
            scrollback += "\x1b[3" + std::to_string(n % 7 + 1) + "m" + std::to_string(n) + "\x1b[0m " + std::string(72, 'a' + t % 26) + "\r\n";
        session.tabs.push_back({"bash", "/home/user/" + std::to_string(t), "Tab " + std::to_string(t), std::move(scrollback)});
    }
    session.active = static_cast<std::size_t>(tabs - 1);
    return session;
}

TEST(SessionWriterKilled, LeavesOneWholeSessionAndTheNextWriteTakesOverItsTemporaryFile) {
    testing::ScratchFolder dir;
    const auto path = dir / "state/TevraTerminal/session.json";
    const auto tmp = dir / "state/TevraTerminal/session.json.tmp";
    const SavedSession small = session_of(1, 10);
    const SavedSession large = session_of(10, 2000);  // about 2 MB: each write takes a while
    const std::string texts[] = {session_text(small), session_text(large)};
    const auto known = [](const std::string&) { return true; };
    std::mt19937 rng(std::random_device{}());
    for (int round = 0; round < 20; ++round) {
        // Each save is a writer of its own handed one text and closed: close() writes it on
        // the writer's thread and returns once it is in place.
        ASSERT_TRUE(testing::kill_while_saving(
            [&](unsigned i) {
                SessionWriter writer(path, 0ms);
                writer.update(texts[i % 2]);
                writer.close();
                return std::filesystem::exists(path);
            },
            std::chrono::microseconds(30000), rng))
            << "round " << round;

        if (!std::filesystem::exists(path)) continue;  // killed before the first rename
        auto reading = read_session_text(testing::ScratchFolder::read(path), known);
        ASSERT_FALSE(reading.damage) << "round " << round << ": " << *reading.damage;
        EXPECT_TRUE(reading.session == small || reading.session == large) << "round " << round;
    }

    SessionWriter writer(path, 0ms);
    writer.update(texts[0]);
    writer.close();
    EXPECT_EQ(testing::ScratchFolder::read(path), texts[0]);
    EXPECT_FALSE(std::filesystem::exists(tmp)) << "the temporary file of a killed write is left behind";
}

#endif

}  // namespace
}  // namespace tevra::app
