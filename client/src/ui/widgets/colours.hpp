#pragma once
// The colours shared by the menu screens (sRGB, components 0..1).
#include <velmora/ui/components.hpp>

namespace velmora::client {

using Rgba = ui::Color;

namespace colours {
inline constexpr Rgba screen_background{0.1f, 0.1f, 0.15f, 1.0f};
inline constexpr Rgba text{0.95f, 0.95f, 0.95f, 1.0f};
inline constexpr Rgba field_background{0.15f, 0.15f, 0.18f, 1.0f};
inline constexpr Rgba field_placeholder{0.95f, 0.95f, 0.95f, 0.4f};
inline constexpr Rgba focused_border{0.3f, 0.5f, 0.7f, 1.0f};
inline constexpr Rgba transparent{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Rgba button_rest{0.25f, 0.28f, 0.30f, 1.0f};
inline constexpr Rgba button_hovered{0.35f, 0.40f, 0.42f, 1.0f};
inline constexpr Rgba button_pressed{0.20f, 0.60f, 0.70f, 1.0f};
// Selected rows and choices use the pressed colour; a locked choice is the rest colour, faded.
inline constexpr Rgba selected = button_pressed;
inline constexpr Rgba locked{0.25f, 0.28f, 0.30f, 0.35f};
inline constexpr Rgba notice{0.9f, 0.3f, 0.3f, 1.0f};
inline constexpr Rgba frame_border{0.35f, 0.38f, 0.42f, 1.0f};
} // namespace colours

} // namespace velmora::client
