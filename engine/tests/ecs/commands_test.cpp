/*
 * Checks that structural changes made through Commands are only recorded in a CommandQueue and
 * reach the World when the queue is applied, in the order they were recorded. Entity ids are the
 * exception: spawning reserves one at once, so later commands can refer to an entity whose
 * components are still waiting. Commands aimed at an entity that is gone by the time they run are
 * skipped.
 */
#include <velmora/ecs/commands.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace velmora {
namespace {

struct Tag {
    std::string text;
};
// Gives an entity something to be spawned with while it still has no Tag.
struct Marker {};

TEST(Commands, NothingHappensBeforeTheQueueIsApplied) {
    World world;
    CommandQueue queue;
    Commands commands(world, queue);
    const Entity e = commands.spawn(Tag{"new"}).id();
    EXPECT_TRUE(world.is_alive(e)) << "the id is reserved at once";
    EXPECT_FALSE(world.has<Tag>(e)) << "but its components wait for the queue";
    queue.apply(world);
    EXPECT_EQ(world.get<Tag>(e)->text, "new");
    EXPECT_TRUE(queue.empty());
}

// Each row: a sequence of operations on one entity, and whether `Tag` is there afterwards.
struct OrderCase {
    const char* name;
    std::vector<std::string> ops; // "insert:<text>", "remove", "despawn"
    bool alive;
    const char* tag; // nullptr when absent
};

TEST(Commands, AreAppliedInTheOrderTheyWereQueued) {
    const OrderCase cases[] = {
        {"insert then remove", {"insert:a", "remove"}, true, nullptr},
        {"remove then insert", {"remove", "insert:a"}, true, "a"},
        {"last insert wins", {"insert:a", "insert:b"}, true, "b"},
        {"insert after despawn is skipped", {"despawn", "insert:a"}, false, nullptr},
        {"despawn after insert", {"insert:a", "despawn"}, false, nullptr},
    };
    for (const auto& c : cases) {
        // A new world for each row, so no entity or leftover command carries over.
        World world;
        const Entity e = world.spawn(Marker{});
        CommandQueue queue;
        Commands commands(world, queue);
        for (const auto& op : c.ops) {
            if (op.starts_with("insert:")) {
                // "insert:" is seven characters long, so substr(7) leaves the text: "insert:a"
                // gives "a".
                commands.entity(e).insert(Tag{op.substr(7)});
            } else if (op == "remove") {
                commands.entity(e).remove<Tag>();
            } else {
                // Whatever is neither an insert nor "remove" ends up here, so a misspelt operation
                // in the table would despawn the entity.
                commands.entity(e).despawn();
            }
        }
        queue.apply(world);
        EXPECT_EQ(world.is_alive(e), c.alive) << c.name;
        const Tag* tag = world.get<Tag>(e);
        EXPECT_EQ(tag == nullptr, c.tag == nullptr) << c.name;
        // A mismatch was already reported above without stopping the test, so both pointers are
        // checked before they are read.
        if (tag != nullptr && c.tag != nullptr) {
            EXPECT_EQ(tag->text, c.tag) << c.name;
        }
    }
}

TEST(Commands, StaleEntitiesAreSkipped) {
    World world;
    const Entity old = world.spawn(Marker{});
    world.despawn(old);
    const Entity reuse = world.spawn(Marker{});
    // The test depends on this: only when the new entity takes over the old index could a command
    // for the old id hit the wrong entity.
    ASSERT_EQ(reuse.index, old.index);
    CommandQueue queue;
    Commands commands(world, queue);
    commands.entity(old).insert(Tag{"x"});
    commands.entity(old).despawn();
    queue.apply(world);
    EXPECT_TRUE(world.is_alive(reuse));
    EXPECT_FALSE(world.has<Tag>(reuse));
}

TEST(Commands, BuildAndTearDownATree) {
    World world;
    CommandQueue queue;
    Commands commands(world, queue);
    // Filled in by the callback below and used before the queue is applied, so with_children has
    // to call it at once and not record it.
    Entity leaf;
    const Entity root = commands.spawn(Tag{"root"})
                            .with_children([&](EntityCommands& parent) {
                                parent.spawn_child(Tag{"a"});
                                leaf = parent.spawn_child(Tag{"b"}).id();
                            })
                            .id();
    commands.entity(leaf).spawn_child(Tag{"b1"});
    queue.apply(world);
    // "a", "b" and "b1"; the root itself is not counted.
    EXPECT_EQ(world.descendants(root).size(), 3u);
    EXPECT_EQ(world.parent_of(leaf), root);

    // Move-only components travel through the queue too.
    commands.entity(leaf).insert(std::make_unique<int>(5));
    // Queued after the insert, so the leaf receives its component and is then destroyed with the
    // rest of the tree.
    commands.entity(root).despawn();
    queue.apply(world);
    EXPECT_EQ(world.entity_count(), 0u);
}

TEST(Commands, ResourcesAndArbitraryChanges) {
    World world;
    CommandQueue queue;
    Commands commands(world, queue);
    commands.insert_resource(Tag{"r"});
    // Relies on the insert queued just before: the resource has to exist by now, since the pointer
    // is used unchecked.
    commands.queue([](World& w) { w.resource_mut<Tag>()->text += "!"; });
    queue.apply(world);
    EXPECT_EQ(world.resource<Tag>()->text, "r!");
    commands.remove_resource<Tag>();
    queue.apply(world);
    EXPECT_FALSE(world.has_resource<Tag>());
}

} // namespace
} // namespace velmora
