// Fuzz target for the incremental UTF-8 decoder of terminal output: the text is the same
// however the bytes are split between reads, it is valid UTF-8, and at most three bytes
// wait between reads. Input: one byte of piece sizes (a seed for them), then the output.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pty/decoder.h"
#include "support/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using tevra::pty::Utf8Decoder;
    if (size < 1) return 0;
    std::uint32_t state = data[0] | 1u;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    Utf8Decoder whole;
    const std::string expected = whole.decode(bytes);
    if (!tevra::utf8::is_valid(expected)) std::abort();

    Utf8Decoder pieces;
    std::string text;
    for (std::size_t at = 0; at < bytes.size();) {
        state = state * 1103515245u + 12345u;  // piece sizes 1 to 8 from the seed
        const std::size_t n = 1 + (state >> 16) % 8;
        pieces.decode(bytes.substr(at, n), text);
        if (pieces.pending_size() > 3) std::abort();
        at += n;
    }
    if (text != expected || pieces.pending_size() != whole.pending_size()) std::abort();
    return 0;
}
