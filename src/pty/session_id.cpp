// Version-4 UUIDs from a generator seeded once from the system's entropy source.
#include "pty/session_id.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <random>

namespace tevra::pty {

// Draws 128 bits from one process-wide engine, stamps the fixed UUID bits over them and prints the
// bytes as hex.
std::string make_session_id() {
    static std::mutex mutex;
    static std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    std::array<std::uint8_t, 16> bytes;
    {
        // Each draw advances the shared engine, so concurrent callers must take turns; formatting
        // needs no lock.
        std::lock_guard lock(mutex);
        const std::uint64_t hi = engine();
        const std::uint64_t lo = engine();
        for (int i = 0; i < 8; ++i) {
            bytes[i] = static_cast<std::uint8_t>(hi >> (8 * i));
            bytes[8 + i] = static_cast<std::uint8_t>(lo >> (8 * i));
        }
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    // Keeps the low six bits and sets the top two to 10: 0xFF becomes 0xBF.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char hex[] = "0123456789abcdef";
    std::string id;
    id.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Hyphens before these bytes give groups of 8-4-4-4-12 digits, 32 digits plus 4 hyphens.
        if (i == 4 || i == 6 || i == 8 || i == 10) id.push_back('-');
        id.push_back(hex[bytes[i] >> 4]);
        id.push_back(hex[bytes[i] & 0x0F]);
    }
    return id;
}

}  // namespace tevra::pty
