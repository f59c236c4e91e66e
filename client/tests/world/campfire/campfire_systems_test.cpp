// The campfire as its plugin registers it, in a headless app: built on entering the game,
// animated every frame of it.
#include "map/map_queries.hpp"
#include "state/state.hpp"
#include "world/campfire/campfire_motion.hpp"
#include "world/campfire/campfire_parts.hpp"
#include "world/campfire/campfire_plugin.hpp"
#include "world/game_entity.hpp"
#include "world/world_assets.hpp"

#include <velmora/app/app.hpp>
#include <velmora/app/time.hpp>
#include <velmora/asset/asset_server.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/scene/gltf_scene.hpp>
#include <velmora/scene/transform.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

namespace velmora::client {
namespace {

// Drives the plugin through a small app wrapper and compares the resulting entities with expected
// numbers or with the motion functions the client itself exposes. CampfireApp's constructor runs
// one frame in the Characters state, enter_game switches to Game and runs the frame that builds
// the fire, and further updates animate it. The tests find parts by component type through with,
// read them through get, and depend on embers for a stable order. Heights are measured against
// this constant, sampled at the same x and z at which the fire must stand.
const float kGround = map::height_at(160.0f, 498.0f);

// Owns the app, so each test starts from a fresh world. enter_game has to be called before looking
// for any part, because the constructor stops in the Characters state.
class CampfireApp {
  public:
    explicit CampfireApp(double step_seconds, bool with_world_assets = true) {
        app.set_strict(true);
        // A fixed step makes the motion repeatable: at 0.25 s a frame the embers are expected to
        // age by 0.1, which is 0.4 cycles a second.
        app.insert_resource(ManualTimeStep{step_seconds});
        app.init_state(AppState::Characters);
        app.insert_resource(AssetServer(VELMORA_TEST_ASSET_DIR));
        if (with_world_assets) {
            // A slot holding nothing but a path is enough here, since the tests compare the path
            // of the handle and do not look at the scene's contents. With the flag off the
            // WorldAssets resource is not inserted at all.
            auto slot = std::make_shared<AssetSlot<GltfScene>>();
            slot->path = "models/campfire.glb#Scene0";
            WorldAssets assets;
            assets.campfire_scene = Handle<GltfScene>(std::move(slot));
            app.insert_resource(std::move(assets));
        }
        app.add_plugins(CampfirePlugin{});
        app.update();
    }
    void enter_game() {
        // Setting NextState only asks for the change; the update after it carries it out, so the
        // parts can be queried as soon as this method returns.
        app.world().resource_mut<NextState<AppState>>()->set(AppState::Game);
        app.update();
    }
    // Collects the entities that have every listed component. The result is a copy of the ids, so
    // a test can keep it across later updates.
    template <class... T>
    std::vector<Entity> with() {
        std::vector<Entity> out;
        for (auto item : query<Entity, const T&...>(app.world())) {
            out.push_back(std::get<0>(item));
        }
        return out;
    }
    template <class T>
    const T& get(Entity e) {
        const T* c = app.world().get<T>(e);
        // A failed EXPECT does not end the test, so a missing component falls through to a static
        // default value. That keeps the returned reference valid, and requires T to be default
        // constructible.
        EXPECT_NE(c, nullptr);
        static const T none{};
        return c != nullptr ? *c : none;
    }
    // Embers by their phase, which never changes.
    std::vector<Entity> embers() {
        std::vector<Entity> out = with<Ember>();
        // Query order is not relied on. The angles are 2.4 times the ember's number and are not
        // wrapped to one turn, so sorting by them puts ember i at position i.
        std::sort(out.begin(), out.end(),
                  [&](Entity a, Entity b) { return get<Ember>(a).angle < get<Ember>(b).angle; });
        return out;
    }

    App app;
};

TEST(Campfire, EnteringTheGameBuildsTheModelTwoFlamesTheLightAndSixEmbers) {
    CampfireApp fire(1.0 / 60.0);
    EXPECT_TRUE(fire.with<GameEntity>().empty()) << "nothing before the game";
    fire.enter_game();
    const glm::vec3 base{160.0f, kGround, 498.0f};

    const auto models = fire.with<SceneRoot>();
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(fire.get<SceneRoot>(models[0]).scene.path(), "models/campfire.glb#Scene0");
    EXPECT_EQ(fire.get<Transform>(models[0]), Transform{base});

    const auto flames = fire.with<CustomMaterial3d>();
    ASSERT_EQ(flames.size(), 2u);
    // Sets of addresses count distinct objects: two flames sharing a material would leave one
    // entry here.
    std::set<const void*> flame_materials;
    std::vector<std::pair<float, float>> radius_and_lift;
    for (const Entity e : flames) {
        const CustomMaterial* m = fire.get<CustomMaterial3d>(e).material.get();
        ASSERT_NE(m, nullptr);
        flame_materials.insert(m);
        EXPECT_EQ(m->fragment.path(), "shaders/campfire.frag");
        EXPECT_EQ(m->cull, CullMode::None) << "the tube's faces point inwards";
        EXPECT_EQ(m->alpha_mode, AlphaMode::Blend);
        const Mesh* mesh = fire.get<Mesh3d>(e).mesh.get();
        ASSERT_NE(mesh, nullptr);
        const Transform& at = fire.get<Transform>(e);
        EXPECT_EQ(at.translation.x, base.x);
        EXPECT_EQ(at.translation.z, base.z);
        // The first vertex of a flame lies at angle zero of the base ring, so its x is the base
        // radius.
        radius_and_lift.emplace_back(mesh->positions[0].x, at.translation.y - kGround);
    }
    EXPECT_EQ(flame_materials.size(), 2u) << "a material each";
    // Sorting by radius makes the checks independent of spawn order: the narrow flame (0.2 wide,
    // lifted 0.08) comes first, the wide one (0.34, lifted 0.1) second.
    std::sort(radius_and_lift.begin(), radius_and_lift.end());
    EXPECT_NEAR(radius_and_lift[0].first, 0.2f, 1e-6f);
    EXPECT_NEAR(radius_and_lift[0].second, 0.08f, 1e-5f);
    EXPECT_NEAR(radius_and_lift[1].first, 0.34f, 1e-6f);
    EXPECT_NEAR(radius_and_lift[1].second, 0.1f, 1e-5f);

    const auto lights = fire.with<FireLight, PointLight>();
    ASSERT_EQ(lights.size(), 1u);
    const PointLight& light = fire.get<PointLight>(lights[0]);
    EXPECT_EQ(light.intensity, 28000.0f);
    EXPECT_EQ(light.range, 14.0f);
    EXPECT_EQ(light.color, glm::vec3(srgb_color(1.0f, 0.55f, 0.18f)));
    EXPECT_EQ(fire.get<Transform>(lights[0]).translation, base + glm::vec3(0.0f, 1.1f, 0.0f));

    const auto embers = fire.embers();
    ASSERT_EQ(embers.size(), 6u);
    std::set<const void*> ember_meshes, ember_materials;
    for (std::size_t i = 0; i < embers.size(); ++i) {
        SCOPED_TRACE(i);
        const Ember& ember = fire.get<Ember>(embers[i]);
        // Starting ages are spread evenly over the cycle, 0, 1/6, up to 5/6, so the embers are at
        // different stages at any moment.
        EXPECT_FLOAT_EQ(ember.age, static_cast<float>(i) / 6.0f);
        EXPECT_FLOAT_EQ(ember.angle, 2.4f * static_cast<float>(i));
        // The frame that builds the embers must leave them at the base with their starting ages;
        // the next frame is the first to move them.
        EXPECT_EQ(fire.get<Transform>(embers[i]).translation, base);
        const StandardMaterial* m = fire.get<MeshMaterial3d>(embers[i]).material.get();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->alpha_mode, AlphaMode::Blend);
        EXPECT_TRUE(m->unlit);
        EXPECT_EQ(m->emissive, glm::vec3(4.0f, 1.2f, 0.15f));
        EXPECT_FLOAT_EQ(m->base_color.a, 0.9f);
        ember_materials.insert(m);
        ember_meshes.insert(fire.get<Mesh3d>(embers[i]).mesh.get());
    }
    // The fade is written to the alpha of the material, so a shared one would give all embers the
    // same alpha.
    EXPECT_EQ(ember_materials.size(), 6u) << "each fades on its own";
    EXPECT_EQ(ember_meshes.size(), 6u);

    // One model, two flames, one light and six embers make ten; an untagged part or a tagged extra
    // entity would both break the count.
    const std::size_t parts = 1 + 2 + 1 + 6;
    EXPECT_EQ(fire.with<GameEntity>().size(), parts) << "every part goes when the game is left";
}

TEST(Campfire, EachFrameFlickersTheLightAndCarriesTheEmbersRound) {
    CampfireApp fire(0.25);
    fire.enter_game();
    // Fetched once before the loop: the same six entities must live through all frames, and their
    // fixed angles keep the index valid.
    const auto embers = fire.embers();
    ASSERT_EQ(embers.size(), 6u);
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE(frame);
        fire.app.update();
        // Read after the update, so it is the time of the frame whose results are being checked.
        const double t = fire.app.world().resource<Time>()->elapsed_seconds;
        const auto lights = fire.with<FireLight>();
        ASSERT_EQ(lights.size(), 1u);
        EXPECT_FLOAT_EQ(fire.get<PointLight>(lights[0]).intensity, fire_light_intensity(t));
        for (std::size_t i = 0; i < embers.size(); ++i) {
            SCOPED_TRACE(i);
            // Ember 5 in frame 2 has 0.8333 + 0.2 = 1.0333, which wraps to 0.0333. None of the
            // sums used here falls close to 1, so a rounding error cannot flip an age across the
            // wrap.
            const float want_age =
                std::fmod(static_cast<float>(i) / 6.0f + 0.1f * static_cast<float>(frame), 1.0f);
            const Ember& ember = fire.get<Ember>(embers[i]);
            EXPECT_NEAR(ember.age, want_age, 1e-5f);
            const Transform& at = fire.get<Transform>(embers[i]);
            // Computed from the ember's actual age instead of want_age, so that rounding gathered
            // over the frames does not count against position, scale or alpha.
            const glm::vec3 want = ember_position(ember.age, ember.angle, t, kGround);
            EXPECT_NEAR(at.translation.x, want.x, 1e-5f);
            EXPECT_NEAR(at.translation.y, want.y, 1e-5f);
            EXPECT_NEAR(at.translation.z, want.z, 1e-5f);
            EXPECT_FLOAT_EQ(at.scale.x, ember_scale(ember.age));
            EXPECT_FLOAT_EQ(fire.get<MeshMaterial3d>(embers[i]).material.get()->base_color.a,
                            ember_color(ember.age).a);
        }
    }
}

TEST(Campfire, AFrameOfManySecondsLeavesEveryEmberInsideItsCycle) {
    CampfireApp fire(7.3); // 2.92 cycles a frame
    fire.enter_game();
    for (int frame = 0; frame < 5; ++frame) {
        // Whole cycles must be dropped, however many there are: ember 5 goes from 0.8333 to 3.7533
        // in one step and has to end at 0.7533, where taking off 1 once would leave 2.7533.
        fire.app.update();
        for (const Entity e : fire.embers()) {
            const float age = fire.get<Ember>(e).age;
            ASSERT_GE(age, 0.0f);
            // The upper bound is strict, because an age of exactly 1 already belongs to the next
            // cycle as 0.
            ASSERT_LT(age, 1.0f);
            EXPECT_GT(fire.get<Transform>(e).scale.x, 0.0f);
            EXPECT_GE(fire.get<MeshMaterial3d>(e).material.get()->base_color.a, 0.0f);
        }
    }
}

TEST(Campfire, BurnsBeforeItsModelIsThere) {
    // Without the WorldAssets resource the build must skip the model alone; flames, light and
    // embers do not depend on it.
    CampfireApp fire(1.0 / 60.0, false);
    fire.enter_game();
    EXPECT_TRUE(fire.with<SceneRoot>().empty());
    EXPECT_EQ(fire.with<CustomMaterial3d>().size(), 2u);
    EXPECT_EQ(fire.with<FireLight>().size(), 1u);
    EXPECT_EQ(fire.with<Ember>().size(), 6u);
}

} // namespace
} // namespace velmora::client
