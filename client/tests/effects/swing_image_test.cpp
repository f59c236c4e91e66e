// A swing drawn off-screen on the software driver, validation layers on, seen from above as the
// game camera sees it: spawned by the effect systems from an attack request.
#include "support/offscreen_view.hpp"

#include "effects/effects_plugin.hpp"
#include "effects/fx_components.hpp"
#include "map/map_queries.hpp"
#include "state/fx_event.hpp"
#include "state/state.hpp"

#include <velmora/app/app.hpp>
#include <velmora/app/time.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/platform/window.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>

#include <cmath>
#include <vector>

namespace velmora::client {
namespace {

using testing::Rgb;

class SwingImage : public testing::OffscreenView {};

TEST_F(SwingImage, ASwingShowsFromAboveAsAPaleArcOnItsSideOfTheAttacker) {
    App app;
    app.set_strict(true);
    app.insert_resource(ManualTimeStep{1.0 / 60.0});
    app.init_state(AppState::Game);
    app.insert_resource(Window{});
    app.add_plugins(EffectsPlugin{});
    app.update();

    World& world = app.world();
    const proto::GroundPos attacker{150.0f, 490.0f};
    const float h = map::height_at(attacker.x, attacker.z);
    world.insert_resource(AmbientLight{glm::vec3(srgb_color(0.85f, 0.85f, 0.9f)), 320.0f});
    StandardMaterial ground;
    ground.base_color = srgb_color(0.2f, 0.25f, 0.2f);
    ground.perceptual_roughness = 1.0f;
    world.spawn(Mesh3d{world.resource_mut<Assets<Mesh>>()->add(Mesh::plane(20.0f))},
                MeshMaterial3d{world.resource_mut<Assets<StandardMaterial>>()->add(ground)},
                Transform{{attacker.x, h, attacker.z}});
    // Straight down from above, +x to the right of the image.
    spawn_camera(world, {attacker.x, h + 7.0f, attacker.z}, {attacker.x, h, attacker.z}, {0, 0, -1});

    // Towards +z: the arc starts with its middle at 30 degrees from +x.
    world.resource_mut<Messages<FxEvent>>()->write(
        FxEvent{FxEvent::Swing{"Ann", attacker, {150.0f, 495.0f}, 0, proto::TargetType::Character}});
    app.update();
    std::vector<Entity> swings;
    for (auto [e, s] : query<Entity, const SwordSwing&>(world)) {
        swings.push_back(e);
    }
    ASSERT_EQ(swings.size(), 1u);

    auto on_arc = [&](float degrees) {
        const float a = glm::radians(degrees);
        return glm::vec3{attacker.x + 1.15f * std::cos(a), h + 0.9f, attacker.z + 1.15f * std::sin(a)};
    };
    const render::Pixels with_swing = render(world);
    world.despawn(swings[0]);
    const render::Pixels without = render(world);

    const Rgb middle = colour_at(world, with_swing, on_arc(30.0f));
    const Rgb middle_bare = colour_at(world, without, on_arc(30.0f));
    const Rgb edge = colour_at(world, with_swing, on_arc(-20.0f)); // 50 degrees off the middle
    const Rgb behind = colour_at(world, with_swing, on_arc(210.0f));
    const Rgb behind_bare = colour_at(world, without, on_arc(210.0f));
    SCOPED_TRACE(::testing::Message() << "middle " << middle << " / " << middle_bare << ", edge " << edge
                                      << ", behind " << behind << " / " << behind_bare);
    // A pale yellow veil over the dark ground where the arc is, from the camera above.
    EXPECT_GT(middle.r, middle_bare.r + 60);
    EXPECT_GT(middle.g, middle_bare.g + 50);
    EXPECT_GT(middle.r, middle.b + 20);
    EXPECT_GT(edge.r, middle_bare.r + 60);
    // Nothing on the far side of the attacker.
    EXPECT_NEAR(behind.r, behind_bare.r, 2);
    EXPECT_NEAR(behind.g, behind_bare.g, 2);
    EXPECT_NEAR(behind.b, behind_bare.b, 2);
}

} // namespace
} // namespace velmora::client
