// The world's static scene across visits to the Game state, in the real client assembly
// (headless and strict): every entry builds it once, every exit clears it and restores the
// play-time resources and the menus' ambient light.
#include "options/options.hpp"
#include "startup/app_setup.hpp"
#include "startup/startup.hpp"
#include "state/state.hpp"
#include "state/text_focus.hpp"
#include "world/camera_zoom.hpp"
#include "world/entity_id.hpp"
#include "world/game_entity.hpp"
#include "world/game_setup.hpp"
#include "world/input/input_resources.hpp"
#include "world/placement/placing_deed.hpp"
#include "world/terrain/house_paths.hpp"
#include "world/terrain/terrain_mesh.hpp"
#include "world/terrain/water.hpp"
#include "world/world_assets.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/input.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace velmora::client {
namespace {

// Moves the assembled client in and out of the Game state and compares the world before, during
// and after each visit. The free helpers gather entities by component, the fixture prepares an app
// that has already run its first frame, and `go_to` performs one state change per call.
// `expect_one_static_scene` then checks what an entry built, while the tests check what an exit
// removed or reset. The checks right after `go_to` rely on transitions running after `Update`
// within the same frame.
template <class C>
std::vector<Entity> all_with(World& world) {
    std::vector<Entity> found;
    // The storage pointer can be null, in which case the result is an empty list, just as when no
    // entity has the component.
    if (auto* storage = world.find_storage<C>()) {
        for (const Entity e : storage->entities()) {
            found.push_back(e);
        }
    }
    return found;
}

// Other kinds of entity carry an `EntityId` too, so the chest is picked out by its kind.
std::vector<Entity> chest_roots(World& world) {
    std::vector<Entity> found;
    for (const Entity e : all_with<EntityId>(world)) {
        if (world.get<EntityId>(e)->kind == EntityIdKind::Chest) {
            found.push_back(e);
        }
    }
    return found;
}

// Compares without tolerance, so a restored light has to carry exactly the values that were set.
bool same_light(const AmbientLight& a, const AmbientLight& b) {
    return a.color == b.color && a.brightness == b.brightness;
}

class WorldLifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes before the assembly because a schedule takes on the app's strictness when it is
        // first used.
        app.set_strict(true);
        ClientSetup setup;
        setup.window = window_settings(build_id(), Options{});
        setup.asset_dir = VELMORA_TEST_ASSET_DIR;
        setup.headless = true;
        assemble_client(app, std::move(setup));
        app.insert_resource(ManualTimeStep{1.0 / 60.0});
        app.update(); // start-up
        // The camera made at start-up carries no GameEntity; one like it stands in here.
        camera = world().spawn(Camera3d{}, Transform::from_xyz(0, 10, 10));
        *world().resource_mut<AmbientLight>() = menu_ambient;
        // A house, so that the play paves the ground around it.
        proto::HouseSnapshot house;
        house.tx = 100;
        house.ty = 498;
        // Put straight into the snapshot before any visit, so each entry to Game finds the same
        // house.
        world().resource_mut<WorldState>()->snapshot.houses.push_back(house);
    }

    World& world() { return app.world(); }
    // One update is enough: the pending state is applied after `Update`, so the exit and entry
    // schedules have run by the time this returns, but the new state's own `Update` systems have
    // not. A failed assertion in here leaves only this helper and not the calling test.
    void go_to(AppState state) {
        world().resource_mut<NextState<AppState>>()->set(state);
        app.update();
        ASSERT_EQ(world().resource<State<AppState>>()->get(), state);
    }

    void expect_one_static_scene() {
        const auto suns = all_with<DirectionalLight>(world());
        ASSERT_EQ(suns.size(), 1u);
        EXPECT_TRUE(world().has<GameEntity>(suns[0]));
        const auto chests = chest_roots(world());
        ASSERT_EQ(chests.size(), 1u);
        EXPECT_TRUE(world().has<GameEntity>(chests[0]));
        // The chest is one root with its pieces as children, so the count is taken from the root's
        // child list.
        const Children* parts = world().get<Children>(chests[0]);
        ASSERT_NE(parts, nullptr);
        EXPECT_EQ(parts->entities.size(), 22u);
        EXPECT_TRUE(same_light(*world().resource<AmbientLight>(), world_ambient()));

        // Expects one entity per mesh, taking the number from the mesh builders themselves so that
        // a change in how the sea is divided needs no edit here.
        EXPECT_EQ(all_with<WaterSurface>(world()).size(), water_meshes().size());
        EXPECT_EQ(underlays().size(), underlay_meshes().size());
        const std::size_t chunks = all_with<TerrainChunk>(world()).size();
        EXPECT_GT(chunks, 0u);
        // Zero means that no visit has been counted yet. The first visit stores its count, and
        // later visits in the same test must match it.
        if (chunk_meshes == 0) {
            chunk_meshes = chunks;
        }
        EXPECT_EQ(chunks, chunk_meshes) << "every visit lays out the same ground";
    }

    // The pieces of the plane under the sea: the meshes with the underlay material.
    std::vector<Entity> underlays() {
        // The underlay pieces are recognised by their material handle.
        const auto& underlay = world().resource<WorldAssets>()->underlay_material;
        std::vector<Entity> found;
        for (const Entity e : all_with<MeshMaterial3d>(world())) {
            if (world().get<MeshMaterial3d>(e)->material == underlay) {
                found.push_back(e);
            }
        }
        return found;
    }

    App app;
    Entity camera;
    std::size_t chunk_meshes = 0;
    // A look of its own, so that a restored value cannot be the engine's default by chance.
    const AmbientLight menu_ambient{glm::vec3(0.3f, 0.4f, 0.5f), 123.0f};
};

// The single update in `SetUp` has to be enough to create the assets, as this test never enters
// Game.
TEST_F(WorldLifecycle, WorldAssetsExistBeforeAnyVisit) {
    EXPECT_NE(world().resource<WorldAssets>(), nullptr);
}

// Each round starts from the state the previous one left to, so the second to fourth rounds also
// prove that Game can be entered again after a full teardown.
TEST_F(WorldLifecycle, EveryEntryBuildsOneSceneAndEveryExitClearsIt) {
    struct Case {
        AppState exit_to;
        const char* name;
    };
    const std::vector<Case> exits{
        {AppState::Settings, "settings"},
        {AppState::Characters, "characters"},
        {AppState::Intro, "intro"},
        {AppState::JoinServer, "join server"},
    };
    for (const Case& c : exits) {
        SCOPED_TRACE(c.name);
        go_to(AppState::Game);
        expect_one_static_scene();

        // What the play changes: the paths around the house, a zoom, a focused field, a selected
        // house, a walking direction, a placement in progress, and a play-time tree of some other
        // module.
        app.update();
        // Entering Game ends the frame, so it took one more update for the ground to be paved.
        // Without this assertion, the check for empty tiles after the exit could pass with nothing
        // ever paved.
        ASSERT_FALSE(world().resource<PavedTiles>()->tiles.empty());
        // Every value set from here on differs from the one expected after the exit, for example
        // 1.6 against 1.0, so a reset that did not happen shows up.
        world().resource_mut<CameraZoom>()->value = 1.6f;
        world().resource_mut<TextFocus>()->field = world().spawn();
        world().resource_mut<SelectedHouse>()->tile = std::pair{40, 41};
        // Walking on through the exit frame, so that only the teardown can put the direction back.
        world().resource_mut<ButtonInput<KeyCode>>()->press(KeyCode::W);
        app.update();
        // Proves that the held key reached `MoveInput`; otherwise the comparison with the default
        // after the exit would say nothing.
        ASSERT_NE(*world().resource<MoveInput>(), MoveInput{});
        PlacingDeed& placing = *world().resource_mut<PlacingDeed>();
        // Ghost and hint carry `GameEntity`, so the exit despawns them, and the fields that name
        // them must be emptied as well or they would point at dead entities.
        placing.ghost = world().spawn(GameEntity{}, HouseGhost{});
        placing.hint = world().spawn(GameEntity{}, PlacementHint{});
        placing.kind = proto::HouseKind::Tavern;
        placing.active = true;
        placing.just_started = true;
        placing.rotated = true;
        // Only the root carries `GameEntity`. The child can go only along with its parent, which
        // shows that the teardown is recursive.
        const Entity hud_root = world().spawn(GameEntity{});
        const Entity hud_child = world().spawn();
        world().set_parent(hud_child, hud_root);

        go_to(c.exit_to);
        EXPECT_TRUE(all_with<GameEntity>(world()).empty());
        EXPECT_FALSE(world().is_alive(hud_child));
        EXPECT_TRUE(all_with<DirectionalLight>(world()).empty());
        EXPECT_TRUE(chest_roots(world()).empty());
        EXPECT_TRUE(all_with<TerrainChunk>(world()).empty());
        EXPECT_TRUE(underlays().empty());
        // The camera has no `GameEntity`, so it must outlive the visit.
        EXPECT_TRUE(world().is_alive(camera));
        EXPECT_EQ(world().resource<CameraZoom>()->value, 1.0f);
        EXPECT_FALSE(world().resource<TextFocus>()->field.has_value());
        EXPECT_FALSE(world().resource<SelectedHouse>()->tile.has_value());
        EXPECT_TRUE(world().resource<PavedTiles>()->tiles.empty());
        EXPECT_EQ(*world().resource<MoveInput>(), MoveInput{});
        // The app lives on through all four rounds, so a key left down would carry over into the
        // next one.
        world().resource_mut<ButtonInput<KeyCode>>()->release(KeyCode::W);
        const PlacingDeed& reset = *world().resource<PlacingDeed>();
        EXPECT_FALSE(reset.ghost.has_value());
        EXPECT_FALSE(reset.hint.has_value());
        EXPECT_EQ(reset.kind, proto::HouseKind::House);
        EXPECT_FALSE(reset.active);
        EXPECT_FALSE(reset.just_started);
        EXPECT_FALSE(reset.rotated);
        EXPECT_TRUE(same_light(*world().resource<AmbientLight>(), menu_ambient));
    }
}

TEST_F(WorldLifecycle, ComingBackFromSettingsBuildsTheSceneAnew) {
    go_to(AppState::Game);
    // Kept to tell a rebuilt sun from a surviving one, since the count alone would be one in both
    // cases.
    const Entity first_sun = all_with<DirectionalLight>(world()).at(0);
    go_to(AppState::Settings);
    go_to(AppState::Game);
    expect_one_static_scene();
    EXPECT_FALSE(world().is_alive(first_sun));
    go_to(AppState::Settings);
    // Leaves a second time, because a second entry that mistook the world's light for the menu's
    // would only show at this exit.
    EXPECT_TRUE(same_light(*world().resource<AmbientLight>(), menu_ambient));
}

// Figures that a float holds exactly, such as 12000, are compared with `EXPECT_EQ`; fractions such
// as 0.02 get the small tolerance of `EXPECT_FLOAT_EQ`.
TEST_F(WorldLifecycle, TheSunIsTheWorldSun) {
    go_to(AppState::Game);
    const Entity sun = all_with<DirectionalLight>(world()).at(0);
    const DirectionalLight& light = *world().get<DirectionalLight>(sun);
    EXPECT_EQ(light.color, glm::vec3(1.0f));
    EXPECT_EQ(light.illuminance, 12000.0f);
    EXPECT_TRUE(light.shadows);
    EXPECT_FLOAT_EQ(light.shadow_depth_bias, 0.02f);
    EXPECT_FLOAT_EQ(light.shadow_normal_bias, 1.8f);
    EXPECT_FLOAT_EQ(light.shadow_min_distance, 0.1f);
    EXPECT_FLOAT_EQ(light.shadow_max_distance, 90.0f);
    const Transform& at = *world().get<Transform>(sun);
    // A directional light has a direction but no position, so the rotation is the only part of the
    // transform that matters and the rest stays at identity.
    EXPECT_EQ(at.translation, glm::vec3(0.0f));
    EXPECT_EQ(at.scale, glm::vec3(1.0f));
    EXPECT_EQ(at.rotation, world_sun_rotation());
}

} // namespace
} // namespace velmora::client
