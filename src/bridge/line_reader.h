// Splitting a byte stream into lines of bounded length, as the stdio transport reads
// its requests. A line longer than the bound is reported once, as soon as it passes the
// bound (before its line feed arrives, which may be never), and its bytes are dropped
// up to its line feed: the reader never holds more than the bound.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace tevra::bridge {

class LineReader {
public:
    // Called with each whole line, without its line feed.
    using OnLine = std::function<void(std::string_view line)>;
    // Called once for each line longer than the bound.
    using OnTooLong = std::function<void()>;

    LineReader(std::size_t max_line, OnLine on_line, OnTooLong on_too_long);

    // The next bytes of the stream.
    void feed(std::string_view bytes);
    // The stream has ended: a last line without its line feed is a line too.
    void finish();

    // Bytes of an unfinished line held until its line feed, and the room taken for them
    // (both at most the bound).
    std::size_t held() const { return held_.size(); }
    std::size_t held_capacity() const { return held_.capacity(); }

private:
    void hold(std::string_view part);
    void release();

    std::size_t max_line_;
    OnLine on_line_;
    OnTooLong on_too_long_;
    std::vector<char> held_;
    bool dropping_ = false;  // inside a line that was too long, until its line feed
};

}  // namespace tevra::bridge
