// Temporary: the Windows host detects no shells until detection on the running machine
// lands (it replaces this file); the host links and runs meanwhile.
#if defined(_WIN32)

#include "shells/detect.h"

namespace tevra::shells {

std::vector<Profile> detect_profiles() { return {}; }

}  // namespace tevra::shells

#endif
