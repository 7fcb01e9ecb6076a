// Request text with unpaired surrogate escapes, as script strings may produce them, and
// the bounds on a request's length and nesting.
#include "bridge/message_text.h"

#include <gtest/gtest.h>

namespace tevra::bridge {
namespace {

// Runs request texts through parse_message and checks what comes back: a parsed value, or a fault
// with the value discarded. The repair of lone surrogate escapes is part of that path, and one
// test also calls replace_unpaired_surrogates directly to see the repaired text itself. The
// helpers further down build nested arrays and objects that end at the depth bound, one level past
// it or far beyond it.
TEST(MessageText, UnpairedSurrogateEscapesBecomeReplacementCharacters) {
    struct Case {
        std::string text;      // JSON text of {"d": …}
        std::string expected;  // the value of d, UTF-8
    } cases[] = {
        {R"({"d":"a\ud800b"})", "a\xEF\xBF\xBD" "b"},
        {R"({"d":"\udc00"})", "\xEF\xBF\xBD"},
        {R"({"d":"\ud83d\ude00"})", "\xF0\x9F\x98\x80"},                 // a pair stays one character
        {R"({"d":"\ud83d\ud83d\ude00"})", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},  // high before a pair
        {R"({"d":"\ude00\ud83d"})", "\xEF\xBF\xBD\xEF\xBF\xBD"},          // low then high: both alone
        {R"({"d":"x\ud800"})", "x\xEF\xBF\xBD"},                         // at the end of the text
        {R"({"d":"\\ud800"})", "\\ud800"},                               // an escaped backslash, not an escape
        {R"({"d":"\"\ud800"})", "\"\xEF\xBF\xBD"},
        {R"({"d":"\u00e9\n"})", "\xC3\xA9\n"},
    };
    for (const auto& c : cases) {
        const Json parsed = parse_message(c.text).value;
        ASSERT_FALSE(parsed.is_discarded()) << c.text;
        EXPECT_EQ(parsed["d"], c.expected) << c.text;
    }
}

TEST(MessageText, TextOutsideStringsIsLeftAlone) {
    // Member names are strings too, so the key is repaired like the value.
    EXPECT_EQ(replace_unpaired_surrogates(R"({"\ud800":1, "a":"\ud800"})"), R"({"\ufffd":1, "a":"\ufffd"})");
    EXPECT_EQ(parse_message("not json \\ud800").fault, MessageFault::NotJson);
    // The text ends inside the string, right after the escape: looking for the second half of a
    // pair has to stop there, and the fault is still NotJson.
    EXPECT_EQ(parse_message(R"({"d":"\ud800)").fault, MessageFault::NotJson);
}

// The inside text goes into the innermost array: nested(2, "1") gives [[1]].
std::string nested(std::size_t levels, const std::string& inside = "") {
    return std::string(levels, '[') + inside + std::string(levels, ']');
}

std::string nested_objects(std::size_t levels) {
    std::string s;
    for (std::size_t i = 0; i < levels; ++i) s += "{\"a\":";
    return s + "1" + std::string(levels, '}');
}

TEST(MessageText, RequestsPastTheLengthOrDepthBoundAreRefusedUnread) {
    // The wrapping {"s":" and "} take 6 + 2 = 8 bytes, hence the 8 taken off the length.
    const std::string at_length = "{\"s\":\"" + std::string(kMaxMessageBytes - 8, 'x') + "\"}";
    ASSERT_EQ(at_length.size(), kMaxMessageBytes);
    // The outer object is a level of its own: with kMaxMessageDepth - 1 arrays in it a request is
    // exactly at the bound, with one array more it is refused. A text both unclosed and too deep
    // is reported as TooDeep. The space added to at_length is valid JSON, so its length alone
    // refuses it.
    struct Case {
        const char* name;
        std::string text;
        MessageFault fault;
    } cases[] = {
        {"args at the depth bound", R"({"id":1,"args":)" + nested(kMaxMessageDepth - 1) + "}", MessageFault::None},
        {"args one level deeper", R"({"id":1,"args":)" + nested(kMaxMessageDepth) + "}", MessageFault::TooDeep},
        {"args 100000 levels deep", R"({"id":1,"cmd":"x","args":)" + nested(100000) + "}", MessageFault::TooDeep},
        {"id 100000 levels deep", R"({"id":)" + nested(100000) + R"(,"cmd":"x"})", MessageFault::TooDeep},
        {"objects 100000 levels deep", nested_objects(100000), MessageFault::TooDeep},
        {"never closed", nested(100000).substr(0, 100000), MessageFault::TooDeep},
        {"brackets inside a text", "{\"s\":\"" + std::string(1000, '[') + "\"}", MessageFault::None},
        {"a surrogate escape at the depth bound", R"({"a":)" + nested(kMaxMessageDepth - 1, "\"\\ud800\"") + "}",
         MessageFault::None},
        {"a surrogate escape deeper", R"({"a":)" + nested(kMaxMessageDepth, "\"\\ud800\"") + "}",
         MessageFault::TooDeep},
        {"at the length bound", at_length, MessageFault::None},
        {"one byte longer", at_length + " ", MessageFault::TooLong},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_message(c.text);
        EXPECT_EQ(parsed.fault, c.fault) << c.name;
        EXPECT_EQ(parsed.value.is_discarded(), c.fault != MessageFault::None) << c.name;
    }
}

}  // namespace
}  // namespace tevra::bridge
