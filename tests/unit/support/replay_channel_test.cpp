// The replay channel: the bound on the replay (oldest text dropped first, cut where a
// character starts), the replay's pieces, and a reattach in the middle of a stream:
// the new receiver gets the replay then the live output, nothing lost or doubled.
#include "support/replay_channel.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/recording_channel.h"

namespace tevra {
namespace {

using Json = nlohmann::ordered_json;
using tevra::testing::RecordingChannel;

Json output_message(const std::string& text) { return Json{{"type", "data"}, {"data", text}}; }

bool starts_a_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

TEST(ReplayChannel, KeepsTheNewestTextUpToItsBoundCutWhereACharacterStarts) {
    struct Case {
        const char* name;
        std::size_t bound;
        std::vector<std::string> sent;
        std::string replay;
    } cases[] = {
        {"under the bound", 16, {"abc", "def"}, "abcdef"},
        {"exactly the bound", 6, {"abc", "def"}, "abcdef"},
        {"the oldest piece goes whole", 3, {"abc", "def"}, "def"},
        {"the oldest piece is cut", 4, {"abc", "def"}, "cdef"},
        {"one piece over the bound keeps its end", 4, {"abcdefgh"}, "efgh"},
        {"a cut never splits a character", 4, {"\xC3\xA9\xC3\xA9\xC3\xA9"}, "\xC3\xA9\xC3\xA9"},
        {"nor a three-byte one", 5, {"ab\xE2\x82\xAC", "cd"}, "\xE2\x82\xAC" "cd"},
        {"cut one byte into a character", 5, {"a\xE2\x82\xAC", "xyz"}, "xyz"},
    };
    for (const auto& c : cases) {
        auto receiver = std::make_shared<RecordingChannel>();
        ReplayChannel channel(receiver, c.bound);
        for (const auto& text : c.sent) EXPECT_TRUE(channel.send(output_message(text))) << c.name;
        EXPECT_EQ(channel.replay(), c.replay) << c.name;
        std::string all;
        for (const auto& text : c.sent) all += text;
        EXPECT_EQ(receiver->output(), all) << c.name << ": the receiver gets everything";
    }
}

TEST(ReplayChannel, TheExitMessageAndAFailingReceiverPassThroughAndKeepNoText) {
    struct Refusing final : SessionChannel {
        bool send(const Json&) override { return false; }
    };
    ReplayChannel channel(std::make_shared<Refusing>());
    EXPECT_FALSE(channel.send(output_message("kept")));
    EXPECT_FALSE(channel.send(Json{{"type", "exit"}, {"code", 0}}));
    EXPECT_EQ(channel.replay(), "kept");
}

TEST(ReplayChannel, AReplayGoesOutInPiecesThatEndWhereACharacterStarts) {
    // Three-byte characters, so that a piece's natural end falls inside one.
    std::string text;
    while (text.size() < 3 * ReplayChannel::kPieceBytes + 100) text += "\xE2\x82\xAC";
    ReplayChannel channel(std::make_shared<RecordingChannel>(), 4 * ReplayChannel::kPieceBytes);
    channel.send(output_message(text));

    auto receiver = std::make_shared<RecordingChannel>();
    channel.reattach(receiver);
    const auto messages = receiver->messages();
    ASSERT_EQ(messages.size(), 4u);
    for (const auto& m : messages) {
        const auto& piece = m["data"].get_ref<const std::string&>();
        EXPECT_LE(piece.size(), ReplayChannel::kPieceBytes);
        EXPECT_TRUE(starts_a_character(piece.front()));
        EXPECT_EQ(piece.size() % 3, 0u) << "whole characters only";
    }
    EXPECT_EQ(receiver->output(), text);
    EXPECT_TRUE(receiver->problems().empty());
}

// A sender streams numbered texts while the receiver changes three times. The replay is
// larger than the stream, so each receiver's output is the stream from its start up to
// where the next receiver took over, and the last receiver's is the whole stream.
TEST(ReplayChannel, AReattachInTheMiddleOfAStreamLosesAndDoublesNothing) {
    constexpr int kMessages = 20000;
    std::string stream;
    for (int i = 0; i < kMessages; ++i) stream += std::to_string(i) + ";";

    std::vector<std::shared_ptr<RecordingChannel>> receivers{std::make_shared<RecordingChannel>()};
    ReplayChannel channel(receivers.front(), stream.size() + 1);
    std::atomic<int> sent{0};
    std::thread sender([&] {
        for (int i = 0; i < kMessages; ++i) {
            channel.send(output_message(std::to_string(i) + ";"));
            sent.store(i + 1);
        }
        channel.send(Json{{"type", "exit"}, {"code", 0}});
    });
    for (int at : {kMessages / 4, kMessages / 2, 3 * kMessages / 4}) {
        while (sent.load() < at) std::this_thread::yield();
        receivers.push_back(std::make_shared<RecordingChannel>());
        channel.reattach(receivers.back());
    }
    sender.join();

    for (std::size_t i = 0; i + 1 < receivers.size(); ++i) {
        const auto out = receivers[i]->output();
        EXPECT_EQ(stream.compare(0, out.size(), out), 0) << "receiver " << i << " got the stream's start";
        EXPECT_FALSE(receivers[i]->exited());
    }
    const auto& last = receivers.back();
    EXPECT_TRUE(last->exited());
    EXPECT_EQ(last->output(), stream);
    for (const auto& r : receivers) EXPECT_TRUE(r->problems().empty());
}

// The same with a replay far smaller than the stream: the last receiver gets the
// stream's end, whole from where its replay starts.
TEST(ReplayChannel, AReattachWithABoundedReplayGivesTheStreamsEnd) {
    constexpr int kMessages = 20000;
    std::string stream;
    for (int i = 0; i < kMessages; ++i) stream += std::to_string(i) + ";";
    ReplayChannel channel(std::make_shared<RecordingChannel>(), 1000);
    std::atomic<int> sent{0};
    std::thread sender([&] {
        for (int i = 0; i < kMessages; ++i) {
            channel.send(output_message(std::to_string(i) + ";"));
            sent.store(i + 1);
        }
    });
    while (sent.load() < kMessages / 2) std::this_thread::yield();
    auto receiver = std::make_shared<RecordingChannel>();
    channel.reattach(receiver);
    sender.join();

    const auto out = receiver->output();
    ASSERT_GE(out.size(), 1000u);
    EXPECT_EQ(stream.compare(stream.size() - out.size(), out.size(), out), 0) << "a suffix of the stream";
    EXPECT_EQ(receiver->messages().front()["data"].get_ref<const std::string&>().size(), 1000u)
        << "the replay is the bound's worth of text";
}

}  // namespace
}  // namespace tevra
