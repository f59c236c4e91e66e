#pragma once

#include "dev/dev_switches.hpp"
#include "env/env.hpp"

#include <velmora/app/app.hpp>

#include <optional>
#include <string>

namespace velmora::client {

// Resource: end the process after this many seconds of summed frame time; 0 is off.
struct QuitAfter {
    float seconds = 0.0f;
};

// Resource: take one screenshot after this many seconds of summed frame time; 0 is off.
struct ShotAfter {
    float seconds = 0.0f;
};

// Sums frame times and goes off once, when the sum first reaches the threshold.
class FrameTimeAlarm {
  public:
    // True in the one call in which the sum reaches `threshold`; a threshold of 0 or less never
    // goes off.
    [[nodiscard]] bool advance(double delta_seconds, float threshold);
    [[nodiscard]] bool fired() const { return fired_; }

  private:
    double total_ = 0.0;
    bool fired_ = false;
};

// The developer switches read from `VELMORA_*` environment variables.
struct DevPlugin {
    EnvLookup env = process_env;
    void build(App& app) const;
};

// Systems of the plugin.
void quit_after_system(Res<QuitAfter> quit, Res<Time> time, Local<FrameTimeAlarm> alarm);
void screenshot_system(World& world, Local<FrameTimeAlarm> alarm);

} // namespace velmora::client
