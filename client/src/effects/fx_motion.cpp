/*
 * Holds the arithmetic of the effects as functions without state. Time left becomes a progress
 * from 0 to 1, and progress becomes a rotation, a height or an alpha. The last two functions turn
 * a world point into the logical pixels that UI nodes use.
 */
#include "effects/fx_motion.hpp"

#include "effects/fx_components.hpp"
#include "effects/swing_arc.hpp"

#include <velmora/render/scene3d/material.hpp>

#include <algorithm>
#include <cmath>

namespace velmora::client {

glm::vec4 swing_color(float alpha) {
    return srgb_color(1.0f, 0.95f, 0.6f, alpha);
}

float swing_progress(float remaining) {
    // With 0.075 of 0.3 seconds left this is 0.75. The clamp holds the result at 1 when a long
    // frame takes `remaining` below zero.
    return 1.0f - std::clamp(remaining / SWING_SECONDS, 0.0f, 1.0f);
}

glm::quat arc_rotation(float yaw) {
    // A turn by -yaw about +y carries +x (the arc's middle) to the angle yaw from +x towards +z.
    return glm::angleAxis(-yaw, glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::quat swing_rotation(float yaw, float progress) {
    // Progress 0.5 points the arc exactly along `yaw`; 0 and 1 are half the arc to either side.
    const float sweep = glm::radians((progress - 0.5f) * SWING_ARC_DEGREES);
    return arc_rotation(yaw + sweep);
}

float swing_alpha(float progress) {
    return (1.0f - progress) * SWING_ALPHA;
}

float number_progress(float life) {
    return 1.0f - std::clamp(life / NUMBER_SECONDS, 0.0f, 1.0f);
}

glm::vec3 number_point(const glm::vec3& anchor, float progress) {
    // Halfway through its life a number stands 0.6 units above its anchor.
    return anchor + glm::vec3(0.0f, progress * NUMBER_RISE, 0.0f);
}

float number_alpha(float progress) {
    return 1.0f - progress;
}

glm::vec2 logical_viewport(const Window& window) {
    // The same reading of the window as the UI layout's, so that numbers and UI nodes agree.
    const double scale = window.scale_factor;
    // An unusable scale counts as 1, which also rules out dividing by zero or NaN below.
    const double units = std::isfinite(scale) && scale > 0.0 && scale <= 16.0 ? scale : 1.0;
    // A drawable 2560 wide at scale 2 gives 1280 logical pixels. Without a drawable size, the
    // window's own size is used unscaled.
    if (window.drawable_width > 0 && window.drawable_height > 0) {
        return {static_cast<float>(window.drawable_width / units),
                static_cast<float>(window.drawable_height / units)};
    }
    return {static_cast<float>(window.width), static_cast<float>(window.height)};
}

std::optional<glm::vec2> number_screen_place(const Camera3d& camera, const GlobalTransform& at,
                                             const glm::vec2& viewport, const glm::vec3& point) {
    const std::optional<glm::vec2> place = world_to_viewport(camera, at, viewport, point);
    if (!place || !std::isfinite(place->x) || !std::isfinite(place->y)) {
        return std::nullopt;
    }
    return place;
}

} // namespace velmora::client
