#pragma once
// What one camera sees, gathered from the world into plain data before any GPU work: the view
// block (camera, sun, point lights, ambient light, time) and the draw list in submission order.
// Each kind of drawable has its own step that appends to the list, so a new kind is one more step.

#include "frame_data.hpp"
#include "shadow_casters.hpp"

#include <velmora/asset/handle.hpp>
#include <velmora/ecs/world.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/scene/gltf_scene.hpp>
#include <velmora/scene/transform.hpp>

#include <cstdint>
#include <variant>
#include <vector>

namespace velmora::render::scene3d {

// Where a draw's vertices come from: a mesh asset or one primitive of a loaded glTF document.
using MeshSource = std::variant<const Handle<Mesh>*, const GltfPrimitiveRef*>;

// The standard material's only GPU object is its base colour texture (none or empty: white).
struct StandardSource {
    const Handle<Image>* texture = nullptr;
};
using MaterialSource = std::variant<StandardSource, const CustomMaterial*>;

// One entity to draw, with everything but its GPU objects. The pointers point into the world
// and its assets and stay valid until the world changes.
struct DrawItem {
    Entity entity;
    MeshSource mesh;
    MaterialSource material;
    // Identities of the GPU state the draw needs; draws equal in all of them (and in `blend` and
    // `cull`) share one instanced draw call when they are adjacent.
    const void* mesh_key = nullptr;     // the CPU mesh (or glTF primitive)
    const void* shader_key = nullptr;   // the custom fragment shader, null for the standard one
    const void* material_key = nullptr; // the custom material, or the standard material's texture
    CullMode cull = CullMode::Back;
    bool blend = false;
    bool casts_shadows = true;
    float depth = 0.0f; // distance from the camera, for ordering blended draws
    DrawData data{};    // the record the shaders read: transform, material values, flag bits
};

struct ExtractedView {
    ViewData view{};            // as the shaders read it
    bool sun_shadows = false;   // a sun casts shadows: the shadow pass runs
    ShadowVolume shadow_volume; // what view.light_view_proj looks at
    std::vector<DrawItem> draws;
    // Indices into `draws` in submission order: opaque first, grouped by state so that equal
    // draws sit side by side, then blended ones back to front; ties keep the world's order.
    std::vector<std::uint32_t> order;
    std::uint32_t skipped = 0; // entities whose mesh or material is not ready or not valid
};

// Fills `out` (reusing its memory) with the view of `camera` placed at `camera_at`, whose
// target has the width / height ratio `aspect`.
void extract_view(const World& world, const Camera3d& camera, const GlobalTransform& camera_at, float aspect,
                  ExtractedView& out);

// The steps of extract_view, in the order it runs them.
// The sun's orthographic view of `volume`, from its near side.
[[nodiscard]] glm::mat4 light_matrix(const ShadowVolume& volume);

void extract_lights(const World& world, const Camera3d& camera, const GlobalTransform& camera_at,
                    float aspect, ExtractedView& out);
void extract_mesh_draws(const World& world, const glm::vec3& eye, ExtractedView& out);
void extract_gltf_draws(const World& world, const glm::vec3& eye, ExtractedView& out);
void sort_draws(ExtractedView& out);

} // namespace velmora::render::scene3d
