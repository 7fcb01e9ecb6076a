// The key trace's file: opened once for appending, one line per step under a lock, each
// line flushed at once so that a trace read while the app runs is whole.
#include "support/key_trace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace tevra::key_trace {

namespace {

struct TraceFile {
    std::mutex mutex;
    std::FILE* file = nullptr;

    TraceFile() {
        const char* path = std::getenv("TEVRA_KEY_TRACE");
        if (path && *path) file = std::fopen(path, "a");
    }
};

TraceFile& trace() {
    static TraceFile instance;
    return instance;
}

}  // namespace

bool on() {
    static const bool enabled = trace().file != nullptr;
    return enabled;
}

double now_ms() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<double>(std::chrono::duration_cast<std::chrono::microseconds>(since).count()) / 1000.0;
}

void mark(std::string_view step) {
    if (on()) mark_at(now_ms(), "host", step);
}

void mark_at(double at_ms, std::string_view part, std::string_view step) {
    if (!on()) return;
    auto& t = trace();
    std::lock_guard lock(t.mutex);
    std::fprintf(t.file, "%.3f %.*s %.*s\n", at_ms, static_cast<int>(part.size()), part.data(),
                 static_cast<int>(step.size()), step.data());
    std::fflush(t.file);
}

}  // namespace tevra::key_trace
