/*
 * Turns an EV100 value into a linear exposure factor, maps linear light to 0..1 along a filmic
 * curve, and converts sRGB colours to linear ones.
 */
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/material.hpp>

#include <algorithm>
#include <cmath>

namespace velmora {

float camera_exposure() {
    return 1.0f / (1.2f * std::exp2(exposure_ev100));
}

float filmic_tone(float x) {
    x = std::max(x, 0.0f);
    return std::clamp((x * (2.51f * x + 0.03f)) / (x * (2.43f * x + 0.59f) + 0.14f), 0.0f, 1.0f);
}

glm::vec4 srgb_color(float r, float g, float b, float a) {
    // An sRGB channel of 0.5 becomes about 0.214.
    const auto lin = [](float c) {
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return {lin(r), lin(g), lin(b), a};
}

} // namespace velmora
