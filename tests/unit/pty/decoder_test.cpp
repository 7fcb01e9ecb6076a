// Incremental UTF-8 decoder: split characters, ill-formed input, dropped tails, and
// chunking independence.
#include "pty/decoder.h"

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tevra::pty {
namespace {

// Feeds byte strings to the UTF-8 decoder whole and in pieces and compares the text that comes
// out. The table cases keep one decoder across a case's chunks, so bytes held back by one read
// have to be completed or rejected by the next. Two plain tests then look at the tail itself:
// finish() throws it away, and decode_step hands it back to the caller. The last test uses
// whole-string decoding as the reference for random chunkings, comparing both the text and the
// number of bytes still pending.
const std::string R = "\xEF\xBF\xBD";  // U+FFFD

struct ChunkCase {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> texts;  // decoded text after each chunk
};

void PrintTo(const ChunkCase& c, std::ostream* os) { *os << c.name; }

class DecoderChunks : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(DecoderChunks, GivesTheExpectedTextPerRead) {
    const auto& c = GetParam();
    Utf8Decoder d;
    // The loop indexes texts by chunk number, so a case with unequal lists has to stop here before
    // it reads past the end.
    ASSERT_EQ(c.chunks.size(), c.texts.size());
    for (std::size_t i = 0; i < c.chunks.size(); ++i) {
        EXPECT_EQ(d.decode(c.chunks[i]), c.texts[i]) << "after chunk " << i;
        // A UTF-8 character has at most four bytes, so an unfinished one holds at most three.
        EXPECT_LE(d.pending_size(), 3u);
    }
}

// The number of replacement characters matters. E2 82 before "A" is a valid beginning cut short
// and gives one, while ED A0 80 gives three because A0 cannot follow ED. Literals such as "\xA9"
// "b" are split because a hex escape would otherwise take the b as another digit. Names become
// test names, so they must be unique and use letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecoderChunks,
    ::testing::Values(
        ChunkCase{"e_acute_split", {"a\xC3", "\xA9" "b"}, {"a", "\xC3\xA9" "b"}},
        ChunkCase{"three_byte_split_after_two", {"x\xE2\x82", "\xAC"}, {"x", "\xE2\x82\xAC"}},
        ChunkCase{"three_byte_alone_sends_nothing", {"\xE2\x82", "\xAC!"}, {"", "\xE2\x82\xAC!"}},
        ChunkCase{"four_byte_split_1_3", {"\xF0", "\x9F\x98\x80"}, {"", "\xF0\x9F\x98\x80"}},
        ChunkCase{"four_byte_split_3_1", {"\xF0\x9F\x98", "\x80"}, {"", "\xF0\x9F\x98\x80"}},
        ChunkCase{"four_byte_one_at_a_time", {"\xF0", "\x9F", "\x98", "\x80"}, {"", "", "", "\xF0\x9F\x98\x80"}},
        ChunkCase{"invalid_byte_between", {"a\xFF" "b"}, {"a" + R + "b"}},
        ChunkCase{"truncated_then_ascii", {"\xE2\x82" "A"}, {R + "A"}},
        ChunkCase{"truncated_then_ascii_split", {"\xE2\x82", "A"}, {"", R + "A"}},
        ChunkCase{"lead_then_new_lead_split", {"\xC3", "\xC3\xA9"}, {"", R + "\xC3\xA9"}},
        ChunkCase{"surrogate", {"\xED\xA0\x80"}, {R + R + R}},
        ChunkCase{"surrogate_split", {"\xED", "\xA0\x80"}, {"", R + R + R}},
        ChunkCase{"above_max", {"\xF4\x90\x80\x80"}, {R + R + R + R}},
        ChunkCase{"max_code_point", {"\xF4\x8F\xBF\xBF"}, {"\xF4\x8F\xBF\xBF"}},
        ChunkCase{"overlong_two", {"\xC0\xAF\xC1\xBF"}, {R + R + R + R}},
        ChunkCase{"overlong_three", {"\xE0\x80\xAF"}, {R + R + R}},
        ChunkCase{"overlong_four", {"\xF0\x80\x80\xAF"}, {R + R + R + R}},
        ChunkCase{"lone_continuations", {"\x80\xBF"}, {R + R}},
        ChunkCase{"never_leads", {"\xF5\xFE\xFF"}, {R + R + R}},
        ChunkCase{"partial_then_end_of_four", {"\xF0\x9F\x98" "Z"}, {R + "Z"}},
        ChunkCase{"long_ascii_with_one_split", {std::string(37, 'q') + "\xC3", "\xA9" + std::string(20, 'w')},
                  {std::string(37, 'q'), "\xC3\xA9" + std::string(20, 'w')}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decoder, UnfinishedTailIsDroppedAtTheEnd) {
    Utf8Decoder d;
    EXPECT_EQ(d.decode("ab\xE2\x82"), "ab");
    EXPECT_EQ(d.pending_size(), 2u);
    // Without this call the two held bytes would meet the "c" below and come out as a replacement
    // character before it, as in truncated_then_ascii_split.
    d.finish();
    EXPECT_EQ(d.pending_size(), 0u);
    EXPECT_EQ(d.decode("c"), "c");
}

TEST(Decoder, StepLeavesOnlyAWellFormedUnfinishedTail) {
    struct {
        std::string in, text, left;
    } cases[] = {
        {"ab\xE2\x82", "ab", "\xE2\x82"},
        {"ab\xE2\x41", "ab" + R + "A", ""},
        {"\xF0\x9F\x98", "", "\xF0\x9F\x98"},
        {"\xFF", R, ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // A tail is left over just when more bytes could still complete it: E2 82 stays, but E2
        // followed by 41 is settled at once as a replacement character and "A".
        auto step = decode_step(c.in);
        EXPECT_EQ(step.text, c.text);
        EXPECT_EQ(step.left_over, c.left);
    }
}

// Decoding any chunking of a byte string gives the text of decoding it whole.
TEST(Decoder, ChunkingNeverChangesTheText) {
    // A fixed seed repeats the same generator values on each run, so a reported round can be
    // reproduced with the same build.
    std::mt19937 rng(12345);
    const std::vector<std::string> pieces = {"a", "Z", "\n", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                             "\xED\x9F\xBF", "\xEF\xBF\xBD"};
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const int len = std::uniform_int_distribution<int>(0, 40)(rng);
        for (int k = 0; k < len; ++k) {
            // About a third of the draws add a random byte, which puts ill-formed sequences next
            // to whole characters.
            if (rng() % 3 == 0)
                bytes.push_back(static_cast<char>(rng() & 0xFF));
            else
                bytes += pieces[rng() % pieces.size()];
        }
        Utf8Decoder whole;
        const std::string expected = whole.decode(bytes);
        const std::size_t expected_pending = whole.pending_size();

        Utf8Decoder chunked;
        std::string got;
        std::size_t pos = 0;
        while (pos < bytes.size()) {
            // At least one byte is taken, so the loop always advances; substr shortens the last
            // piece when fewer than n bytes remain.
            const std::size_t n = std::uniform_int_distribution<std::size_t>(1, 6)(rng);
            chunked.decode(std::string_view(bytes).substr(pos, n), got);
            ASSERT_LE(chunked.pending_size(), 3u);
            pos += n;
        }
        ASSERT_EQ(got, expected) << "round " << round;
        ASSERT_EQ(chunked.pending_size(), expected_pending) << "round " << round;
    }
}

}  // namespace
}  // namespace tevra::pty
