// The campfire drawn off-screen on the software driver, validation layers on: built by its own
// plugin on entering the game, then rendered at dusk, with only the sky's light left.
#include "support/offscreen_view.hpp"

#include "map/map_queries.hpp"
#include "state/state.hpp"
#include "world/campfire/campfire_parts.hpp"
#include "world/campfire/campfire_plugin.hpp"

#include <velmora/app/app.hpp>
#include <velmora/app/time.hpp>
#include <velmora/asset/asset_server.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>

#include <chrono>
#include <vector>

namespace velmora::client {
namespace {

using namespace std::chrono_literals;
using testing::Rgb;

class CampfireImage : public testing::OffscreenView {
  protected:
    void SetUp() override {
        OffscreenView::SetUp();
        app.set_strict(true);
        app.insert_resource(ManualTimeStep{1.0 / 60.0});
        app.init_state(AppState::Game);
        app.insert_resource(AssetServer(VELMORA_TEST_ASSET_DIR));
        app.add_plugins(CampfirePlugin{});
        app.update();
        ASSERT_TRUE(app.world().resource_mut<AssetServer>()->wait_all(20s));

        World& world = app.world();
        world.insert_resource(AmbientLight{glm::vec3(srgb_color(0.85f, 0.85f, 0.9f)), 320.0f});
        StandardMaterial ground;
        ground.base_color = srgb_color(0.45f, 0.45f, 0.45f);
        ground.perceptual_roughness = 1.0f;
        world.spawn(Mesh3d{world.resource_mut<Assets<Mesh>>()->add(Mesh::plane(40.0f))},
                    MeshMaterial3d{world.resource_mut<Assets<StandardMaterial>>()->add(ground)},
                    Transform{{CAMPFIRE_X, h, CAMPFIRE_Z}});
        spawn_camera(world, {CAMPFIRE_X, h + 6.0f, CAMPFIRE_Z + 8.0f}, {CAMPFIRE_X, h, CAMPFIRE_Z});
    }

    template <class T>
    void despawn_all_with() {
        std::vector<Entity> found;
        for (auto [e, c] : query<Entity, const T&>(app.world())) {
            found.push_back(e);
        }
        for (const Entity e : found) {
            app.world().despawn(e);
        }
    }

    const float h = map::height_at(CAMPFIRE_X, CAMPFIRE_Z);
    App app;
};

TEST_F(CampfireImage, TheFiresLightBrightensTheGroundAroundItAndTheFlamesBurnOrange) {
    World& world = app.world();
    const glm::vec3 near_ground{CAMPFIRE_X + 0.9f, h, CAMPFIRE_Z + 0.3f};
    const glm::vec3 far_ground{CAMPFIRE_X + 7.0f, h, CAMPFIRE_Z - 14.0f}; // beyond the light's 14 units
    const glm::vec3 flame{CAMPFIRE_X, h + 0.45f, CAMPFIRE_Z};

    const render::Pixels lit = render(world);
    despawn_all_with<FireLight>();
    const render::Pixels unlit = render(world);
    despawn_all_with<CustomMaterial3d>();
    const render::Pixels no_flames = render(world);

    const Rgb near_lit = colour_at(world, lit, near_ground),
              near_unlit = colour_at(world, unlit, near_ground);
    const Rgb far_lit = colour_at(world, lit, far_ground), far_unlit = colour_at(world, unlit, far_ground);
    const Rgb flame_on = colour_at(world, unlit, flame), flame_off = colour_at(world, no_flames, flame);
    SCOPED_TRACE(::testing::Message() << "near " << near_lit << " / " << near_unlit << ", far " << far_lit
                                      << " / " << far_unlit << ", flame " << flame_on << " / " << flame_off);

    // Near the fire the ground is clearly brighter and warmer with the light than without it.
    EXPECT_GT(near_lit.r, near_unlit.r + 20);
    EXPECT_GT(near_lit.r - near_lit.b, near_unlit.r - near_unlit.b + 15);
    // Out of its range the ground is the same.
    EXPECT_NEAR(far_lit.r, far_unlit.r, 2);
    EXPECT_NEAR(far_lit.g, far_unlit.g, 2);
    EXPECT_NEAR(far_lit.b, far_unlit.b, 2);
    // The flames show from the camera's side, orange over the grey ground.
    EXPECT_GT(flame_on.r, flame_off.r + 40);
    EXPECT_GT(flame_on.r, flame_on.b + 60);
}

} // namespace
} // namespace velmora::client
