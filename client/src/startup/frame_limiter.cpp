/*
 * Caps the frame rate by sleeping off what remains of each frame's time budget, with the end of
 * the last sleep kept between calls.
 */
#include "startup/frame_limiter.hpp"

#include <thread>

namespace velmora::client {

void SteadyFrameClock::sleep_for(Duration duration) {
    std::this_thread::sleep_for(duration);
}

FrameClock::Duration frame_budget(std::uint32_t limit) {
    const double seconds = 1.0 / static_cast<double>(limit == 0 ? 1 : limit);
    return std::chrono::duration_cast<FrameClock::Duration>(std::chrono::duration<double>(seconds));
}

FrameClock::Duration FramePacer::pace(std::uint32_t limit, FrameClock& clock) {
    const FrameClock::Duration budget = frame_budget(limit);
    FrameClock::Duration slept{0};
    if (previous_end_) {
        const FrameClock::Duration elapsed = clock.now() - *previous_end_;
        if (budget > elapsed) {
            slept = budget - elapsed;
            clock.sleep_for(slept);
        }
    }
    // Read after the sleep, so an oversleep or a long frame is not made up for later. At limit 60
    // the budget is 16666666 ns, and 10 ms of work leaves about 6.67 ms.
    previous_end_ = clock.now();
    return slept;
}

void frame_limiter(Res<Options> options, Local<FramePacer> pacer) {
    SteadyFrameClock clock;
    pacer->pace(options->frame_limit, clock);
}

} // namespace velmora::client
