/*
 * Checks the two passes that carry parent state down the entity hierarchy: transforms, which
 * combine along the chain, and visibility, which a child may inherit or override. Each test builds
 * a small hierarchy, runs a pass and reads the computed GlobalTransform or InheritedVisibility.
 * Edits to Transform, Visibility or parenthood show up in those results only once the pass is run
 * again.
 */
#include <velmora/scene/propagate.hpp>
#include <velmora/scene/transform.hpp>

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace velmora {
namespace {

// Compares each component with a small tolerance, because rotations through sine and cosine leave
// rounding errors.
void expect_near(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(TransformPropagation, ChildrenComposeWithTheirParents) {
    World world;
    Transform parent_t = Transform::from_xyz(10, 0, 0);
    parent_t.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)); // +X turns to -Z
    parent_t.scale = glm::vec3(2.0f);
    const Entity parent = world.spawn(parent_t);
    const Entity child = world.spawn(Transform::from_xyz(1, 0, 0));
    const Entity grandchild = world.spawn(Transform::from_xyz(0, 1, 0));
    world.set_parent(child, parent);
    world.set_parent(grandchild, child);

    propagate_transforms(world);
    expect_near(world.get<GlobalTransform>(parent)->translation(), {10, 0, 0});
    // The offset (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 0, -2) and then moved by the
    // parent's (10, 0, 0). Any other order of these steps gives a different point.
    expect_near(world.get<GlobalTransform>(child)->translation(), {10, 0, -2});
    // The grandchild's offset along Y is doubled by the inherited scale and unaffected by the turn
    // about Y, so it adds 2 to the height.
    expect_near(world.get<GlobalTransform>(grandchild)->translation(), {10, 2, -2});

    // Moving the parent moves the subtree on the next propagation.
    world.get_mut<Transform>(parent)->translation = {0, 5, 0};
    propagate_transforms(world);
    expect_near(world.get<GlobalTransform>(grandchild)->translation(), {0, 7, -2});

    // Re-parenting to the root makes the local transform global.
    world.remove_parent(child);
    propagate_transforms(world);
    expect_near(world.get<GlobalTransform>(child)->translation(), {1, 0, 0});
    expect_near(world.get<GlobalTransform>(grandchild)->translation(), {1, 1, 0});
}

TEST(TransformPropagation, ParentWithoutTransformCountsAsRoot) {
    World world;
    const Entity holder = world.spawn();
    const Entity child = world.spawn(Transform::from_xyz(3, 0, 0));
    world.set_parent(child, holder);
    propagate_transforms(world);
    // Asserted first because the next line dereferences it; a pass that stopped at the bare holder
    // would leave the child without one.
    ASSERT_NE(world.get<GlobalTransform>(child), nullptr);
    expect_near(world.get<GlobalTransform>(child)->translation(), {3, 0, 0});
}

TEST(TransformPropagation, LookingAtPointsMinusZAtTheTarget) {
    const Transform t = Transform::from_xyz(0, 5, 5).looking_at({0, 0, 0}, {0, 1, 0});
    // Built straight from the local matrix, so this checks looking_at() and forward() together
    // without a world or a propagation pass.
    const GlobalTransform g{t.matrix()};
    expect_near(g.forward(), glm::normalize(glm::vec3(0, -5, -5)));
}

TEST(VisibilityPropagation, HiddenHidesTheSubtreeUnlessVisibleOverrides) {
    // The expected values follow one rule: Hidden and Visible decide for themselves, and Inherited
    // takes the outcome from above, which is visible at the root.
    struct Case {
        Visibility parent;
        Visibility child;
        bool parent_visible;
        bool child_visible;
    };
    const Case cases[] = {
        {Visibility::Inherited, Visibility::Inherited, true, true},
        {Visibility::Hidden, Visibility::Inherited, false, false},
        {Visibility::Hidden, Visibility::Visible, false, true},
        {Visibility::Visible, Visibility::Hidden, true, false},
        {Visibility::Inherited, Visibility::Hidden, true, false},
    };
    for (const Case& c : cases) {
        // Puts both settings in one number, parent in the tens and child in the units, to identify
        // the failing row.
        SCOPED_TRACE(static_cast<int>(c.parent) * 10 + static_cast<int>(c.child));
        // A new world for every row, so no result from an earlier one can remain.
        World world;
        const Entity parent = world.spawn(c.parent);
        const Entity middle = world.spawn(); // no Visibility: passes the parent's outcome on
        const Entity child = world.spawn(c.child);
        world.set_parent(middle, parent);
        world.set_parent(child, middle);
        propagate_visibility(world);
        EXPECT_EQ(world.get<InheritedVisibility>(parent)->visible, c.parent_visible);
        EXPECT_EQ(world.get<InheritedVisibility>(child)->visible, c.child_visible);
    }
}

TEST(VisibilityPropagation, ChangesApplyOnTheNextPass) {
    World world;
    const Entity parent = world.spawn(Visibility::Inherited);
    const Entity child = world.spawn(Visibility::Inherited);
    world.set_parent(child, parent);
    propagate_visibility(world);
    // Confirms the starting state, so that the later false can only come from the change to the
    // parent.
    EXPECT_TRUE(world.get<InheritedVisibility>(child)->visible);
    *world.get_mut<Visibility>(parent) = Visibility::Hidden;
    propagate_visibility(world);
    EXPECT_FALSE(world.get<InheritedVisibility>(child)->visible);
}

} // namespace
} // namespace velmora
