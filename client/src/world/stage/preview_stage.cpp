/*
 * Supplies the parts of a small 3D preview stage: an image to draw into, a light, a camera bound
 * to that image, and the transforms for the view and the spinning model. The functions keep no
 * state, so the caller owns the results and advances the turntable's angle.
 */
#include "world/stage/preview_stage.hpp"

#include <velmora/app/log.hpp>
#include <velmora/render/scene3d/material.hpp>

namespace velmora::client {

std::optional<render::ImageHandle> make_stage_image(Renderer& renderer, std::uint32_t side) {
    return make_stage_image(renderer, side, side);
}

std::optional<render::ImageHandle> make_stage_image(Renderer& renderer, std::uint32_t width,
                                                    std::uint32_t height) {
    auto image = renderer.create_render_target(width, height);
    // A failure is only logged and handed back as an empty result, so the caller must cope with
    // having no image.
    if (!image.ok()) {
        log::logger("client::ui::screens")
            ->warn("preview image {}x{} not made: {}", width, height, image.error());
        return std::nullopt;
    }
    return image.value();
}

PointLight stage_light() {
    PointLight light;
    light.color = glm::vec3(1.0f);
    light.intensity = 400000.0f;
    light.range = 80.0f;
    return light;
}

Camera3d stage_camera(render::ImageHandle image) {
    Camera3d camera;
    camera.order = -1;
    camera.target = image;
    camera.clear_color = srgb_color(STAGE_CLEAR_SRGB.r, STAGE_CLEAR_SRGB.g, STAGE_CLEAR_SRGB.b);
    return camera;
}

Transform stage_view(const glm::vec3& eye, const glm::vec3& target) {
    return Transform{eye}.looking_at(target, glm::vec3(0.0f, 1.0f, 0.0f));
}

glm::quat turntable_rotation(float angle) {
    // The angle is absolute, not a step; at `PREVIEW_SPIN_RATE` a full turn takes about 12.6
    // seconds.
    return glm::angleAxis(angle, glm::vec3(0.0f, 1.0f, 0.0f));
}

} // namespace velmora::client
