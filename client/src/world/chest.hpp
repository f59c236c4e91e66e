#pragma once

#include <velmora/app/app.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>

#include <glm/glm.hpp>

#include <array>

namespace velmora::client {

// One coloured box of the trade chest, in the chest root's space; `colour` is sRGB.
struct ChestPart {
    glm::vec3 centre;
    glm::vec3 size;
    glm::vec3 colour;
};

// Feet, body, seam, lid, lid top, the two bands and the lock plate; the lock faces +z.
inline constexpr std::array<ChestPart, 11> CHEST_PARTS{{
    {{-0.3f, 0.05f, -0.19f}, {0.1f, 0.1f, 0.1f}, {0.3f, 0.18f, 0.07f}},
    {{0.3f, 0.05f, -0.19f}, {0.1f, 0.1f, 0.1f}, {0.3f, 0.18f, 0.07f}},
    {{-0.3f, 0.05f, 0.19f}, {0.1f, 0.1f, 0.1f}, {0.3f, 0.18f, 0.07f}},
    {{0.3f, 0.05f, 0.19f}, {0.1f, 0.1f, 0.1f}, {0.3f, 0.18f, 0.07f}},
    {{0.0f, 0.32f, 0.0f}, {0.8f, 0.42f, 0.5f}, {0.44f, 0.28f, 0.12f}},
    {{0.0f, 0.53f, 0.0f}, {0.82f, 0.05f, 0.52f}, {0.16f, 0.1f, 0.05f}},
    {{0.0f, 0.62f, 0.0f}, {0.84f, 0.14f, 0.54f}, {0.3f, 0.18f, 0.07f}},
    {{0.0f, 0.72f, 0.0f}, {0.6f, 0.1f, 0.4f}, {0.3f, 0.18f, 0.07f}},
    {{-0.26f, 0.42f, 0.0f}, {0.07f, 0.62f, 0.54f}, {0.85f, 0.62f, 0.16f}},
    {{0.26f, 0.42f, 0.0f}, {0.07f, 0.62f, 0.54f}, {0.85f, 0.62f, 0.16f}},
    {{0.0f, 0.5f, 0.28f}, {0.12f, 0.16f, 0.06f}, {0.85f, 0.62f, 0.16f}},
}};

// The chest stands on the centre of the tile that house placement keeps free.
inline constexpr glm::vec2 CHEST_GROUND_POSITION{162.5f, 502.5f};
// How much larger than its box each part's outline shell is, on every axis.
inline constexpr float CHEST_SHELL_SCALE = 1.07f;

// Adds one part under `root`: its box with a material of its own and its shell, both at the
// part's centre.
void add_chest_part(Commands& commands, Entity root, Assets<Mesh>& meshes,
                    Assets<StandardMaterial>& materials, const Handle<StandardMaterial>& outline,
                    const ChestPart& part);

// Enter system of the Game state: spawns the shared trade chest on the ground.
void spawn_chest(Commands commands, ResMut<Assets<Mesh>> meshes, ResMut<Assets<StandardMaterial>> materials);

} // namespace velmora::client
