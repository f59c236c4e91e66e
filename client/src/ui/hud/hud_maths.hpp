#pragma once
// The HUD's arithmetic on values the server sends: bounded results whatever the input, so that no
// value can overflow, divide by zero or fill a bar past its ends.
#include "map/world_map.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::client {

// How far a gather has come, 0..1: `elapsed` over `duration` seconds. A duration of zero or less, or
// one that is not a number, counts as done; an elapsed time below zero or not a number as not begun.
[[nodiscard]] float gather_fraction(double elapsed_secs, float duration_secs);

// The verb the gather bar shows for the resource on the gathered tile.
[[nodiscard]] std::string_view gather_word(map::NodeKind node);

// A fraction 0..1 as a whole percentage, rounded to the nearest (halves away from zero).
[[nodiscard]] int whole_percent(float fraction);

// The gather bar's text: the verb, an ellipsis, a space and the whole percentage ("Chopping… 42%").
[[nodiscard]] std::string gather_label(std::string_view word, float fraction);

// Experience needed from `level` to the next: level × (level + 1) × 50, in 64 bits and saturated, so
// every 32-bit level gives a positive answer except level 0, which needs none.
[[nodiscard]] std::uint64_t experience_to_next_level(std::uint32_t level);

// The experience bar's fill, 0..100 percent: `xp` of what the level needs; full when it needs none.
[[nodiscard]] float experience_percent(std::uint32_t level, std::int32_t xp);

// A health bar's fill, 0..100 percent: `current` of `maximum`; empty when the maximum is below 1.
[[nodiscard]] float bar_percent(std::int32_t current, std::int32_t maximum);

// The seconds a buff that ends at `until` (seconds since the Unix epoch) has left at `now`; 0 when
// there is no buff.
[[nodiscard]] double buff_remaining(std::optional<double> until, double now);

// The buff countdown: the seconds left rounded up to a whole number ("1s" for 0.2 s left, kept within
// the signed 32-bit range), or empty when none are left or the time is not a number.
[[nodiscard]] std::string buff_countdown(double remaining_secs);

} // namespace velmora::client
