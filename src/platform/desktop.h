// The desktop around the process: the handler that opens folders, and the signals a
// headless host must survive.
#pragma once

#include <string>

#include "support/result.h"

namespace tevra::platform {

// Opens `path` with xdg-open, the desktop's default handler, and waits for it. Fails as
// a Config error "xdg-open: <system text>" or "xdg-open terminou com o código N".
Status open_with_xdg_open(const std::string& path);

// A broken output pipe shows up as a failed write instead of ending the process. A
// handler (unlike ignoring the signal) is not inherited by the shells the host starts.
void survive_broken_pipes();

}  // namespace tevra::platform
