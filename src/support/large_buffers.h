// Output bursts pass through the host in buffers of hundreds of KB to a few MB (a
// channel's pending output, a delivery's text). glibc raises its threshold for giving
// such buffers their own mapping each time one is freed, so after a burst they come
// from the heap instead and the heap stays grown. A fixed threshold keeps every large
// buffer in a mapping of its own, returned to the system when freed.
#pragma once

#include <cstddef>

namespace tevra::support {

// Buffers from this size up get a mapping of their own.
inline constexpr std::size_t kOwnMappingFrom = 128 * 1024;

// Once, at start, before other threads allocate. Nothing on allocators other than glibc's.
void return_large_buffers_when_freed();

}  // namespace tevra::support
