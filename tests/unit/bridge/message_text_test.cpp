// Request text with unpaired surrogate escapes, as script strings may produce them.
#include "bridge/message_text.h"

#include <gtest/gtest.h>

namespace tevra::bridge {
namespace {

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
        const Json parsed = parse_message(c.text);
        ASSERT_FALSE(parsed.is_discarded()) << c.text;
        EXPECT_EQ(parsed["d"], c.expected) << c.text;
    }
}

TEST(MessageText, TextOutsideStringsIsLeftAlone) {
    EXPECT_EQ(replace_unpaired_surrogates(R"({"\ud800":1, "a":"\ud800"})"), R"({"\ufffd":1, "a":"\ufffd"})");
    EXPECT_TRUE(parse_message("not json \\ud800").is_discarded());
    EXPECT_TRUE(parse_message(R"({"d":"\ud800)").is_discarded());
}

}  // namespace
}  // namespace tevra::bridge
