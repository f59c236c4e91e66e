/*
 * Compile-time colours shared by HUD code, such as the house panel's button, border and text.
 */
#pragma once
// The HUD's colours (sRGB with alpha).
#include "ui/widgets/colours.hpp"

namespace velmora::client::hud_palette {

inline constexpr Rgba panel{0.12f, 0.12f, 0.16f, 0.92f};
inline constexpr Rgba border{0.35f, 0.38f, 0.42f, 1.0f};
inline constexpr Rgba button{0.25f, 0.28f, 0.30f, 1.0f};
inline constexpr Rgba slot{0.08f, 0.08f, 0.10f, 1.0f};
inline constexpr Rgba text{0.95f, 0.95f, 0.95f, 1.0f};
// Same colour as `text` at a lower alpha; change the two together.
inline constexpr Rgba placeholder{0.95f, 0.95f, 0.95f, 0.4f};
inline constexpr Rgba text_shadow{0.15f, 0.15f, 0.18f, 0.9f};

} // namespace velmora::client::hud_palette
