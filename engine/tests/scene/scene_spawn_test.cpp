/*
 * Checks how a loaded glTF scene becomes entities. The first test calls spawn_gltf_scene() itself
 * and inspects the names, parents, mesh primitive and animation player that result. The second
 * leaves the spawning to the App's plugins, which act on a SceneRoot once its asset has loaded.
 * Both read the file that SetUp() writes into a temporary directory, so it has to be there before
 * any load begins.
 */
#include "rig.hpp"

#include <velmora/asset/asset_plugin.hpp>
#include <velmora/scene/animation.hpp>
#include <velmora/scene/gltf_scene.hpp>
#include <velmora/scene/propagate.hpp>
#include <velmora/scene/scene_plugin.hpp>
#include <velmora/scene/transform.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace velmora {
namespace {

using namespace std::chrono_literals;

class SceneSpawn : public ::testing::Test {
  protected:
    void SetUp() override { test::write_rig(dir); }
    test::TempDir dir;
    AssetServer server{dir.path()};
};

TEST_F(SceneSpawn, NodesBecomeNamedEntitiesBelowTheParent) {
    const Handle<GltfScene> scene = server.load_scene("models/rig.glb#Scene0");
    ASSERT_TRUE(server.wait_all(5s));
    ASSERT_TRUE(scene.is_loaded());
    World world;
    // The holder is raised by 10 so that the global position checked below shows whether it takes
    // part.
    const Entity holder = world.spawn(Transform::from_xyz(0, 10, 0));
    const std::vector<Entity> roots = spawn_gltf_scene(world, holder, *scene.get());
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(world.parent_of(roots[0]), holder);
    EXPECT_EQ(world.get<Name>(roots[0])->value, "rig");
    EXPECT_TRUE(world.has<AnimationPlayer>(roots[0])); // the animated hierarchy's root

    const Entity arm = find_named_descendant(world, holder, "arm");
    const Entity hand = find_named_descendant(world, holder, "hand");
    const Entity shield = find_named_descendant(world, holder, "shield");
    ASSERT_FALSE(arm.is_null() || hand.is_null() || shield.is_null());
    EXPECT_TRUE(find_named_descendant(world, holder, "prop").is_null()); // other scene
    EXPECT_TRUE(find_named_descendant(world, holder, "missing").is_null());
    EXPECT_EQ(world.parent_of(hand), arm);
    EXPECT_FALSE(world.has<AnimationPlayer>(arm));

    // The mesh primitive hangs below its node.
    const Children* hand_kids = world.get<Children>(hand);
    ASSERT_NE(hand_kids, nullptr);
    ASSERT_EQ(hand_kids->entities.size(), 1u);
    const GltfPrimitiveRef* prim = world.get<GltfPrimitiveRef>(hand_kids->entities[0]);
    ASSERT_NE(prim, nullptr);
    EXPECT_EQ(prim->get().positions.size(), 4u);

    propagate_transforms(world);
    const glm::vec3 at = world.get<GlobalTransform>(hand)->translation();
    // Sum of the chain from the holder down: (0, 10, 0) + (0, 0, 0) + (1, 0, 0) + (0, -1, 0).
    // These small whole numbers are exact in float, so no tolerance is needed.
    EXPECT_EQ(at, glm::vec3(1, 9, 0));

    // Hiding a node hides its mesh.
    *world.get_mut<Visibility>(hand) = Visibility::Hidden;
    propagate_visibility(world);
    EXPECT_FALSE(world.get<InheritedVisibility>(hand_kids->entities[0])->visible);
    // The shield is below the rig and not below the hand, so hiding the hand must not reach it.
    EXPECT_TRUE(world.get<InheritedVisibility>(shield)->visible);
}

TEST_F(SceneSpawn, SceneRootsSpawnOnceLoadedAndFailedOnesStayEmpty) {
    App app;
    app.add_plugins(AssetPlugin{dir.path()}, ScenePlugin{});
    World& world = app.world();
    // This is the App's own server, added by AssetPlugin; the fixture's server takes no part in
    // this test.
    AssetServer& assets = *world.resource_mut<AssetServer>();
    const Entity good = world.spawn(SceneRoot{assets.load_scene("models/rig.glb#Scene0")}, Transform{});
    const Entity bad = world.spawn(SceneRoot{assets.load_scene("models/nothing.glb#Scene0")}, Transform{});
    // The frame limit makes a load that never ends fail the checks below instead of hanging the
    // test. The short sleep gives loading time to progress between frames.
    for (int frame = 0; frame < 500 && assets.pending() > 0; ++frame) {
        app.update();
        std::this_thread::sleep_for(1ms);
    }
    // One more frame, because the last load may have finished after the previous frame had already
    // looked for scenes to spawn.
    app.update();
    ASSERT_TRUE(world.has<SceneInstance>(good));
    EXPECT_FALSE(world.has<SceneInstance>(bad));
    EXPECT_EQ(world.get<Children>(bad), nullptr);
    // Spawning the scene again would add entities, so an unchanged count after another frame shows
    // that it happened once.
    const std::size_t count = world.entity_count();
    app.update(); // spawned once only
    EXPECT_EQ(world.entity_count(), count);
    EXPECT_FALSE(find_named_descendant(world, good, "hand").is_null());
    // Global transforms exist by the end of the frame.
    EXPECT_NE(world.get<GlobalTransform>(find_named_descendant(world, good, "hand")), nullptr);

    // Despawning the root takes the whole scene with it.
    world.despawn_recursive(good);
    // The one left is bad, the root whose file does not exist. Any node or primitive of the good
    // scene left behind would raise the count.
    EXPECT_EQ(world.entity_count(), 1u);
}

} // namespace
} // namespace velmora
