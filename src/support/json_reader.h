// A strict JSON reader that keeps the line and column of every value, so the settings
// and theme readers can say where a problem is. nlohmann's own parser reports byte
// offsets only and cannot tell a repeated member from a replaced one, so reading goes
// through this small recursive-descent parser into a position-carrying tree.
//
// Strictness: no byte-order mark, no comments, no trailing commas, nothing but white
// space after the value, valid UTF-8 in texts, nesting at most 128 levels deep.
// Descriptions use the common wording ("EOF while parsing an object", "expected value",
// "trailing characters", ...) followed by " at line L column C", where C counts bytes
// of the line up to and including the last one read (0 right after a line feed).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/result.h"

namespace tevra::json_reader {

inline constexpr std::size_t kMaxDepth = 128;

// 1-based line; 0 means "unknown" (values that did not come from text).
struct Position {
    std::size_t line = 0;
    std::size_t column = 0;
    bool known() const { return line != 0; }
};

enum class Kind { Null, Boolean, Number, String, Array, Object };

struct Member;

struct Node {
    Kind kind = Kind::Null;
    nlohmann::json scalar;      // the value of a null, boolean, number or string
    std::vector<Node> items;    // Array
    std::vector<Member> members;  // Object, in input order, repeats included
    Position end;               // the value's last character

    // How a wrong value is named in "invalid type: …" descriptions:
    // "null", "boolean `true`", "integer `5`", "floating point `1.5`", "string \"x\"",
    // "sequence", "map".
    std::string describe() const;
};

struct Member {
    std::string key;
    Position key_end;  // the closing quotation mark of the name
    Node value;
};

// Parses `text` as one JSON value. The error is a Config error whose detail is the
// description followed by " at line L column C".
Result<Node> parse(std::string_view text);

// "description at line L column C", or just the description when `at` is unknown.
std::string located(const std::string& description, Position at);

// The value of a node; a repeated member name keeps its last value.
nlohmann::json to_json(const Node& node);

// Whether a parsed value nests deeper than `limit` levels (looks no deeper than that).
bool deeper_than(const nlohmann::ordered_json& value, std::size_t limit = kMaxDepth);

// A node for an already parsed value (positions unknown). Recursive: check
// deeper_than first for values from outside.
Node from_json(const nlohmann::ordered_json& value);

}  // namespace tevra::json_reader
