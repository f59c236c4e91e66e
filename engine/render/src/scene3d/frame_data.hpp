#pragma once
// The layouts the 3D shaders read (std140 view block, std430 draw records).

#include <glm/glm.hpp>

#include <cstdint>

namespace velmora::render::scene3d {

inline constexpr std::uint32_t kMaxPointLights = 16;
inline constexpr std::uint32_t kShadowSize = 2048; // side of the sun's shadow map in texels

struct PointLightData {
    glm::vec4 position_range;
    glm::vec4 color_intensity;
};

struct ViewData {
    glm::mat4 view_proj;
    glm::mat4 light_view_proj;
    glm::vec4 camera_position; // w: exposure
    glm::vec4 sun_direction;
    glm::vec4 sun_color;
    glm::vec4 shadow_params;
    glm::vec4 ambient;
    glm::vec4 globals; // x time, y point light count
    PointLightData points[kMaxPointLights];
};
static_assert(sizeof(ViewData) == 128 + 6 * 16 + kMaxPointLights * 32);

struct DrawData {
    glm::mat4 model;
    glm::mat4 normal_matrix;
    glm::vec4 base_color;
    glm::vec4 emissive_roughness;
    glm::vec4 params; // metallic, reflectance, alpha cutoff, flag bits
};
static_assert(sizeof(DrawData) == 176);

inline constexpr std::uint32_t kFlagUnlit = 1;
inline constexpr std::uint32_t kFlagMask = 2;
inline constexpr std::uint32_t kFlagReceiveShadows = 4;

} // namespace velmora::render::scene3d
