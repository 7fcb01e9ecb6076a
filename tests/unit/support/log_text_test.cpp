// Control characters in text that goes into a log record: escaped, everything else
// copied as it is.
#include <string>

#include <gtest/gtest.h>

#include "support/log.h"

namespace tevra::log {
namespace {

TEST(LogText, ControlCharactersAreEscapedAndOtherTextIsKept) {
    using namespace std::string_literals;
    struct Case {
        const char* name;
        // A std::string, so that the zero-byte case, written with the s suffix, keeps what follows
        // the zero.
        std::string text;
        std::string logged;
    } cases[] = {
        {"plain text", "/home/ana/projeto", "/home/ana/projeto"},
        {"a line feed", "a\n[ERROR] forged", "a\\n[ERROR] forged"},
        {"carriage return and tab", "a\r\tb", "a\\r\\tb"},
        {"escape", "\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
        {"a zero byte", "a\0b"s, "a\\x00b"},
        {"delete", "\x7f", "\\x7f"},
        {"the last C0 byte", "\x1f", "\\x1f"},
        {"C1 controls as characters", "\xc2\x85\xc2\x9b" "1m", "\\u0085\\u009b1m"},
        {"the characters around C1", "\xc2\xa0\xc2\x7f", "\xc2\xa0\xc2\\x7f"},
        {"a lead byte at the end", "x\xc2", "x\xc2"},
        {"other text", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"backslashes and quotes", "C:\\x \"y\"", "C:\\x \"y\""},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escape_controls(c.text), c.logged) << c.name;
        // The two functions must agree: has_controls is true exactly when escaping changes the
        // text. Backslashes are not doubled, so they don't count.
        EXPECT_EQ(has_controls(c.text), c.text != c.logged) << c.name;
    }
}

}  // namespace
}  // namespace tevra::log
