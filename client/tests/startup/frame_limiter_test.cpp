/*
 * Checks frame pacing on a clock driven by hand, so no test really waits. Time passes through work
 * and through the sleeps that pace asks for, and the duration pace returns is compared with the
 * budget less the work.
 */
#include "startup/frame_limiter.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::client {
namespace {

using namespace std::chrono_literals;

// A clock that moves only when told to, and records the sleeps asked of it.
class FakeClock final : public FrameClock {
  public:
    TimePoint now() override { return now_; }
    void sleep_for(Duration d) override {
        sleeps.push_back(d);
        now_ += d;
    }
    void work(Duration d) { now_ += d; }
    std::vector<Duration> sleeps;

  private:
    TimePoint now_{1s};
};

TEST(FrameBudget, IsOneOverTheLimitAndZeroCountsAsOne) {
    EXPECT_EQ(frame_budget(0), 1s);
    EXPECT_EQ(frame_budget(1), 1s);
    // 1,000,000,000 / 240 is 4,166,666.67, cut to whole nanoseconds.
    EXPECT_EQ(frame_budget(240), 4'166'666ns);
    EXPECT_EQ(frame_budget(4'294'967'295u), 0ns);
}

TEST(FramePacer, FirstFrameDoesNotSleep) {
    FakeClock clock;
    FramePacer pacer;
    clock.work(1ms);
    EXPECT_EQ(pacer.pace(240, clock), 0ns);
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST(FramePacer, SleepsOutTheRestOfTheBudget) {
    FakeClock clock;
    FramePacer pacer;
    (void)pacer.pace(240, clock);
    clock.work(1ms);
    EXPECT_EQ(pacer.pace(240, clock), 3'166'666ns);
    ASSERT_EQ(clock.sleeps.size(), 1u);
    EXPECT_EQ(clock.sleeps[0], 3'166'666ns);
}

TEST(FramePacer, LongFrameDoesNotSleepAndTheNextBudgetStartsAfterIt) {
    FakeClock clock;
    FramePacer pacer;
    (void)pacer.pace(100, clock);
    clock.work(25ms);
    EXPECT_EQ(pacer.pace(100, clock), 0ns);
    clock.work(4ms);
    // Counted from the end of the 25 ms frame: 10 ms less 4 ms. The 15 ms overrun is not carried
    // over.
    EXPECT_EQ(pacer.pace(100, clock), 6ms);
}

TEST(FramePacer, LimitZeroGivesOneFramePerSecond) {
    FakeClock clock;
    FramePacer pacer;
    (void)pacer.pace(0, clock);
    clock.work(200ms);
    EXPECT_EQ(pacer.pace(0, clock), 800ms);
}

TEST(FramePacer, ChangedLimitAppliesToTheNextFrame) {
    FakeClock clock;
    FramePacer pacer;
    (void)pacer.pace(240, clock);
    clock.work(1ms);
    // The limit passed now decides: 1 s / 50 is 20 ms, less 1 ms of work.
    EXPECT_EQ(pacer.pace(50, clock), 19ms);
}

} // namespace
} // namespace velmora::client
