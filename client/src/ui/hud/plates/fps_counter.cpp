/*
 * Cycles the counter's mode, averages frame times and formats the result; the figures change once
 * per window, which keeps the text readable.
 */
#include "ui/hud/plates/fps_counter.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace velmora::client {

// The remainder brings any stored value back into 0 to 2: 2 gives 3 % 3 = 0.
FpsMode next_fps_mode(FpsMode current) {
    return FpsMode{static_cast<std::uint8_t>((current.mode + 1) % 3)};
}

void FpsAverage::add_frame(float dt) {
    accumulated_ += dt;
    ++frames_;
    // The seeding frame also stays counted in the first window.
    if (!seeded_) {
        // The first frame's own figures, so that the counter reads something at once.
        rate_ = 1.0f / std::max(dt, 0.000001f);
        frame_ms_ = dt * 1000.0f;
        seeded_ = true;
    }
    // 120 frames in 2.0 s give 60 fps and 16.67 ms.
    if (accumulated_ >= kWindowSecs) {
        rate_ = static_cast<float>(frames_) / accumulated_;
        frame_ms_ = 1000.0f * accumulated_ / static_cast<float>(frames_);
        accumulated_ = 0.0f;
        frames_ = 0;
    }
}

std::string fps_text(FpsMode mode, float rate, float frame_ms) {
    switch (mode.mode) {
    case 1:
        return fmt::format("{:.0f} fps", rate);
    case 2:
        return fmt::format("{:.0f} fps | {:.2f} ms", rate, frame_ms);
    default:
        return {};
    }
}

} // namespace velmora::client
