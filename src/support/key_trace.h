// The key trace: where a key's time goes on its way from the page to the program and its
// answer back to the screen. Set TEVRA_KEY_TRACE to a file and every step appends one
// line to it, "<wall clock in ms> <part> <step>"; unset, a step costs one test of a flag.
// The wall clock is the one the page's time stamps (time origin + now) and the bench's
// screen probe use, so the lines of all three sort into one timeline.
#pragma once

#include <string_view>

namespace tevra::key_trace {

// Whether the trace is on (TEVRA_KEY_TRACE was set when the process started).
bool on();

// Appends "<now> host <step>".
void mark(std::string_view step);

// Appends "<at> <part> <step>", for steps stamped elsewhere (the page's).
void mark_at(double at_ms, std::string_view part, std::string_view step);

// The wall clock in ms, with µs.
double now_ms();

}  // namespace tevra::key_trace
