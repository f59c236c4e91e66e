#pragma once
// What the menu screens' 3D previews share: a square image that a stage camera draws into and a UI
// image node shows, the stage's light and camera, and the turntable that spins the model.
#include <velmora/render/render_plugin.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/scene/transform.hpp>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <optional>

namespace velmora::client {

// Turntable speed of every preview model, in radians per second.
inline constexpr float PREVIEW_SPIN_RATE = 0.5f;
// What an empty stage shows (sRGB): the colour of the frame around it.
inline constexpr glm::vec3 STAGE_CLEAR_SRGB{0.15f, 0.15f, 0.18f};

// A zero-filled side x side render target (8-bit BGRA sRGB) that a camera draws into and an image
// node shows; none (and logged) when the renderer cannot make one.
[[nodiscard]] std::optional<render::ImageHandle> make_stage_image(Renderer& renderer, std::uint32_t side);
// The same, width x height.
[[nodiscard]] std::optional<render::ImageHandle> make_stage_image(Renderer& renderer, std::uint32_t width,
                                                                  std::uint32_t height);

// The stage's white point light: 400000 lumens reaching 80 units, without shadows.
[[nodiscard]] PointLight stage_light();
// A camera that draws into `image` before the window's camera, on the stage's clear colour.
[[nodiscard]] Camera3d stage_camera(render::ImageHandle image);
// Standing at `eye`, facing `target`, +Y up.
[[nodiscard]] Transform stage_view(const glm::vec3& eye, const glm::vec3& target);
// The rotation by `angle` radians about +Y.
[[nodiscard]] glm::quat turntable_rotation(float angle);

} // namespace velmora::client
