// Waiting, with a generous bound against a hang, until a process of a given name runs
// somewhere below a given process, as the real process snapshot shows it.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>

#include "platform/process_snapshot.h"

namespace tevra::testing {

inline bool wait_for_program_below(std::uint32_t ancestor, const std::string& name) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < give_up) {
        const auto all = platform::process_snapshot();
        std::map<std::uint32_t, std::uint32_t> parent_of;
        for (const auto& p : all) parent_of[p.pid] = p.parent_pid;
        for (const auto& p : all) {
            if (p.name != name) continue;
            std::uint32_t at = p.parent_pid;
            for (int hops = 0; at != 0 && at != ancestor && hops < 64; ++hops) {
                const auto up = parent_of.find(at);
                at = up == parent_of.end() ? 0 : up->second;
            }
            if (at == ancestor) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

}  // namespace tevra::testing
