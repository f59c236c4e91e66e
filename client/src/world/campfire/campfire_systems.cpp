/*
 * Spawns the campfire's pieces at one ground point and then animates the light and embers each
 * frame. Spawning only sets starting values; the motion functions compute every later intensity,
 * position, size and colour from the clock and the ember's own age and angle. The marker and
 * component types on the spawned entities are what the animation queries find them by, while the
 * flames get no per-frame update here because their shader animates them.
 */
#include "world/campfire/campfire_systems.hpp"

#include "map/map_queries.hpp"
#include "world/campfire/campfire_motion.hpp"
#include "world/campfire/fire_material.hpp"
#include "world/campfire/fire_mesh.hpp"
#include "world/game_entity.hpp"

#include <velmora/scene/gltf_scene.hpp>

namespace velmora::client {
namespace {

struct Flame {
    float radius;
    float height;
    float lift; // above the ground
};
constexpr Flame OUTER_FLAME{0.34f, 1.15f, 0.1f};
constexpr Flame INNER_FLAME{0.2f, 0.65f, 0.08f};

float campfire_ground() {
    return map::height_at(CAMPFIRE_X, CAMPFIRE_Z);
}

// Makes a fresh material per call, because the animation fades each ember by writing the base
// colour of its own material. The colour set here is that of age 0; the first animation step
// replaces it with the one for the ember's real age.
StandardMaterial ember_material() {
    StandardMaterial m;
    m.base_color = ember_color(0.0f);
    m.emissive = {4.0f, 1.2f, 0.15f};
    m.alpha_mode = AlphaMode::Blend;
    m.unlit = true;
    return m;
}

} // namespace

void spawn_campfire(Commands commands, Opt<Res<WorldAssets>> world_assets, ResMut<AssetServer> assets,
                    ResMut<Assets<Mesh>> meshes, ResMut<Assets<CustomMaterial>> fire_materials,
                    ResMut<Assets<StandardMaterial>> materials) {
    const float h = campfire_ground();
    const glm::vec3 base{CAMPFIRE_X, h, CAMPFIRE_Z};
    // Without the world assets only the model is left out; flames, light and embers do not depend
    // on them.
    if (world_assets) {
        commands.spawn(GameEntity{}, SceneRoot{(*world_assets)->campfire_scene}, Transform{base});
    }
    // Both flames share the centre; the inner one is smaller and sits slightly lower, 0.08 against
    // 0.1 above the ground.
    for (const Flame& flame : {OUTER_FLAME, INNER_FLAME}) {
        commands.spawn(GameEntity{}, Mesh3d{meshes->add(fire_mesh(flame.radius, flame.height))},
                       CustomMaterial3d{fire_materials->add(make_fire_material(*assets))},
                       Transform{base + glm::vec3(0.0f, flame.lift, 0.0f)});
    }
    PointLight light;
    light.color = srgb_color(1.0f, 0.55f, 0.18f);
    light.intensity = FIRE_LIGHT_INTENSITY;
    light.range = FIRE_LIGHT_RANGE;
    commands.spawn(GameEntity{}, FireLight{}, light,
                   Transform{base + glm::vec3(0.0f, FIRE_LIGHT_HEIGHT, 0.0f)});
    for (int i = 0; i < EMBER_COUNT; ++i) {
        // Ages are spread evenly over the cycle, 0, 1/6, 2/6 up to 5/6, so the embers do not rise
        // together. The angles step by 2.4 radians, from 0 to 12, so their sideways drifts differ
        // too.
        const Ember ember{static_cast<float>(i) / static_cast<float>(EMBER_COUNT),
                          2.4f * static_cast<float>(i)};
        commands.spawn(GameEntity{}, ember, Mesh3d{meshes->add(Mesh::cuboid(glm::vec3(EMBER_EDGE)))},
                       MeshMaterial3d{materials->add(ember_material())}, Transform{base});
    }
}

void animate_campfire(Res<Time> time, Query<PointLight&, With<FireLight>> lights,
                      Query<Ember&, Transform&, const MeshMaterial3d&> embers,
                      ResMut<Assets<StandardMaterial>> materials) {
    const double t = time->elapsed_seconds;
    const float intensity = fire_light_intensity(t);
    lights.each([&](PointLight& light) { light.intensity = intensity; });

    // The ember height is rebuilt from the ground each frame rather than added to, so no error
    // builds up in the position.
    const float h = campfire_ground();
    embers.each([&](Ember& ember, Transform& at, const MeshMaterial3d& material) {
        ember.age = advance_ember_age(ember.age, time->delta_seconds);
        at.translation = ember_position(ember.age, ember.angle, t, h);
        at.scale = glm::vec3(ember_scale(ember.age));
        // An ember whose material is gone keeps its last colour.
        if (StandardMaterial* m = materials->get_mut(material.material)) {
            m->base_color = ember_color(ember.age);
        }
    });
}

} // namespace velmora::client
