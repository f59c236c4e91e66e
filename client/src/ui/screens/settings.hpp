#pragma once
// The settings screen: fullscreen, vertical sync and the frame limit.
#include <cstdint>
#include <string>

namespace velmora::client {

inline constexpr std::uint32_t FRAME_LIMIT_STEP = 10;
inline constexpr std::uint32_t FRAME_LIMIT_MIN = 30;
inline constexpr std::uint32_t FRAME_LIMIT_MAX = 360;

// One press of "-": ten less, never below the minimum. Stored limits of any size are safe.
[[nodiscard]] std::uint32_t frame_limit_down(std::uint32_t limit);
// One press of "+": ten more, never above the maximum.
[[nodiscard]] std::uint32_t frame_limit_up(std::uint32_t limit);

// Marks the frame-limit text.
struct SettingsValuesText {};

[[nodiscard]] std::string fullscreen_label(bool on);
[[nodiscard]] std::string vsync_label(bool on);
[[nodiscard]] std::string frame_limit_label(std::uint32_t limit);

} // namespace velmora::client
