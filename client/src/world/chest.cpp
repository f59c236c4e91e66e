/*
 * Builds the chest as one root entity with two child boxes per entry of the part table, a coloured
 * box and a slightly larger outline shell. The root carries the id, the render target and the
 * world position, and the children hold only offsets from it. Moving or hiding the root therefore
 * carries over to every part.
 */
#include "world/chest.hpp"

#include "map/map_queries.hpp"
#include "world/entity_id.hpp"
#include "world/game_entity.hpp"
#include "world/mirror_components.hpp"

#include <velmora/scene/transform.hpp>

namespace velmora::client {
namespace {

constexpr float PART_ROUGHNESS = 0.9f;

// Takes sRGB and converts it, since the material's base colour is linear.
StandardMaterial part_material(const glm::vec3& srgb) {
    StandardMaterial material;
    material.base_color = srgb_color(srgb.r, srgb.g, srgb.b);
    material.perceptual_roughness = PART_ROUGHNESS;
    return material;
}

// The shells' material: black, unlit, drawn from the inside only, so it shows as a dark rim
// around each part's silhouette.
StandardMaterial outline_material() {
    StandardMaterial material;
    material.base_color = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    material.unlit = true;
    // Dropping the front faces leaves the shell's far inner walls, so it does not cover the box
    // inside it.
    material.cull = CullMode::Front;
    return material;
}

} // namespace

void add_chest_part(Commands& commands, Entity root, Assets<Mesh>& meshes,
                    Assets<StandardMaterial>& materials, const Handle<StandardMaterial>& outline,
                    const ChestPart& part) {
    const Transform at = Transform::from_xyz(part.centre.x, part.centre.y, part.centre.z);
    auto parent = commands.entity(root);
    parent.spawn_child(Mesh3d{meshes.add(Mesh::cuboid(part.size))},
                       MeshMaterial3d{materials.add(part_material(part.colour))}, at, Visibility::Inherited);
    // The shell grows around the same centre: the 0.8 wide body gets a 0.856 wide shell, which
    // stands out 0.028 on each side.
    parent.spawn_child(Mesh3d{meshes.add(Mesh::cuboid(part.size * CHEST_SHELL_SCALE))},
                       MeshMaterial3d{outline}, at, Visibility::Inherited);
}

void spawn_chest(Commands commands, ResMut<Assets<Mesh>> meshes, ResMut<Assets<StandardMaterial>> materials) {
    // The ground position is a 2D point, so its y component is the world's z; the height comes
    // from the map.
    const glm::vec3 position{CHEST_GROUND_POSITION.x,
                             map::height_at(CHEST_GROUND_POSITION.x, CHEST_GROUND_POSITION.y),
                             CHEST_GROUND_POSITION.y};
    // One outline material is added here and shared by all shells, whereas each coloured box gets
    // its own.
    const Handle<StandardMaterial> outline = materials->add(outline_material());
    const Entity root = commands
                            .spawn(EntityId::chest(), RenderTarget{position}, GameEntity{},
                                   Visibility::Inherited, Transform{position})
                            .id();
    for (const ChestPart& part : CHEST_PARTS) {
        add_chest_part(commands, root, *meshes, *materials, outline, part);
    }
}

} // namespace velmora::client
