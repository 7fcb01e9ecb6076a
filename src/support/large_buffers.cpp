#include "support/large_buffers.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tevra::support {

void return_large_buffers_when_freed() {
#if defined(__GLIBC__)
    // Setting it at all stops glibc's own adjustment.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingFrom));
#endif
}

}  // namespace tevra::support
