// Bounded line splitting: lines whatever the pieces the bytes arrive in, a line past the
// bound reported once before its line feed and dropped up to it, and never more held
// than the bound.
#include "bridge/line_reader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tevra::bridge {
namespace {

// Cuts streams into pieces of several sizes and feeds them to a LineReader whose two callbacks
// write to one event list, so the order of lines and over-long reports is checked together.
// finish() must come after the last feed(), to hand over a line that has no line feed. The bound
// is small so that a few bytes reach it: "12345678" still passes as a line, "123456789" is
// reported as too long.
constexpr std::size_t kBound = 8;

// What a reader reported, in order: each line as itself, each over-long line as "!".
struct Seen {
    std::vector<std::string> events;
    std::size_t most_held = 0;
    // Watched apart from the bytes held, since a buffer could hold few bytes and still have grown
    // past the bound.
    std::size_t most_room = 0;
};

Seen read_in_pieces(const std::string& stream, std::size_t piece) {
    Seen seen;
    LineReader reader(
        kBound, [&](std::string_view line) { seen.events.emplace_back(line); },
        [&] { seen.events.emplace_back("!"); });
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        // substr cuts the last piece short at the end of the stream. A piece of 0 would keep the
        // loop from advancing.
        reader.feed(std::string_view(stream).substr(at, piece));
        seen.most_held = std::max(seen.most_held, reader.held());
        seen.most_room = std::max(seen.most_room, reader.held_capacity());
    }
    reader.finish();
    return seen;
}

TEST(LineReader, LinesAndOverLongLinesWhateverThePieces) {
    using Events = std::vector<std::string>;
    struct Case {
        const char* name;
        std::string stream;
        Events events;
    } cases[] = {
        {"lines", "a\nbb\n\nccc\n", {"a", "bb", "", "ccc"}},
        {"a last line without its line feed", "a\nbb", {"a", "bb"}},
        {"a line at the bound", "12345678\nx\n", {"12345678", "x"}},
        {"a line one byte longer", "123456789\nx\n", {"!", "x"}},
        {"a long line without a line feed, then the end", std::string(100, 'x'), {"!"}},
        {"a long line, its line feed, a line", std::string(100, 'x') + "\nok\n", {"!", "ok"}},
        {"two long lines in a row", std::string(20, 'x') + "\n" + std::string(30, 'y') + "\nz", {"!", "!", "z"}},
        {"a carriage return is part of the line", "a\r\n", {"a\r"}},
    };
    for (const auto& c : cases) {
        // With one byte per piece the bound is passed between two calls; with the whole stream as
        // one piece it is passed inside a single call.
        for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, c.stream.size()}) {
            const Seen seen = read_in_pieces(c.stream, piece);
            EXPECT_EQ(seen.events, c.events) << c.name << ", pieces of " << piece;
            EXPECT_LE(seen.most_held, kBound) << c.name << ", pieces of " << piece;
            EXPECT_LE(seen.most_room, kBound) << c.name << ", pieces of " << piece;
        }
    }
}

TEST(LineReader, AnOverLongLineIsReportedBeforeItsLineFeedArrives) {
    std::vector<std::string> events;
    LineReader reader(
        kBound, [&](std::string_view line) { events.emplace_back(line); }, [&] { events.emplace_back("!"); });
    reader.feed("12345");
    EXPECT_TRUE(events.empty());
    // 5 + 4 = 9 bytes pass the bound of 8, so the report comes here, with no line feed seen.
    reader.feed("6789");
    EXPECT_EQ(events, std::vector<std::string>{"!"});
    EXPECT_EQ(reader.held(), 0u);
    for (int i = 0; i < 1000; ++i) reader.feed("more of the same line");
    EXPECT_EQ(events, std::vector<std::string>{"!"});
    EXPECT_EQ(reader.held(), 0u);
    // "end" still belongs to the dropped line; its line feed ends the dropping, and "next" is a
    // line again.
    reader.feed("end\nnext\n");
    EXPECT_EQ(events, (std::vector<std::string>{"!", "next"}));
}

}  // namespace
}  // namespace tevra::bridge
