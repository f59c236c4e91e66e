#pragma once
// How the mouse wheel changes the world camera's zoom.
#include <velmora/platform/input.hpp>

namespace velmora::client {

inline constexpr float kZoomPerWheelLine = 0.08f;
inline constexpr float kZoomMin = 0.6f;
inline constexpr float kZoomMax = 1.8f;
// Pixel-precise wheels and touchpads report distances; this many pixels make one wheel notch.
inline constexpr float kWheelPixelsPerLine = 100.0f;

// The vertical wheel movement in notches (lines): line amounts as they come; pixel amounts scaled
// and kept within one notch per message, so that a single touchpad message cannot swing the zoom
// across its range; 0 for an amount that is not a finite number.
[[nodiscard]] float wheel_lines(const MouseWheel& wheel);

// The zoom after one wheel message: wheel up (away from the user) brings the camera closer; the
// result is clamped to kZoomMin .. kZoomMax.
[[nodiscard]] float zoom_after_wheel(float zoom, const MouseWheel& wheel);

} // namespace velmora::client
