/*
 * Turns raw game values into fractions, percentages and short texts for the HUD. The functions
 * keep no state; they deal with unusable input first, calculate in a wider type where needed and
 * clamp before narrowing.
 */
#include "ui/hud/hud_maths.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::client {

float gather_fraction(double elapsed_secs, float duration_secs) {
    // The negated test also catches NaN, which `duration_secs <= 0` would let through.
    if (!(duration_secs > 0.0f)) {
        return 1.0f;
    }
    if (!(elapsed_secs > 0.0)) {
        return 0.0f;
    }
    const double fraction = elapsed_secs / static_cast<double>(duration_secs);
    return static_cast<float>(std::min(fraction, 1.0));
}

std::string_view gather_word(map::NodeKind node) {
    switch (node) {
    case map::NodeKind::Tree:
        return "Chopping";
    case map::NodeKind::None:
        return "Gathering";
    case map::NodeKind::Boulder:
        return "Mining";
    }
    return "Mining";
}

int whole_percent(float fraction) {
    // NaN has to go before clamp, which would pass it on to lround, whose result is then
    // unspecified. A fraction of 0.426 gives 43.
    const float clamped = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    return static_cast<int>(std::lround(clamped * 100.0f));
}

std::string gather_label(std::string_view word, float fraction) {
    std::string label(word);
    label += "\u2026 ";
    label += std::to_string(whole_percent(fraction));
    label += '%';
    return label;
}

std::uint64_t experience_to_next_level(std::uint32_t level) {
    // level × (level + 1) is below 2^64 for every 32-bit level, and even, so halving is exact.
    const std::uint64_t wide = level;
    const std::uint64_t half = wide * (wide + 1) / 2;
    // Tested before multiplying, so the product cannot wrap. Level 10 gives 55 and then 5500.
    constexpr std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() / 100;
    return half > limit ? std::numeric_limits<std::uint64_t>::max() : half * 100;
}

float experience_percent(std::uint32_t level, std::int32_t xp) {
    const std::uint64_t needed = experience_to_next_level(level);
    // Guards the division below. Level 2 needs 300, so 75 experience fills 25 percent.
    if (needed == 0) {
        return 100.0f;
    }
    if (xp <= 0) {
        return 0.0f;
    }
    const double percent = static_cast<double>(xp) / static_cast<double>(needed) * 100.0;
    return static_cast<float>(std::min(percent, 100.0));
}

float bar_percent(std::int32_t current, std::int32_t maximum) {
    if (maximum < 1) {
        return 0.0f;
    }
    const double percent = static_cast<double>(current) / static_cast<double>(maximum) * 100.0;
    return static_cast<float>(std::clamp(percent, 0.0, 100.0));
}

double buff_remaining(std::optional<double> until, double now) {
    return until ? *until - now : 0.0;
}

std::string buff_countdown(double remaining_secs) {
    if (!(remaining_secs > 0.0)) {
        return {};
    }
    constexpr double most = std::numeric_limits<std::int32_t>::max();
    // Capped before the cast, because converting a double outside the integer's range is
    // undefined. 12.1 seconds show as "13s".
    const double seconds = std::min(std::ceil(remaining_secs), most);
    return std::to_string(static_cast<std::int32_t>(seconds)) + "s";
}

} // namespace velmora::client
