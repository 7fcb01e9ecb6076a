// UTF-8 validation with maximal-subpart replacement. ASCII runs are skipped 64 bytes
// at a time and every valid run is appended in one piece, so clean output costs little
// more than a copy.
#include "pty/decoder.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tevra::pty {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// What the bytes at the start of a buffer hold.
enum class SeqKind { Valid, Incomplete, Invalid };
struct Seq {
    SeqKind kind;
    std::size_t len;  // Valid: sequence length; Invalid: maximal subpart length
};

// Classifies the sequence starting at p[0] (a byte >= 0x80), looking at no more than
// `avail` bytes. The Unicode Standard's table of well-formed sequences decides which
// second byte is allowed after each lead byte; later bytes are plain continuations.
inline Seq classify(const unsigned char* p, std::size_t avail) {
    const unsigned char lead = p[0];
    std::size_t need;
    unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return {SeqKind::Invalid, 1};
    }
    for (std::size_t j = 1; j < need; ++j) {
        if (j >= avail) return {SeqKind::Incomplete, j};
        const unsigned char b = p[j];
        const bool ok = (j == 1) ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        if (!ok) return {SeqKind::Invalid, j};
    }
    return {SeqKind::Valid, need};
}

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
        const Seq s = classify(p + i, n - i);
        if (s.kind == SeqKind::Valid) {
            i += s.len;
            continue;
        }
        out.append(reinterpret_cast<const char*>(p + run), i - run);
        if (s.kind == SeqKind::Incomplete) return i;
        out.append(kReplacement);
        i += s.len;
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
        const Seq s = classify(pending_, pending_len_);
        if (s.kind == SeqKind::Incomplete) {
            ++p;
            --n;
            continue;
        }
        if (s.kind == SeqKind::Valid) {
            out.append(reinterpret_cast<const char*>(pending_), s.len);
            ++p;
            --n;
        } else {
            out.append(kReplacement);  // the waiting bytes were the maximal subpart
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
