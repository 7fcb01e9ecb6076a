// UTF-8 repair and white-space trimming shared by the folder option and the profile rules.
#include <gtest/gtest.h>

#include "shells/unicode.h"

using tevra::shells::to_valid_utf8;
using tevra::shells::trim_unicode_space;

TEST(Utf8, IllFormedSequencesAreReplacedPerMaximalSubpart) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"abc", "abc"},
        {"a\xff" "b", "a\xEF\xBF\xBD" "b"},
        {"\xE2\x82" "A", "\xEF\xBF\xBD" "A"},        // truncated 3-byte sequence: one replacement
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate: each byte
        {"\xC3\xA9", "\xC3\xA9"},
    };
    for (const auto& c : cases) EXPECT_EQ(to_valid_utf8(c.in), c.out);
}

TEST(Utf8, TrimRemovesUnicodeWhiteSpaceOnly) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"  a b  ", "a b"},
        {"\xC2\xA0\xE3\x80\x80x\xE2\x80\x83", "x"},  // no-break, ideographic and em spaces
        {" \xff ", "\xff"},                              // an ill-formed byte is not white space
        {"   ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(trim_unicode_space(c.in), c.out);
}
