// Strict JSON reading with positions; see json_reader.h.
#include "support/json_reader.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <system_error>

#include "support/utf8.h"

namespace tevra::json_reader {

namespace {

// Reads JSON text into a tree of nodes by recursive descent, and converts between that tree and
// nlohmann values. One cursor moves through the text: value picks a reader by the next byte, and
// array and object call value again for their contents. A reader that meets bad text records an
// error and returns false, its callers return false at once, and run turns the record into the
// failed result. An error is placed at the last byte consumed, so readers consume an offending
// byte before they report it.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Result<Node> run() {
        skip_ws();
        Node root;
        if (!value(root, 0)) return fail();
        skip_ws();
        if (pos_ < text_.size()) {
            advance();
            set_error("trailing characters");
            return fail();
        }
        return root;
    }

private:
    HostError fail() const { return HostError::config(located(error_, where_)); }

    // Returns false so that a reader can record the error and leave in one statement. The position
    // is taken now, so any advance over the bad byte has to come before the call.
    bool set_error(std::string what) {
        error_ = std::move(what);
        where_ = here();
        return false;
    }

    Position here() const { return {line_, column_}; }

    bool at_end() const { return pos_ >= text_.size(); }
    // Reads without a bound check; callers test at_end first.
    char peek() const { return text_[pos_]; }

    // Consumes one byte, keeping line and column of the last byte read.
    char advance() {
        // Every byte has to be consumed through here, or later positions would be off. Columns
        // count bytes, so a two-byte character moves the column by 2, and a newline leaves it at 0
        // on the next line.
        const char c = text_[pos_++];
        if (c == '\n') {
            ++line_;
            column_ = 0;
        } else {
            ++column_;
        }
        return c;
    }

    void skip_ws() {
        while (!at_end()) {
            const char c = peek();
            // Just the four characters JSON allows; other Unicode spaces end the run and are then
            // refused by whoever reads next.
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            advance();
        }
    }

    // `depth` is the number of arrays and objects around this value; scalars do not add to it. On
    // failure `out` may be partly filled, and run discards the whole tree.
    bool value(Node& out, std::size_t depth) {
        if (at_end()) return set_error("EOF while parsing a value");
        const char c = peek();
        switch (c) {
            case '{': return object(out, depth + 1);
            case '[': return array(out, depth + 1);
            case '"': {
                // Read into a local, so `out` receives a string only once it is complete.
                std::string s;
                if (!string(s)) return false;
                out.kind = Kind::String;
                out.scalar = std::move(s);
                out.end = here();
                return true;
            }
            case 't': return literal(out, "true", Kind::Boolean, true);
            case 'f': return literal(out, "false", Kind::Boolean, false);
            case 'n': return literal(out, "null", Kind::Null, nullptr);
            default:
                if (c == '-' || (c >= '0' && c <= '9')) return number(out);
                advance();
                return set_error("expected value");
        }
    }

    bool literal(Node& out, std::string_view word, Kind kind, nlohmann::json v) {
        // Stops at the first wrong byte: "trux" fails at the x, while "tru" is an end of text. In
        // "truex" the word is accepted and the x is refused by the caller.
        for (char expected : word) {
            if (at_end()) return set_error("EOF while parsing a value");
            if (advance() != expected) return set_error("expected ident");
        }
        out.kind = kind;
        out.scalar = std::move(v);
        out.end = here();
        return true;
    }

    // One or more digits, as JSON requires after a point or an exponent: "1." at the end of the
    // text is an EOF, "1.x" an invalid number.
    bool digits() {
        if (at_end() || peek() < '0' || peek() > '9') {
            if (at_end()) return set_error("EOF while parsing a value");
            advance();
            return set_error("invalid number");
        }
        while (!at_end() && peek() >= '0' && peek() <= '9') advance();
        return true;
    }

    bool number(Node& out) {
        const std::size_t start = pos_;
        bool integral = true;
        if (peek() == '-') advance();
        if (at_end()) return set_error("EOF while parsing a value");
        if (peek() == '0') {
            advance();
            // A leading zero must stand alone: "01" fails at the 1, while "0", "0.5" and "-0" go
            // on.
            if (!at_end() && peek() >= '0' && peek() <= '9') {
                advance();
                return set_error("invalid number");
            }
        } else if (!digits()) {
            return false;
        }
        if (!at_end() && peek() == '.') {
            integral = false;
            advance();
            if (!digits()) return false;
        }
        if (!at_end() && (peek() == 'e' || peek() == 'E')) {
            integral = false;
            advance();
            if (!at_end() && (peek() == '+' || peek() == '-')) advance();
            if (!digits()) return false;
        }
        // The scan above has fixed the extent and checked the grammar, so from_chars only converts
        // and its end pointer needs no test.
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        out.kind = Kind::Number;
        out.end = here();
        if (integral) {
            // Negative integers are kept as signed and the others as unsigned 64-bit values, so
            // the full range up to 18446744073709551615 stays exact.
            if (*first == '-') {
                std::int64_t v = 0;
                if (std::from_chars(first, last, v).ec == std::errc{}) {
                    out.scalar = v;
                    return true;
                }
            } else {
                std::uint64_t v = 0;
                if (std::from_chars(first, last, v).ec == std::errc{}) {
                    out.scalar = v;
                    return true;
                }
            }
        }
        // Fractions, exponents and integers too large for 64 bits end here: 18446744073709551616
        // becomes a double and is described as floating point.
        double d = 0;
        const auto r = std::from_chars(first, last, d);
        // A value beyond what a double can represent, such as 1e999, is an error rather than
        // infinity.
        if (r.ec != std::errc{}) return set_error("number out of range");
        out.scalar = d;
        return true;
    }

    static int hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Reads exactly four digits in either case; whatever follows them is left for the caller.
    bool hex4(std::uint32_t& out) {
        out = 0;
        for (int i = 0; i < 4; ++i) {
            if (at_end()) return set_error("EOF while parsing a string");
            const int h = hex(advance());
            if (h < 0) return set_error("invalid escape");
            out = out * 16 + static_cast<std::uint32_t>(h);
        }
        return true;
    }

    // Copies the UTF-8 character whose lead byte was just read. A malformed one is
    // reported after its maximal subpart; one cut off by the end of the text as an EOF.
    bool utf8_char(std::string& s) {
        // string has already consumed the lead byte, so the character starts one byte back.
        const std::size_t lead = pos_ - 1;
        const utf8::Sequence seq = utf8::sequence_at(text_, lead);
        // Consumed before the kind is tested, so that an error lands on the last byte of the
        // subpart.
        for (std::size_t k = 1; k < seq.length; ++k) advance();
        if (seq.kind == utf8::SequenceKind::Incomplete) return set_error("EOF while parsing a string");
        if (seq.kind == utf8::SequenceKind::Invalid) return set_error("invalid unicode code point");
        s.append(text_.substr(lead, seq.length));
        return true;
    }

    // Appends the decoded text to `out` without clearing it, so callers pass an empty string. The
    // cursor must be on the opening quotation mark.
    bool string(std::string& out) {
        advance();  // opening quotation mark
        for (;;) {
            if (at_end()) return set_error("EOF while parsing a string");
            const auto c = static_cast<unsigned char>(advance());
            if (c == '"') return true;
            // Raw control characters are refused, newline and tab included; they have to be
            // written as escapes.
            if (c < 0x20) return set_error("control character (\\u0000-\\u001F) found while parsing a string");
            if (c == '\\') {
                if (at_end()) return set_error("EOF while parsing a string");
                switch (advance()) {
                    case '"': out += '"'; break;
                    case '\\': out += '\\'; break;
                    case '/': out += '/'; break;
                    case 'b': out += '\b'; break;
                    case 'f': out += '\f'; break;
                    case 'n': out += '\n'; break;
                    case 'r': out += '\r'; break;
                    case 't': out += '\t'; break;
                    case 'u': {
                        std::uint32_t cp = 0;
                        if (!hex4(cp)) return false;
                        if (cp >= 0xDC00 && cp <= 0xDFFF)
                            return set_error("lone leading surrogate in hex escape");
                        if (cp >= 0xD800 && cp <= 0xDBFF) {
                            if (at_end()) return set_error("EOF while parsing a string");
                            if (advance() != '\\') return set_error("unexpected end of hex escape");
                            if (at_end()) return set_error("EOF while parsing a string");
                            if (advance() != 'u') return set_error("unexpected end of hex escape");
                            std::uint32_t low = 0;
                            if (!hex4(low)) return false;
                            if (low < 0xDC00 || low > 0xDFFF)
                                return set_error("lone leading surrogate in hex escape");
                            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                        }
                        utf8::append(out, cp);
                        break;
                    }
                    default: return set_error("invalid escape");
                }
            } else if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (!utf8_char(out)) {
                return false;
            }
        }
    }

    bool enter(std::size_t depth) {
        advance();  // opening bracket
        // Tested after the bracket is consumed, so the error points at the bracket that went too
        // deep. This limit also bounds the recursion of the parser itself.
        if (depth > kMaxDepth) return set_error("recursion limit exceeded");
        skip_ws();
        return true;
    }

    bool array(Node& out, std::size_t depth) {
        out.kind = Kind::Array;
        if (!enter(depth)) return false;
        // The empty array is handled apart, because the loop below requires a value on each turn.
        if (!at_end() && peek() == ']') {
            advance();
            out.end = here();
            return true;
        }
        for (;;) {
            if (at_end()) return set_error("EOF while parsing a list");
            // The element is read in place. The reference stays good because the nested call adds
            // only to the element's own children, never to this list.
            out.items.emplace_back();
            if (!value(out.items.back(), depth)) return false;
            skip_ws();
            if (at_end()) return set_error("EOF while parsing a list");
            const char c = advance();
            if (c == ']') break;
            if (c != ',') return set_error("expected `,` or `]`");
            skip_ws();
            // A closing bracket right after a comma gets its own message; without this test value
            // would answer "expected value".
            if (!at_end() && peek() == ']') {
                advance();
                return set_error("trailing comma");
            }
        }
        out.end = here();
        return true;
    }

    bool object(Node& out, std::size_t depth) {
        out.kind = Kind::Object;
        if (!enter(depth)) return false;
        if (!at_end() && peek() == '}') {
            advance();
            out.end = here();
            return true;
        }
        for (;;) {
            if (at_end()) return set_error("EOF while parsing an object");
            if (peek() != '"') {
                advance();
                return set_error("key must be a string");
            }
            Member m;
            if (!string(m.key)) return false;
            // Kept so that a caller can place an error at the key, as profile_from_node does for a
            // duplicate field.
            m.key_end = here();
            skip_ws();
            if (at_end()) return set_error("EOF while parsing an object");
            if (advance() != ':') return set_error("expected `:`");
            skip_ws();
            if (!value(m.value, depth)) return false;
            // Members stay in text order and repeated keys are all kept; judging duplicates is
            // left to the caller.
            out.members.push_back(std::move(m));
            skip_ws();
            if (at_end()) return set_error("EOF while parsing an object");
            const char c = advance();
            if (c == '}') break;
            if (c != ',') return set_error("expected `,` or `}`");
            skip_ws();
            if (!at_end() && peek() == '}') {
                advance();
                return set_error("trailing comma");
            }
        }
        out.end = here();
        return true;
    }

    // A view, not a copy: the text must outlive the parser. parse meets this by running a
    // temporary parser to the end before it returns.
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    std::size_t column_ = 0;
    std::string error_;
    Position where_;
};

}  // namespace

std::string Node::describe() const {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Boolean: return std::string("boolean `") + (scalar.get<bool>() ? "true" : "false") + "`";
        case Kind::Number:
            // dump gives the JSON spelling: 3 is "integer `3`", 1.5 is "floating point `1.5`", and
            // strings come out quoted and escaped.
            if (scalar.is_number_float()) return "floating point `" + scalar.dump() + "`";
            return "integer `" + scalar.dump() + "`";
        case Kind::String: return "string " + scalar.dump();
        case Kind::Array: return "sequence";
        case Kind::Object: return "map";
    }
    return "value";
}

Result<Node> parse(std::string_view text) { return Parser(text).run(); }

std::string located(const std::string& description, Position at) {
    // Nodes built by from_json are given no position, so their errors carry the description alone.
    if (!at.known()) return description;
    return description + " at line " + std::to_string(at.line) + " column " + std::to_string(at.column);
}

nlohmann::json to_json(const Node& node) {
    switch (node.kind) {
        case Kind::Array: {
            nlohmann::json a = nlohmann::json::array();
            for (const Node& item : node.items) a.push_back(to_json(item));
            return a;
        }
        case Kind::Object: {
            nlohmann::json o = nlohmann::json::object();
            // Assignment makes the last of several equal keys win. nlohmann::json sorts its keys,
            // so the order of the text is lost here.
            for (const Member& m : node.members) o[m.key] = to_json(m.value);
            return o;
        }
        default: return node.scalar;
    }
}

// Scalars have no depth and an empty array counts as one level: with limit 1, [1] passes and [[1]]
// does not. The recursion stops once the limit is passed, however deep the value is.
bool deeper_than(const nlohmann::ordered_json& value, std::size_t limit) {
    if (!value.is_structured()) return false;
    if (limit == 0) return true;
    for (const auto& child : value) {
        if (deeper_than(child, limit - 1)) return true;
    }
    return false;
}

// Builds the same tree as parse, so that one set of reading rules serves both sources, but leaves
// the positions at their defaults. It sets no depth limit of its own.
Node from_json(const nlohmann::ordered_json& value) {
    Node n;
    switch (value.type()) {
        case nlohmann::ordered_json::value_t::object:
            n.kind = Kind::Object;
            for (const auto& [key, v] : value.items()) n.members.push_back(Member{key, {}, from_json(v)});
            break;
        case nlohmann::ordered_json::value_t::array:
            n.kind = Kind::Array;
            for (const auto& v : value) n.items.push_back(from_json(v));
            break;
        case nlohmann::ordered_json::value_t::string:
            n.kind = Kind::String;
            n.scalar = value.get<std::string>();
            break;
        case nlohmann::ordered_json::value_t::boolean:
            n.kind = Kind::Boolean;
            n.scalar = value.get<bool>();
            break;
        // Signed and unsigned are copied by their own types, so large unsigned values do not turn
        // negative.
        case nlohmann::ordered_json::value_t::number_integer:
            n.kind = Kind::Number;
            n.scalar = value.get<std::int64_t>();
            break;
        case nlohmann::ordered_json::value_t::number_unsigned:
            n.kind = Kind::Number;
            n.scalar = value.get<std::uint64_t>();
            break;
        case nlohmann::ordered_json::value_t::number_float:
            n.kind = Kind::Number;
            n.scalar = value.get<double>();
            break;
        // Besides null, this also takes nlohmann's binary and discarded values, which have no JSON
        // text form.
        default:
            n.kind = Kind::Null;
            break;
    }
    return n;
}

}  // namespace tevra::json_reader
