// Bounded line splitting; see line_reader.h.
#include "bridge/line_reader.h"

#include <algorithm>

namespace tevra::bridge {

namespace {

// Room kept for the next line after a long one was delivered; more is given back.
constexpr std::size_t kKeptRoom = std::size_t{1} << 20;

}  // namespace

LineReader::LineReader(std::size_t max_line, OnLine on_line, OnTooLong on_too_long)
    : max_line_(max_line), on_line_(std::move(on_line)), on_too_long_(std::move(on_too_long)) {}

void LineReader::hold(std::string_view part) {
    // Grows by doubling as a vector does, but never past the bound.
    const std::size_t needed = held_.size() + part.size();
    if (needed > held_.capacity()) held_.reserve(std::min(max_line_, std::max(needed, 2 * held_.capacity())));
    held_.insert(held_.end(), part.begin(), part.end());
}

void LineReader::release() {
    held_.clear();
    if (held_.capacity() > kKeptRoom) std::vector<char>().swap(held_);
}

void LineReader::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t nl = bytes.find('\n');
        const std::string_view part = bytes.substr(0, nl);
        if (dropping_) {
            if (nl == std::string_view::npos) return;
            dropping_ = false;
        } else if (held_.size() + part.size() > max_line_) {
            release();
            dropping_ = nl == std::string_view::npos;
            on_too_long_();
        } else if (nl == std::string_view::npos) {
            hold(part);
        } else if (held_.empty()) {
            on_line_(part);  // the common case: a whole line inside one read, not copied
        } else {
            hold(part);
            on_line_(std::string_view(held_.data(), held_.size()));
            release();
        }
        if (nl == std::string_view::npos) return;
        bytes.remove_prefix(nl + 1);
    }
}

void LineReader::finish() {
    if (!dropping_ && !held_.empty()) on_line_(std::string_view(held_.data(), held_.size()));
    release();
    dropping_ = false;
}

}  // namespace tevra::bridge
