// Reading JSON under a nesting bound: values up to the bound read whole, deeper ones
// stop the parser, whatever kind of value nests.
#include "support/bounded_json.h"

#include <string>

#include <gtest/gtest.h>

namespace tevra::bounded_json {
namespace {

using Json = nlohmann::ordered_json;

// The innermost array is empty and still counts as a level, so arrays(2) is "[[]]" and nests
// exactly `levels` deep.
std::string arrays(std::size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// The null at the centre is a scalar and adds no level: objects(2) is {"k":{"k":null}}, two deep,
// matching what arrays(2) nests.
std::string objects(std::size_t levels) {
    std::string s;
    for (std::size_t i = 0; i < levels; ++i) s += "{\"k\":";
    return s + "null" + std::string(levels, '}');
}

// Depth counts the containers open at once, arrays and objects alike. The mixed case opens object,
// array, object, array, object, so its fifth level passes the bound of 4. The siblings case
// reaches 4 twice and is still read, because closing a container gives its level back. In "[[x"
// the bad token comes at depth 2, so the outcome is NotJson although more brackets follow.
TEST(BoundedJson, ValuesUpToTheBoundAreReadDeeperOnesAreRefused) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t bound;
        Outcome outcome;
    } cases[] = {
        {"a scalar under a bound of none", "5", 0, Outcome::Read},
        {"an empty array under a bound of one", "[]", 1, Outcome::Read},
        {"an empty array under a bound of none", "[]", 0, Outcome::TooDeep},
        {"arrays at the bound", arrays(4), 4, Outcome::Read},
        {"arrays past the bound", arrays(5), 4, Outcome::TooDeep},
        {"objects at the bound", objects(4), 4, Outcome::Read},
        {"objects past the bound", objects(5), 4, Outcome::TooDeep},
        {"mixed, past the bound", "{\"a\":[{\"b\":[{}]}]}", 4, Outcome::TooDeep},
        {"siblings each at the bound", "[[[[]]],[[[]]]]", 4, Outcome::Read},
        {"brackets inside a text", "[\"[[[[[[[[\"]", 1, Outcome::Read},
        {"100000 levels under the usual bound", arrays(100000), json_reader::kMaxDepth, Outcome::TooDeep},
        {"100000 levels never closed", std::string(100000, '['), json_reader::kMaxDepth, Outcome::TooDeep},
        {"not JSON", "{\"a\":", 4, Outcome::NotJson},
        {"text after the value", "[] x", 4, Outcome::NotJson},
        {"empty", "", 4, Outcome::NotJson},
        {"bad JSON before the bound is reached", "[[x" + arrays(10), 4, Outcome::NotJson},
    };
    for (const auto& c : cases) {
        const auto parsed = parse<Json>(c.text, c.bound);
        EXPECT_EQ(parsed.outcome, c.outcome) << c.name;
        // Both kinds of refusal must leave a discarded value, so a partly read one can't pass for
        // a result.
        EXPECT_EQ(parsed.value.is_discarded(), c.outcome != Outcome::Read) << c.name;
        if (c.outcome == Outcome::Read) {
            // Compared only for texts that were read, since the plain parse throws on malformed
            // JSON.
            EXPECT_EQ(parsed.value, Json::parse(c.text)) << c.name;
        }
    }
}

}  // namespace
}  // namespace tevra::bounded_json
