// The shared UTF-8 rules: sequence classification, repair and white-space trimming.
#include <gtest/gtest.h>

#include "support/utf8.h"

using tevra::utf8::to_valid;
using tevra::utf8::trim_space;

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
    for (const auto& c : cases) EXPECT_EQ(to_valid(c.in), c.out);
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
    for (const auto& c : cases) EXPECT_EQ(trim_space(c.in), c.out);
}

TEST(Utf8, SequenceKindsFollowTheWellFormedTable) {
    using tevra::utf8::SequenceKind;
    struct Case {
        std::string bytes;
        SequenceKind kind;
        std::size_t length;
    } cases[] = {
        {"A", SequenceKind::Valid, 1},
        {"\xC3\xA9", SequenceKind::Valid, 2},
        {"\xF0\x9F\x98\x80", SequenceKind::Valid, 4},
        {"\xC0\x80", SequenceKind::Invalid, 1},      // overlong lead
        {"\xE0\x80\x80", SequenceKind::Invalid, 1},  // overlong: second byte below A0
        {"\xED\xA0\x80", SequenceKind::Invalid, 1},  // surrogate
        {"\xF4\x90\x80\x80", SequenceKind::Invalid, 1},  // above U+10FFFF
        {"\xE2\x82" "A", SequenceKind::Invalid, 2},
        {"\xE2\x82", SequenceKind::Incomplete, 2},
        {"\xF0\x9F\x98", SequenceKind::Incomplete, 3},
    };
    for (const auto& c : cases) {
        const auto seq = tevra::utf8::sequence_at(c.bytes, 0);
        EXPECT_EQ(seq.kind, c.kind) << c.bytes;
        EXPECT_EQ(seq.length, c.length) << c.bytes;
    }
    EXPECT_EQ(tevra::utf8::sequence_at("\xF0\x9F\x98\x80", 0).code_point, U'\U0001F600');
}
