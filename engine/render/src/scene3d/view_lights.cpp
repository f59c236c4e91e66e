/*
 * Fills the view block with the camera matrices, the sun and its shadow projection, the point
 * lights, the ambient light and the clock. For the sun, a sphere is fitted around the slice of the
 * camera's view that receives shadows, and light_matrix turns that sphere into an orthographic
 * projection. The same sphere is kept in the output, so its size, texel and matrix always belong
 * together. The functions write only what they find, so the view must have been reset beforehand.
 */
#include "view_extract.hpp"

#include <velmora/app/time.hpp>
#include <velmora/render/scene3d/light.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace velmora::render::scene3d {
namespace {

// The sphere around the part of the camera's view that receives shadows.
ShadowVolume shadow_volume(const glm::vec3& light_dir, const glm::mat4& camera_world, float fov_y,
                           float aspect, float near_d, float far_d) {
    // These are the half height and half width of the view at distance 1. They scale with
    // distance, so the corners at d lie at (±tx·d, ±ty·d, -d), with the camera looking along -Z.
    const float ty = std::tan(fov_y * 0.5f);
    const float tx = ty * aspect;
    glm::vec3 corners[8];
    int n = 0;
    for (const float d : {near_d, far_d}) {
        for (const float sx : {-1.0f, 1.0f}) {
            for (const float sy : {-1.0f, 1.0f}) {
                corners[n++] = glm::vec3(camera_world * glm::vec4(sx * tx * d, sy * ty * d, -d, 1.0f));
            }
        }
    }
    // The centre is the mean of the eight corners and the radius reaches the farthest one. A
    // sphere keeps its size when the camera turns, where a fitted box would not.
    glm::vec3 center(0.0f);
    for (const glm::vec3& c : corners) {
        center += c / 8.0f;
    }
    float radius = 0.0f;
    for (const glm::vec3& c : corners) {
        radius = std::max(radius, glm::length(c - center));
    }
    // The floor keeps the light's box from collapsing to zero width, which the orthographic
    // projection divides by.
    radius = std::max(radius, 0.01f);
    return {center, glm::normalize(light_dir), radius, 2.0f * radius / static_cast<float>(kShadowSize)};
}

// The first directional light that is placed in the world; the renderer has one sun.
void extract_sun(const World& world, const Camera3d& camera, const GlobalTransform& camera_at, float aspect,
                 ExtractedView& out) {
    const auto* suns = world.find_storage<DirectionalLight>();
    if (suns == nullptr) {
        return;
    }
    for (const Entity e : suns->entities()) {
        const GlobalTransform* at = world.get<GlobalTransform>(e);
        if (at == nullptr) {
            continue;
        }
        const DirectionalLight& sun = *suns->get(e);
        const glm::vec3 dir = at->forward();
        ViewData& vd = out.view;
        vd.sun_direction = glm::vec4(dir, 1.0f);
        out.sun_shadows = sun.shadows;
        vd.sun_color = glm::vec4(sun.color * sun.illuminance, sun.shadows ? 1.0f : 0.0f);
        // The far distance is clamped first because it bounds the near one: a far distance of 100
        // allows a near one of up to 50, so near stays below far.
        const float far_d = std::clamp(sun.shadow_max_distance, 0.2f, 10000.0f);
        out.shadow_volume = shadow_volume(dir, camera_at.matrix, camera.fov_y, aspect,
                                          std::clamp(sun.shadow_min_distance, 0.0f, far_d * 0.5f), far_d);
        vd.light_view_proj = light_matrix(out.shadow_volume);
        vd.shadow_params =
            glm::vec4(sun.shadow_depth_bias, sun.shadow_normal_bias, out.shadow_volume.texel, 0.0f);
        return;
    }
}

// Up to kMaxPointLights placed point lights, in the world's order; returns how many.
std::uint32_t extract_point_lights(const World& world, ViewData& vd) {
    std::uint32_t count = 0;
    const auto* points = world.find_storage<PointLight>();
    if (points == nullptr) {
        return count;
    }
    for (const Entity e : points->entities()) {
        const GlobalTransform* at = world.get<GlobalTransform>(e);
        if (at == nullptr) {
            continue;
        }
        // The limit is tested after placement, so lights without a transform take no slot, and the
        // write below stays inside the array.
        if (count >= kMaxPointLights) {
            break;
        }
        // The range is floored at 0.001 so it is never zero or negative. As an example of the
        // intensity, 1257 lumens become about 100 candela.
        const PointLight& p = *points->get(e);
        // Luminous intensity of an isotropic source: lumens / 4π.
        vd.points[count++] = {glm::vec4(at->translation(), std::max(p.range, 0.001f)),
                              glm::vec4(p.color * (p.intensity / (4.0f * 3.14159265f)), 0.0f)};
    }
    return count;
}

} // namespace

glm::mat4 light_matrix(const ShadowVolume& volume) {
    const glm::vec3 dir = volume.direction;
    const float radius = volume.radius;
    // lookAtRH needs an up vector that is not parallel to the view direction. Within about 8
    // degrees of vertical, Z replaces Y.
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The eye sits two radii before the centre and the depth range spans four. With radius 10 the
    // sphere covers depths 10 to 30 of 0 to 40, leaving room for casters between it and the sun.
    const glm::mat4 view = glm::lookAtRH(volume.center - dir * radius * 2.0f, volume.center, up);
    const glm::mat4 proj = glm::orthoRH_ZO(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
    return proj * view;
}

void extract_lights(const World& world, const Camera3d& camera, const GlobalTransform& camera_at,
                    float aspect, ExtractedView& out) {
    ViewData& vd = out.view;
    vd.view_proj = camera.projection(aspect) * glm::inverse(camera_at.matrix);
    vd.camera_position = glm::vec4(camera_at.translation(), camera_exposure());
    extract_sun(world, camera, camera_at, aspect, out);
    const std::uint32_t point_count = extract_point_lights(world, vd);
    const AmbientLight* ambient_resource = world.resource<AmbientLight>();
    // Without an AmbientLight resource the type's default values apply, not darkness.
    const AmbientLight ambient = ambient_resource ? *ambient_resource : AmbientLight{};
    vd.ambient = glm::vec4(ambient.color * ambient.brightness, 0.0f);
    const Time* time = world.resource<Time>();
    vd.globals = glm::vec4(time ? static_cast<float>(time->elapsed_seconds) : 0.0f,
                           static_cast<float>(point_count), 0.0f, 0.0f);
}

} // namespace velmora::render::scene3d
