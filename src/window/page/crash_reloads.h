// When to load the page again after its process died: the first crash reloads after
// 1 s, and each further crash within a minute of the earlier ones doubles the wait
// (1 s, 2 s, 4 s, 8 s); the fifth crash within a minute stops the reloads for good, as a
// page that dies at every start would otherwise be loaded forever. The clock is the
// caller's, so the rule is tested with one moved by hand.
#pragma once

#include <chrono>
#include <deque>
#include <optional>

namespace tevra::window {

class CrashReloads {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kCrashesToStop = 5;
    static constexpr std::chrono::seconds kWindow{60};
    static constexpr std::chrono::milliseconds kFirstWait{1000};

    // Counts a crash at `now`: the wait before the page is loaded again, or nothing when
    // it is not to be loaded again.
    std::optional<std::chrono::milliseconds> crashed(Clock::time_point now);

    // The crashes counted within the minute before the last one.
    int recent() const { return static_cast<int>(crashes_.size()); }

private:
    std::deque<Clock::time_point> crashes_;
    bool stopped_ = false;
};

}  // namespace tevra::window
