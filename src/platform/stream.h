// Blocking byte streams over descriptors the process was given (standard input and
// output in the headless host, a pipe in tests).
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace tevra::platform {

inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;

// One read of up to buffer.size() bytes, retried when interrupted; 0 at the end of the
// stream or on a failure.
std::size_t read_some(int fd, std::span<char> buffer);

// Writes every byte, retrying when interrupted; false when the descriptor fails (the
// reader went away).
bool write_all(int fd, std::string_view bytes);

}  // namespace tevra::platform
