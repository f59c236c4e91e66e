#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace velmora {

// Frame timing, updated at the start of every frame.
struct Time {
    double delta_seconds = 0.0;    // since the previous frame's start; 0 in the first frame
    double elapsed_seconds = 0.0;  // sum of all deltas
    std::uint64_t frame_count = 0; // frames started before this one
};

// When present, every frame advances `Time` by exactly `step_seconds` instead of the clock:
// reproducible runs for tests and tools.
struct ManualTimeStep {
    double step_seconds = 1.0 / 60.0;
};

} // namespace velmora
