/*
 * Exercises an entity store through its public calls: spawning and despawning, attaching and
 * removing components, parent links, and resources held once per world. Each test builds its own
 * World, so nothing carries over between them. The hierarchy tests start from the tree that
 * make_tree builds, change it with one or more calls, then compare the surviving entities, the
 * child lists and the storage sizes. The last test runs two worlds side by side to show that
 * neither finds a storage only the other has.
 */
#include <velmora/ecs/world.hpp>

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

struct Name {
    std::string text;
};
struct Health {
    int value = 0;
};

// An id is an index plus a generation. The index is handed out again after a despawn, so the
// generation is what tells the dead entity's handle from the new one's.
TEST(World, StaleIdNeverReachesTheSlotsNextEntity) {
    World world;
    const Entity old = world.spawn(Health{10});
    ASSERT_TRUE(world.despawn(old));
    const Entity fresh = world.spawn(Health{20});

    ASSERT_EQ(fresh.index, old.index) << "the slot is reused";
    EXPECT_NE(fresh.generation, old.generation);
    EXPECT_FALSE(world.is_alive(old));
    EXPECT_EQ(world.get<Health>(old), nullptr);
    EXPECT_EQ(world.get_mut<Health>(old), nullptr);
    EXPECT_FALSE(world.has<Health>(old));
    EXPECT_FALSE(world.insert(old, Name{"ghost"}));
    EXPECT_FALSE(world.remove<Health>(old));
    EXPECT_FALSE(world.despawn(old));
    EXPECT_FALSE(world.set_parent(old, fresh));

    // The refused calls must leave no trace on the entity now in the slot: its value is still 20
    // and the "ghost" name was not attached to it.
    ASSERT_TRUE(world.is_alive(fresh));
    EXPECT_EQ(world.get<Health>(fresh)->value, 20);
    EXPECT_FALSE(world.has<Name>(fresh));
    EXPECT_EQ(world.entity_count(), 1u);
}

TEST(World, SwapRemoveKeepsTheOtherComponentsWithTheirEntities) {
    World world;
    std::vector<Entity> es;
    for (int i = 0; i < 5; ++i) {
        es.push_back(world.spawn(Health{i}));
    }
    // Filling each gap with the last element turns the packed values 0,1,2,3,4 into 0,4,2,3 and
    // then 3,4,2. The lookup from entity to position must follow each move, or es[4] would read
    // another entity's value.
    world.remove<Health>(es[1]);
    world.despawn(es[0]);
    EXPECT_EQ(world.storage<Health>().size(), 3u);
    for (int i = 2; i < 5; ++i) {
        ASSERT_NE(world.get<Health>(es[i]), nullptr);
        EXPECT_EQ(world.get<Health>(es[i])->value, i);
    }
    // Losing a component is not a despawn: the entity lives on without it.
    EXPECT_FALSE(world.has<Health>(es[1]));
    EXPECT_TRUE(world.is_alive(es[1]));
}

TEST(World, InsertReplacesAnExistingComponent) {
    World world;
    const Entity e = world.spawn(Name{"a"});
    world.insert(e, Name{"b"});
    EXPECT_EQ(world.get<Name>(e)->text, "b");
    // A size of 1 shows the old value was overwritten, not left behind beside the new one.
    EXPECT_EQ(world.storage<Name>().size(), 1u);
}

struct Tree {
    Entity root, a, a1, a2, b, other;
};

// Builds root with children a and b, a1 and a2 below a, and other outside the tree as a control.
// It uses EXPECT because gtest's ASSERT macros return without a value and so need a void function.
Tree make_tree(World& world) {
    Tree t;
    t.root = world.spawn(Name{"root"});
    t.a = world.spawn(Name{"a"});
    t.a1 = world.spawn(Name{"a1"});
    t.a2 = world.spawn(Name{"a2"});
    t.b = world.spawn(Name{"b"});
    t.other = world.spawn(Name{"other"});
    EXPECT_TRUE(world.set_parent(t.a, t.root));
    EXPECT_TRUE(world.set_parent(t.b, t.root));
    EXPECT_TRUE(world.set_parent(t.a1, t.a));
    EXPECT_TRUE(world.set_parent(t.a2, t.a));
    return t;
}

TEST(Hierarchy, DespawnRecursiveRemovesEveryDescendantAndNothingElse) {
    World world;
    const Tree t = make_tree(world);
    // The order is depth first, children in the order they were linked. Breadth first would give
    // a, b, a1, a2.
    EXPECT_EQ(world.descendants(t.root), (std::vector<Entity>{t.a, t.a1, t.a2, t.b}));

    ASSERT_TRUE(world.despawn_recursive(t.root));
    for (Entity e : {t.root, t.a, t.a1, t.a2, t.b}) {
        EXPECT_FALSE(world.is_alive(e));
    }
    EXPECT_TRUE(world.is_alive(t.other));
    EXPECT_EQ(world.entity_count(), 1u);
    EXPECT_EQ(world.storage<Name>().size(), 1u);
    // Since other was never linked to anything, no link component may remain at all.
    EXPECT_EQ(world.storage<Parent>().size(), 0u);
    EXPECT_EQ(world.storage<Children>().size(), 0u);
}

TEST(Hierarchy, DespawningAChildUpdatesItsParentsList) {
    World world;
    const Tree t = make_tree(world);
    // This takes a1 and a2 along with a, leaving b as root's only child.
    world.despawn_recursive(t.a);
    ASSERT_NE(world.get<Children>(t.root), nullptr);
    EXPECT_EQ(world.get<Children>(t.root)->entities, std::vector<Entity>{t.b});
    world.despawn(t.b);
    EXPECT_FALSE(world.has<Children>(t.root)) << "an empty child list is removed";
}

TEST(Hierarchy, DespawnOfOneEntityOrphansItsChildren) {
    World world;
    const Tree t = make_tree(world);
    // Unlike despawn_recursive, this removes a alone. Its children become parentless, and a still
    // has to leave root's list.
    world.despawn(t.a);
    EXPECT_TRUE(world.is_alive(t.a1));
    EXPECT_TRUE(world.parent_of(t.a1).is_null());
    EXPECT_EQ(world.get<Children>(t.root)->entities, std::vector<Entity>{t.b});
}

TEST(Hierarchy, DespawnDescendantsKeepsTheRoot) {
    World world;
    const Tree t = make_tree(world);
    world.despawn_descendants(t.root);
    EXPECT_TRUE(world.is_alive(t.root));
    EXPECT_FALSE(world.has<Children>(t.root));
    // The two left are root and other.
    EXPECT_EQ(world.entity_count(), 2u);
}

TEST(Hierarchy, SetParentRefusesCyclesAndMovesBetweenParents) {
    World world;
    const Tree t = make_tree(world);
    EXPECT_FALSE(world.set_parent(t.root, t.a1)) << "root would sit below its own grandchild";
    EXPECT_FALSE(world.set_parent(t.a, t.a));
    EXPECT_TRUE(world.parent_of(t.root).is_null());

    // One call has to change both lists: a1 leaves a's and joins b's.
    ASSERT_TRUE(world.set_parent(t.a1, t.b));
    EXPECT_EQ(world.parent_of(t.a1), t.b);
    EXPECT_EQ(world.get<Children>(t.a)->entities, std::vector<Entity>{t.a2});
    EXPECT_EQ(world.get<Children>(t.b)->entities, std::vector<Entity>{t.a1});

    world.remove_parent(t.a2);
    EXPECT_FALSE(world.has<Children>(t.a));
    EXPECT_TRUE(world.parent_of(t.a2).is_null());
}

TEST(Resources, InsertReplaceAndRemove) {
    World world;
    EXPECT_EQ(world.resource<Health>(), nullptr);
    world.insert_resource(Health{3});
    // A default-made Health would hold 0, so reading 3 afterwards shows that init did not
    // overwrite.
    world.init_resource<Health>();
    EXPECT_EQ(world.resource<Health>()->value, 3) << "init keeps an existing value";
    world.insert_resource(Health{4});
    EXPECT_EQ(world.resource<Health>()->value, 4);
    EXPECT_TRUE(world.remove_resource<Health>());
    EXPECT_FALSE(world.has_resource<Health>());
    EXPECT_FALSE(world.remove_resource<Health>());
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// Each N makes a distinct component type, used by this test alone.
template <int N>
struct Numbered {
    int value = N;
};

// Storages are found by a per-type number shared by all worlds: each world must still see only the
// storages it created itself, whatever order types were first used in.
TEST(World, EachWorldFindsOnlyItsOwnStorages) {
    World first;
    World second;
    const Entity a = first.spawn(Numbered<1>{10}, Numbered<2>{20});
    const Entity b = second.spawn(Numbered<3>{30});
    second.insert(b, Numbered<1>{11});

    EXPECT_EQ(first.get<Numbered<1>>(a)->value, 10);
    EXPECT_EQ(first.get<Numbered<2>>(a)->value, 20);
    EXPECT_EQ(first.find_storage<Numbered<3>>(), nullptr) << "only the other world stores this type";
    EXPECT_EQ(second.find_storage<Numbered<2>>(), nullptr);
    EXPECT_EQ(first.find_storage<Numbered<4>>(), nullptr) << "a type no world has stored";
    EXPECT_EQ(second.get<Numbered<1>>(b)->value, 11);
    EXPECT_EQ(second.get<Numbered<3>>(b)->value, 30);
    EXPECT_EQ(first.find_storage<Numbered<1>>()->size(), 1u);

    // Despawning reaches every storage of the entity's world and none of the other's.
    EXPECT_TRUE(first.despawn(a));
    // The storage outlives its last element, so find_storage still returns a pointer here, to an
    // empty storage.
    EXPECT_EQ(first.find_storage<Numbered<1>>()->size(), 0u);
    EXPECT_EQ(first.find_storage<Numbered<2>>()->size(), 0u);
    EXPECT_EQ(second.find_storage<Numbered<1>>()->size(), 1u);
}

} // namespace
} // namespace velmora
