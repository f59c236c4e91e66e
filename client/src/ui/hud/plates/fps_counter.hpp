#pragma once
// The frame counter: its display mode, cycled with F1, and the averages it shows.
#include <cstdint>
#include <string>

namespace velmora::client {

// 0 shows nothing, 1 the frame rate, 2 the frame rate and the frame time.
struct FpsMode {
    std::uint8_t mode = 0;
    bool operator==(const FpsMode&) const = default;
};

// The next mode after a press of F1: 0, 1, 2 and back to 0.
[[nodiscard]] FpsMode next_fps_mode(FpsMode current);

// The counter's figures: seeded from the first frame, then averaged over windows of two seconds.
class FpsAverage {
  public:
    static constexpr float kWindowSecs = 2.0f;

    // Counts one frame of `dt` seconds.
    void add_frame(float dt);
    [[nodiscard]] float rate() const { return rate_; }
    [[nodiscard]] float frame_ms() const { return frame_ms_; }

  private:
    float accumulated_ = 0.0f;
    std::uint32_t frames_ = 0;
    float rate_ = 0.0f;
    float frame_ms_ = 0.0f;
    bool seeded_ = false;
};

// The counter's text in `mode`: "60 fps", "60 fps | 16.67 ms", or empty.
[[nodiscard]] std::string fps_text(FpsMode mode, float rate, float frame_ms);

} // namespace velmora::client
