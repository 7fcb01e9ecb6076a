// CrashReloads.
#include "window/page/crash_reloads.h"

namespace tevra::window {

// Keeps crash times oldest first and turns their count into a wait or a lasting stop.
std::optional<std::chrono::milliseconds> CrashReloads::crashed(Clock::time_point now) {
    if (stopped_) return std::nullopt;
    while (!crashes_.empty() && now - crashes_.front() >= kWindow) crashes_.pop_front();
    crashes_.push_back(now);
    if (recent() >= kCrashesToStop) {
        stopped_ = true;
        return std::nullopt;
    }
    // The limit above keeps the shift between 0 and 3.
    return kFirstWait * (1 << (recent() - 1));
}

}  // namespace tevra::window
