// Falling bodies tip over in 0.45 s and every body rests its lowest point on the ground.
#include "world/entities/corpse_components.hpp"
#include "world/entities/corpse_systems.hpp"
#include "world/entities/entity_pose.hpp"
#include "world/entities/mesh_bounds.hpp"
#include "world/entities/mirror_harness.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <memory>

namespace velmora::client {
namespace {

using namespace testing;

// Exercises the two steps that act on bodies after they are placed: the timed fall, and the
// vertical shift that puts a body on its CorpseGround height. Entities are spawned by hand with
// just the components a step needs, then the app is updated and the Transform is read back. The
// shift depends on MeshBounds and world matrices of the parts below the body, and the boxes
// themselves are derived from glTF vertices. This helper ignores the sign of a quaternion, since
// both signs are the same rotation.
void expect_same_rotation(const glm::quat& got, const glm::quat& want) {
    EXPECT_NEAR(std::abs(glm::dot(got, want)), 1.0f, 1e-6f);
}

// A mirroring app without a snapshot, so that only the hand-made entities below exist.
class CorpseSystems : public ::testing::Test {
  protected:
    explicit CorpseSystems(double step = 0.1) : m(step) { m.world_state().received = false; }
    MirrorApp m;
    // Bound to the world inside m, so it has to be declared after m.
    World& w = m.world();
};

TEST_F(CorpseSystems, AFallingBodyEasesOverAndStopsExactlyLying) {
    const float yaw = 1.5707964f; // number 5
    const Entity body = w.spawn(EntityId::corpse(5), RenderTarget{}, YawTarget{yaw},
                                Transform{{}, yaw_rotation(yaw), glm::vec3(0.9f)}, CorpseTumble{});
    m.update(); // no time yet: upright
    EXPECT_FLOAT_EQ(w.get<CorpseTumble>(body)->progress, 0.0f);
    expect_same_rotation(w.get<Transform>(body)->rotation, yaw_rotation(yaw));

    // 0.1 s steps: progress 2/9, 4/9, 6/9, 8/9, then clamped to 1 in the fifth frame.
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        m.update();
        const float progress = static_cast<float>(frame) * 0.1f / 0.45f;
        ASSERT_TRUE(m.has<CorpseTumble>(body));
        EXPECT_NEAR(w.get<CorpseTumble>(body)->progress, progress, 1e-5f);
        // The tilt starts fast and slows towards the end: in frame 1 progress is 0.222, rest cubed
        // is 0.471, and the tilt is 0.529 of a quarter turn, about -0.832.
        const float rest = 1.0f - progress;
        const float tilt = (1.0f - rest * rest * rest) * -1.5707964f;
        expect_same_rotation(w.get<Transform>(body)->rotation, yaw_tilt_rotation(yaw, tilt));
        // Tipping over must not turn the body, so the heading stays readable from the rotation at
        // every stage.
        EXPECT_NEAR(heading_of(w.get<Transform>(body)->rotation), yaw, 1e-5f);
    }
    m.update();
    // 0.5 s exceeds 0.45 s, so the component goes in the same frame that sets the final rotation;
    // the frame after checks that the pose then holds.
    EXPECT_FALSE(m.has<CorpseTumble>(body));
    expect_same_rotation(w.get<Transform>(body)->rotation, corpse_lying_rotation(yaw));
    m.update();
    expect_same_rotation(w.get<Transform>(body)->rotation, corpse_lying_rotation(yaw));
}

// Places a part by its world matrix: a vertex v ends up at offset + scale * v. The parts' local
// transforms stay at identity, so the expected heights follow from these matrices alone.
GlobalTransform at(const glm::vec3& offset, float scale = 1.0f) {
    return GlobalTransform{glm::scale(glm::translate(glm::mat4(1.0f), offset), glm::vec3(scale))};
}

TEST_F(CorpseSystems, TheLowestCornerOfAllPartsIsMovedOntoTheGround) {
    const Entity body = w.spawn(EntityId::corpse(9), Transform{{4.0f, 10.0f, 4.0f}}, CorpseGround{2.5f});
    // Two parts, one nested under a node without a box: boxes reaching down to 7.0 and 6.2.
    const Entity torso =
        w.spawn(Transform{}, at({4.0f, 8.0f, 4.0f}), MeshBounds{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}});
    // Having no box of its own, this node contributes nothing, but the search has to pass through
    // it to reach the arm, which holds the lowest point.
    const Entity node = w.spawn(Transform{}, at({4.0f, 8.0f, 4.0f}));
    const Entity arm = w.spawn(Transform{}, at({4.5f, 7.0f, 4.0f}, 2.0f),
                               MeshBounds{{0.0f, 0.1f, 0.0f}, {0.3f, 0.5f, 0.2f}});
    w.set_parent(torso, body);
    w.set_parent(node, body);
    w.set_parent(arm, node);
    m.update();
    // Lowest: the arm, 7.0 + 2 x (0.1 - 0.5) = 6.2; lifted by 2.5 - 6.2.
    EXPECT_NEAR(w.get<Transform>(body)->translation.y, 10.0f + 2.5f - 6.2f, 1e-5f);
    EXPECT_EQ(w.get<Transform>(body)->translation.x, 4.0f);
}

TEST_F(CorpseSystems, ABodyWithoutLoadedPartsIsLeftAlone) {
    const Entity body = w.spawn(EntityId::corpse(9), Transform{{4.0f, 10.0f, 4.0f}}, CorpseGround{2.5f});
    const Entity node = w.spawn(Transform{}, at({4.0f, 8.0f, 4.0f}));
    w.set_parent(node, body);
    m.update(2);
    // With no box below the body there is no lowest point to measure, so y keeps its value
    // although the ground is at 2.5.
    EXPECT_EQ(w.get<Transform>(body)->translation.y, 10.0f);
}

TEST_F(CorpseSystems, PartsGetTheirBoxFromTheirVerticesOnce) {
    auto document = std::make_shared<GltfDocument>();
    GltfPrimitive primitive;
    primitive.positions = {{-1.0f, 0.25f, 0.0f}, {2.0f, 1.75f, 1.0f}, {0.0f, 3.0f, -2.0f}};
    document->meshes.push_back(GltfMesh{"body", {primitive}});
    const Entity body = w.spawn(EntityId::corpse(9), Transform{{0.0f, 5.0f, 0.0f}}, CorpseGround{1.0f});
    // The reference names mesh 0 and primitive 0 of the document; no MeshBounds is given, so the
    // update has to work it out.
    const Entity part = w.spawn(Transform{}, at({0.0f, 5.0f, 0.0f}), GltfPrimitiveRef{document, 0, 0});
    w.set_parent(part, body);
    // A single update must both add the box and use it, as the height below is checked without
    // another frame.
    m.update();
    ASSERT_TRUE(m.has<MeshBounds>(part));
    // Per axis, half the sum and half the difference of the limits: y runs from 0.25 to 3, so the
    // centre is 1.625 and the half extent 1.375.
    EXPECT_EQ(w.get<MeshBounds>(part)->centre, glm::vec3(0.5f, 1.625f, -0.5f));
    EXPECT_EQ(w.get<MeshBounds>(part)->half_extents, glm::vec3(1.5f, 1.375f, 1.5f));
    // Lowest vertex at 5.25 in the world; the ground is at 1.0.
    EXPECT_NEAR(w.get<Transform>(body)->translation.y, 5.0f + 1.0f - 5.25f, 1e-5f);
}

TEST(MeshBounds, VerticesThatAreNotFiniteAreLeftOut) {
    GltfPrimitive primitive;
    // No vertices means no box, not a box of size zero at the origin.
    EXPECT_FALSE(bounds_of(primitive).has_value());
    primitive.positions = {{std::nanf(""), 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}, {3.0f, 2.0f, 1.0f}};
    const auto box = bounds_of(primitive);
    ASSERT_TRUE(box.has_value());
    // The whole vertex is dropped, not just its bad coordinate: keeping its y of 0 would move the
    // centre's y from 2 to 1.
    EXPECT_EQ(box->centre, glm::vec3(2.0f, 2.0f, 2.0f));
    // A half extent of 0 is valid, as both remaining vertices have y = 2.
    EXPECT_EQ(box->half_extents, glm::vec3(1.0f, 0.0f, 1.0f));
}

} // namespace
} // namespace velmora::client
