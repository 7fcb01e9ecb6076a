// UTF-8 validation with maximal-subpart replacement. ASCII runs are skipped 64 bytes
// at a time and every valid run is appended in one piece, so clean output costs little
// more than a copy.
#include "pty/decoder.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "support/utf8.h"

namespace tevra::pty {
namespace {

using utf8::SequenceKind;
using utf8::kReplacementBytes;

inline std::uint64_t load64(const unsigned char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

inline bool all_ascii64(const unsigned char* p) {
#if defined(__SSE2__)
    const auto v = [p](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k)); };
    return _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(v(0), v(1)), _mm_or_si128(v(2), v(3)))) == 0;
#else
    const std::uint64_t a = load64(p) | load64(p + 8) | load64(p + 16) | load64(p + 24);
    const std::uint64_t b = load64(p + 32) | load64(p + 40) | load64(p + 48) | load64(p + 56);
    return ((a | b) & kHighBits) == 0;
#endif
}

inline bool all_ascii8(const unsigned char* p) { return (load64(p) & kHighBits) == 0; }

// Decodes p[0..n), appending text; returns how many bytes were used. Fewer than n only
// when the input ends inside a well-formed but unfinished sequence.
std::size_t decode_buffer(const unsigned char* p, std::size_t n, std::string& out) {
    std::size_t i = 0;
    std::size_t run = 0;  // start of the current valid run
    while (i < n) {
        while (i + 64 <= n && all_ascii64(p + i)) i += 64;
        while (i + 8 <= n && all_ascii8(p + i)) i += 8;
        while (i < n && p[i] < 0x80) ++i;
        if (i >= n) break;
        const utf8::Sequence s = utf8::sequence_at(p + i, n - i);
        if (s.kind == SequenceKind::Valid) {
            i += s.length;
            continue;
        }
        out.append(reinterpret_cast<const char*>(p + run), i - run);
        if (s.kind == SequenceKind::Incomplete) return i;
        out.append(kReplacementBytes);
        i += s.length;
        run = i;
    }
    out.append(reinterpret_cast<const char*>(p + run), i - run);
    return n;
}

}  // namespace

void Utf8Decoder::decode(std::string_view bytes, std::string& out) {
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    // Complete (or reject) the sequence left over from the previous call first. The
    // waiting bytes are a valid prefix, so a failure can only show at a new byte, and
    // that byte is then decoded again from the start.
    while (pending_len_ > 0 && n > 0) {
        pending_[pending_len_++] = *p;
        const utf8::Sequence s = utf8::sequence_at(pending_, pending_len_);
        if (s.kind == SequenceKind::Incomplete) {
            ++p;
            --n;
            continue;
        }
        if (s.kind == SequenceKind::Valid) {
            out.append(reinterpret_cast<const char*>(pending_), s.length);
            ++p;
            --n;
        } else {
            out.append(kReplacementBytes);  // the waiting bytes were the maximal subpart
        }
        pending_len_ = 0;
    }
    if (n == 0) return;
    const std::size_t used = decode_buffer(p, n, out);
    pending_len_ = n - used;
    std::memcpy(pending_, p + used, pending_len_);
}

DecodeStep decode_step(std::string_view bytes) {
    DecodeStep step;
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t used = decode_buffer(p, bytes.size(), step.text);
    step.left_over.assign(bytes.substr(used));
    return step;
}

}  // namespace tevra::pty
