// Opening a real pseudo-console and reading all of its output, for the tests of either
// system's pseudo-console.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/pseudo_console.h"

namespace tevra::testing {

inline std::unique_ptr<platform::PseudoConsole> open_console(std::uint16_t cols = 80, std::uint16_t rows = 24) {
    auto console = platform::open_pseudo_console(cols, rows);
    EXPECT_TRUE(console.ok()) << (console.ok() ? "" : console.error().message());
    return std::move(console).value();
}

// Everything the reader yields until its stream ends.
inline std::string read_all(platform::OutputReader& reader) {
    std::string out;
    char buf[16384];
    for (;;) {
        auto n = reader.read(buf);
        EXPECT_TRUE(n.ok());
        if (!n.ok() || *n == 0) return out;
        out.append(buf, *n);
    }
}

}  // namespace tevra::testing
