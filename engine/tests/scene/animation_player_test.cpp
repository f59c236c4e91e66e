/*
 * Checks how an AnimationPlayer moves the nodes of a spawned scene. A test starts graph nodes with
 * play(), moves time on with advance_animations(), and reads the result from the Transform of the
 * arm or hand, found by name. The two rigs share a single graph, so whatever differs between them
 * must come from their own players. The last test takes the same route through a full App, where
 * the frame time replaces the explicit step.
 */
#include "rig.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/asset_plugin.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/scene/animation.hpp>
#include <velmora/scene/gltf_scene.hpp>
#include <velmora/scene/propagate.hpp>
#include <velmora/scene/scene_plugin.hpp>
#include <velmora/scene/transform.hpp>

#include <gtest/gtest.h>

#include <chrono>

namespace velmora {
namespace {

using namespace std::chrono_literals;

// Two rig instances, each with its own player and a graph of (lift, turn).
class AnimationPlayback : public ::testing::Test {
  protected:
    void SetUp() override {
        // The file must exist before the server is asked for it, and the scene may be dereferenced
        // only after wait_all() has succeeded.
        test::write_rig(dir);
        const Handle<GltfScene> scene = server.load_scene("models/rig.glb#Scene0");
        // The graph is built from handles whose clips may still be loading. Nodes are numbered in
        // clip order, so throughout these tests 0 is the lift and 1 is the turn.
        auto [graph, nodes] = AnimationGraph::from_clips(
            {server.load_clip("models/rig.glb#Animation0"), server.load_clip("models/rig.glb#Animation1")});
        ASSERT_EQ(nodes, (std::vector<AnimationNodeIndex>{0, 1}));
        ASSERT_TRUE(server.wait_all(5s));
        const Handle<AnimationGraph> g = graphs.add(std::move(graph));
        for (Entity& rig : rigs) {
            const Entity holder = world.spawn(Transform{});
            // Scene0 has a single root, and the player sits on it, so the graph handle is added to
            // that same entity.
            rig = spawn_gltf_scene(world, holder, *scene.get()).at(0);
            world.insert(rig, AnimationGraphHandle{g});
        }
    }
    AnimationPlayer& player(int i) { return *world.get_mut<AnimationPlayer>(rigs[i]); }
    // Searches by name on every call instead of keeping the entity, so it also finds an arm that
    // was put in place of the original.
    float arm_y(int i) {
        return world.get<Transform>(find_named_descendant(world, rigs[i], "arm"))->translation.y;
    }
    float hand_scale(int i) {
        return world.get<Transform>(find_named_descendant(world, rigs[i], "hand"))->scale.x;
    }

    // Declared before server, whose initializer reads dir.path(); members are constructed in the
    // order of declaration.
    test::TempDir dir;
    AssetServer server{dir.path()};
    Assets<AnimationGraph> graphs;
    World world;
    Entity rigs[2];
};

TEST_F(AnimationPlayback, OnceHoldsTheLastPoseAndRepeatWraps) {
    player(0).play(0);
    player(1).play(0).repeat();
    struct Step {
        float dt;
        float once_y;
        float loop_y;
        bool once_finished;
    };
    // The steps add up to 0.25, 0.75, 1.25 and 1.75 s on a 1 s clip that rises 2 units per second.
    // Past the end the single playback stays at 2.0, while the repeating one wraps to 0.25 and
    // 0.75 s, giving 0.5 and 1.5.
    for (const Step s : {Step{0.25f, 0.5f, 0.5f, false}, Step{0.5f, 1.5f, 1.5f, false},
                         Step{0.5f, 2.0f, 0.5f, true}, Step{0.5f, 2.0f, 1.5f, true}}) {
        advance_animations(world, s.dt);
        EXPECT_NEAR(arm_y(0), s.once_y, 1e-5f);
        EXPECT_NEAR(arm_y(1), s.loop_y, 1e-5f);
        EXPECT_EQ(player(0).animation(0)->is_finished(), s.once_finished);
        EXPECT_FALSE(player(1).animation(0)->is_finished());
    }
}

TEST_F(AnimationPlayback, StepClipsJumpAtTheirKeys) {
    player(0).play(1);
    // The times reached are 0.25, 0.45 and 0.55 s. The key at 0.5 s takes effect at once, so the
    // scale is still exactly 1 just before it and 3 just after, with nothing in between.
    for (const auto& [dt, scale] : {std::pair{0.25f, 1.0f}, {0.2f, 1.0f}, {0.1f, 3.0f}}) {
        advance_animations(world, dt);
        EXPECT_FLOAT_EQ(hand_scale(0), scale);
    }
}

TEST_F(AnimationPlayback, StopAllAndRestart) {
    player(0).play(0).repeat();
    player(0).play(1);
    advance_animations(world, 0.5f);
    EXPECT_TRUE(player(0).is_playing(0) && player(0).is_playing(1));

    player(0).stop_all();
    EXPECT_TRUE(player(0).playing().empty());
    const float frozen = arm_y(0);
    advance_animations(world, 0.25f);
    EXPECT_FLOAT_EQ(arm_y(0), frozen); // nothing moves once stopped

    // Playing a node again starts it from its beginning with default settings.
    player(0).play(0).repeat();
    advance_animations(world, 0.75f);
    // The lift is at 0.75 s and repeating at this point, so both the position and the repeat mode
    // have something to lose.
    player(0).play(0);
    EXPECT_EQ(player(0).animation(0)->seek_time(), 0.0f);
    EXPECT_EQ(player(0).animation(0)->repeat_mode(), RepeatMode::Never);
    advance_animations(world, 0.25f);
    // A quarter of a second after the restart the lift is at 0.5, counted from the beginning and
    // not from 0.75 s.
    EXPECT_NEAR(arm_y(0), 0.5f, 1e-5f);
}

TEST_F(AnimationPlayback, PlayersInOneSceneAreIndependent) {
    player(0).play(0);
    advance_animations(world, 0.5f);
    EXPECT_NEAR(arm_y(0), 1.0f, 1e-5f);
    EXPECT_NEAR(arm_y(1), 0.0f, 1e-5f); // the other rig stays in its rest pose
    player(1).play(1);
    // Player 0 reaches 1 s in total and player 1 only 0.5 s. That is exactly the time of the step
    // key, so a key already applies at its own time.
    advance_animations(world, 0.5f);
    EXPECT_NEAR(arm_y(0), 2.0f, 1e-5f);
    EXPECT_NEAR(arm_y(1), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(hand_scale(1), 3.0f);
    EXPECT_FLOAT_EQ(hand_scale(0), 1.0f);
}

TEST_F(AnimationPlayback, MissingTargetsAndNodesAreSkipped) {
    // Removes the hand as well, since it hangs below the arm, and leaves the lift clip with no
    // node to move.
    world.despawn_recursive(find_named_descendant(world, rigs[0], "arm"));
    player(0).play(0);
    player(0).play(7); // no such graph node
    advance_animations(world, 0.5f);
    EXPECT_TRUE(find_named_descendant(world, rigs[0], "arm").is_null());
    // An index without a graph node still gets an entry in the player. It has no clip to reach the
    // end of, so it never counts as finished here.
    EXPECT_FALSE(player(0).animation(7)->is_finished());
}

// A target replaced while its clip plays (the node despawned, another of the same name put in its
// place) is found again: the new node follows the clip, and the removed one is not written to.
TEST_F(AnimationPlayback, ATargetReplacedByANodeOfTheSameNameFollowsTheClip) {
    player(0).play(0).repeat();
    advance_animations(world, 0.25f);
    ASSERT_NEAR(arm_y(0), 0.5f, 1e-5f);

    const Entity old_arm = find_named_descendant(world, rigs[0], "arm");
    world.despawn_recursive(old_arm);
    const Entity new_arm = world.spawn(Name{"arm"}, Transform{glm::vec3{1, 0, 0}});
    ASSERT_TRUE(world.set_parent(new_arm, rigs[0]));
    // The two must be different entities, or a player still writing to the old one would pass
    // unnoticed.
    ASSERT_FALSE(new_arm == old_arm);

    // Playback goes on across the swap: 0.25 + 0.5 = 0.75 s, which puts the lift at 1.5.
    advance_animations(world, 0.5f);
    EXPECT_EQ(find_named_descendant(world, rigs[0], "arm"), new_arm);
    EXPECT_NEAR(world.get<Transform>(new_arm)->translation.y, 1.5f, 1e-5f) << "the new node follows the clip";
    EXPECT_NEAR(arm_y(1), 0.0f, 1e-5f) << "the other rig's arm stays at rest";
}

TEST(AnimationPlugin, PlayersAdvanceWithFrameTime) {
    test::TempDir dir;
    test::write_rig(dir);
    App app;
    app.add_plugins(AssetPlugin{dir.path()}, ScenePlugin{});
    app.insert_resource(ManualTimeStep{0.25});
    World& world = app.world();
    AssetServer& assets = *world.resource_mut<AssetServer>();
    const Entity holder = world.spawn(SceneRoot{assets.load_scene("models/rig.glb#Scene0")}, Transform{});
    auto [graph, nodes] = AnimationGraph::from_clips({assets.load_clip("models/rig.glb#Animation0")});
    const Handle<AnimationGraph> g = world.resource_mut<Assets<AnimationGraph>>()->add(std::move(graph));
    // Everything is loaded before the first frame, so that one update is enough to spawn the
    // scene.
    ASSERT_TRUE(assets.wait_all(5s));
    app.update(); // spawns the scene (time step 0 in the first frame)
    const Entity rig = find_named_descendant(world, holder, "rig");
    ASSERT_FALSE(rig.is_null());
    world.insert(rig, AnimationGraphHandle{g});
    world.get_mut<AnimationPlayer>(rig)->play(nodes[0]).repeat();
    // Two frames of 0.25 s bring the clip to 0.5 s, which is halfway up, at 1.0.
    app.update();
    app.update();
    const Entity arm = find_named_descendant(world, holder, "arm");
    EXPECT_NEAR(world.get<Transform>(arm)->translation.y, 1.0f, 1e-5f);
    // The holder and the rig add no offset, so global and local height agree. That holds only if
    // propagation runs after the animation within a frame; otherwise the global value would lag
    // behind at 0.5.
    EXPECT_NEAR(world.get<GlobalTransform>(arm)->translation().y, 1.0f, 1e-5f);
}

} // namespace
} // namespace velmora
