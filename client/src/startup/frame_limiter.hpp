#pragma once

#include "options/options.hpp"

#include <velmora/app/app.hpp>

#include <chrono>
#include <cstdint>
#include <optional>

namespace velmora::client {

// The clock the limiter measures and sleeps with; tests give it a fake one.
class FrameClock {
  public:
    using Duration = std::chrono::nanoseconds;
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~FrameClock() = default;
    [[nodiscard]] virtual TimePoint now() = 0;
    virtual void sleep_for(Duration duration) = 0;
};

// The monotonic clock and a plain blocking sleep of the operating system.
class SteadyFrameClock final : public FrameClock {
  public:
    [[nodiscard]] TimePoint now() override { return std::chrono::steady_clock::now(); }
    void sleep_for(Duration duration) override;
};

// The time one frame may take at `limit` frames per second (0 counts as 1).
[[nodiscard]] FrameClock::Duration frame_budget(std::uint32_t limit);

// Sleeps out what is left of each frame's budget, measured from the end of the previous
// frame's sleep. It only ever adds delay.
class FramePacer {
  public:
    // Returns the time slept (zero in the first frame and after an over-long frame).
    FrameClock::Duration pace(std::uint32_t limit, FrameClock& clock);

  private:
    std::optional<FrameClock::TimePoint> previous_end_;
};

// The limiter as the system that runs in `Last` every frame.
void frame_limiter(Res<Options> options, Local<FramePacer> pacer);

} // namespace velmora::client
