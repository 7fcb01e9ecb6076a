// The hand-off line read back: a message survives the round trip, a line that is not one is
// refused, odd members (arguments or a folder that are not text, unknown names) are dropped,
// and bytes that are not UTF-8 are replaced.
#include "platform/handoff_message.h"

#include <gtest/gtest.h>

namespace tevra::platform {
namespace {

TEST(HandoffMessage, ALineReadsBackAsSent) {
    const std::vector<std::string> argv{"/usr/bin/tevra-terminal", "-d", "pasta \"com\" aspas\\"};
    const std::string line = handoff_line(argv, "/home/ana");
    ASSERT_EQ(line.back(), '\n');
    const auto read = read_handoff_line(line.substr(0, line.size() - 1));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->argv, argv);
    EXPECT_EQ(read->cwd, "/home/ana");
}

TEST(HandoffMessage, WhatIsNotAMessageIsRefusedAndOddMembersAreDropped) {
    struct Case {
        const char* line;
        bool message;
        std::vector<std::string> argv;
        std::string cwd;
    };
    // A message needs an argv array, even an empty one. Elements that are not strings are dropped,
    // and a cwd of the wrong type reads as empty.
    const Case cases[] = {
        {"", false, {}, ""},
        {"not json", false, {}, ""},
        {"[\"a\"]", false, {}, ""},
        {"{\"cwd\": \"/x\"}", false, {}, ""},
        {"{\"argv\": \"a b\"}", false, {}, ""},
        {"{\"argv\": []}", true, {}, ""},
        {"{\"argv\": [\"a\", 1, null, \"b\"], \"cwd\": 7}", true, {"a", "b"}, ""},
        {"{\"argv\": [\"a\"], \"cwd\": \"/x\", \"more\": true}", true, {"a"}, "/x"},
    };
    for (const auto& c : cases) {
        const auto read = read_handoff_line(c.line);
        ASSERT_EQ(read.has_value(), c.message) << c.line;
        if (!read) continue;
        EXPECT_EQ(read->argv, c.argv) << c.line;
        EXPECT_EQ(read->cwd, c.cwd) << c.line;
    }
}

TEST(HandoffMessage, BytesThatAreNotUtf8AreReplacedNotLost) {
    const std::string line = handoff_line({"prog", "caf\xe9"}, "/tmp/\xff");
    const auto read = read_handoff_line(line.substr(0, line.size() - 1));
    ASSERT_TRUE(read);
    // The lone byte becomes U+FFFD, three bytes in UTF-8.
    EXPECT_EQ(read->argv.at(1), "caf\xef\xbf\xbd");
    EXPECT_EQ(read->cwd, "/tmp/\xef\xbf\xbd");
}

TEST(HandoffMessage, ALineNestedDeeperThanTheJsonFilesMayBeIsRefused) {
    const auto deep = [](std::size_t levels) {
        return "{\"argv\": [\"a\"], \"x\": " + std::string(levels, '[') + std::string(levels, ']') + "}";
    };
    EXPECT_TRUE(read_handoff_line(deep(127)));
    EXPECT_FALSE(read_handoff_line(deep(128)));
    EXPECT_FALSE(read_handoff_line(deep(100000)));
}

}  // namespace
}  // namespace tevra::platform
