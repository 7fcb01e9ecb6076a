// Result<T>: a value or a HostError. Every host operation that can fail returns one,
// so errors travel as values with the system's own texts.
#pragma once

#include <cassert>
#include <utility>
#include <variant>

#include "support/host_error.h"

namespace tevra {

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(HostError error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { assert(ok()); return std::get<0>(v_); }
    const T& value() const& { assert(ok()); return std::get<0>(v_); }
    T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const HostError& error() const { assert(!ok()); return std::get<1>(v_); }

private:
    std::variant<T, HostError> v_;
};

// For operations whose success carries nothing.
struct Unit {
    bool operator==(const Unit&) const = default;
};
using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }

}  // namespace tevra
