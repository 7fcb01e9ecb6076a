// An owned Windows handle, closed when it goes.
#pragma once

#include <windows.h>

#include <utility>

namespace tevra::platform::windows {

// Move-only owner of one handle, with null as its single empty state, so a moved-from object
// closes nothing.
class UniqueHandle {
public:
    UniqueHandle() = default;
    // CreateFileW reports failure as INVALID_HANDLE_VALUE and CreateEventW as null; both end up as
    // null here.
    explicit UniqueHandle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~UniqueHandle() { reset(); }
    UniqueHandle(UniqueHandle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(std::exchange(other.h_, nullptr));
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    bool valid() const { return h_ != nullptr; }
    HANDLE get() const { return h_; }
    // Must not be given the handle already held, which would be closed and then kept.
    void reset(HANDLE h = nullptr) {
        if (h_ != nullptr) ::CloseHandle(h_);
        h_ = h == INVALID_HANDLE_VALUE ? nullptr : h;
    }

private:
    HANDLE h_ = nullptr;
};

}  // namespace tevra::platform::windows
