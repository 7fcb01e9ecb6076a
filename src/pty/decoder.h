// Incremental UTF-8 decoding of terminal output. Bytes arrive in arbitrary pieces; a
// character split between reads is completed by the next read, and every ill-formed
// subsequence becomes one U+FFFD per maximal subpart. At most three bytes wait between
// reads; whatever waits when the stream ends is dropped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tevra::pty {

// One decode step over a whole byte list: the text, and the trailing bytes of a
// well-formed but unfinished sequence that the list ends too early to complete.
struct DecodeStep {
    std::string text;
    std::string left_over;
};
DecodeStep decode_step(std::string_view bytes);

class Utf8Decoder {
public:
    // Decodes `bytes` after whatever the previous call left over and appends the text.
    void decode(std::string_view bytes, std::string& out);
    std::string decode(std::string_view bytes) {
        std::string out;
        decode(bytes, out);
        return out;
    }

    // Bytes of an unfinished sequence waiting for the next call (0 to 3).
    std::size_t pending_size() const { return pending_len_; }
    // The stream has ended: an unfinished sequence is dropped without a replacement.
    void finish() { pending_len_ = 0; }

private:
    unsigned char pending_[4] = {};
    std::size_t pending_len_ = 0;
};

}  // namespace tevra::pty
