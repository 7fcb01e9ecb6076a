// Reading JSON text from outside the process with nlohmann's parser under a nesting
// bound. The parser stops at the first array or object nested deeper than the bound,
// before anything deeper is built: code that walks a value afterwards (copies, dumps,
// comparisons) recurses once a level, so an unbounded value could use up its stack,
// and every level of one costs memory while it is built.
#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

#include "support/json_reader.h"

namespace tevra::bounded_json {

enum class Outcome { Read, NotJson, TooDeep };

template <class BasicJson>
struct Parsed {
    BasicJson value;  // discarded unless read
    Outcome outcome = Outcome::NotJson;
};

namespace detail {

// nlohmann's own tree builder, with a level count in front of each array and object.
template <class BasicJson>
class DepthBoundBuilder : public nlohmann::detail::json_sax_dom_parser<BasicJson> {
    using Builder = nlohmann::detail::json_sax_dom_parser<BasicJson>;

public:
    DepthBoundBuilder(BasicJson& root, std::size_t max_depth) : Builder(root, false), max_depth_(max_depth) {}

    bool start_object(std::size_t n) { return enter() && Builder::start_object(n); }
    bool end_object() {
        --depth_;
        return Builder::end_object();
    }
    bool start_array(std::size_t n) { return enter() && Builder::start_array(n); }
    bool end_array() {
        --depth_;
        return Builder::end_array();
    }
    bool too_deep() const { return too_deep_; }

private:
    // False stops the parser at once.
    bool enter() {
        if (++depth_ <= max_depth_) return true;
        too_deep_ = true;
        return false;
    }

    std::size_t max_depth_;
    std::size_t depth_ = 0;
    bool too_deep_ = false;
};

}  // namespace detail

// The value of `text` (one JSON value, nothing after it but white space), when it nests
// at most `max_depth` levels; `[]` and `{}` are one level, a scalar none.
template <class BasicJson>
Parsed<BasicJson> parse(std::string_view text, std::size_t max_depth = json_reader::kMaxDepth) {
    Parsed<BasicJson> out;
    BasicJson built;
    detail::DepthBoundBuilder<BasicJson> builder(built, max_depth);
    const char* first = text.data();
    if (BasicJson::sax_parse(first, first + text.size(), &builder)) {
        out.value = std::move(built);
        out.outcome = Outcome::Read;
    } else {
        out.value = BasicJson(BasicJson::value_t::discarded);
        out.outcome = builder.too_deep() ? Outcome::TooDeep : Outcome::NotJson;
    }
    return out;
}

}  // namespace tevra::bounded_json
