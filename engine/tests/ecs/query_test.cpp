/*
 * Runs queries over small worlds and compares the entities they yield with sets worked out by
 * hand. A query is built from a world and two ticks, that of the last run and that of the current
 * one; the Changed and Added filters compare against the first, and 0 stands for a first run that
 * sees everything. Writes leave a mark that later queries can detect, so the tests advance the
 * world's tick between writing and looking.
 */
#include <velmora/ecs/query.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace velmora {
namespace {

struct Pos {
    int x = 0;
    // Needed by set_if_neq, which has to compare the old value with the new one.
    friend bool operator==(const Pos&, const Pos&) = default;
};
struct Vel {
    int dx = 0;
};
struct Frozen {};
struct Player {};

// One entity for each combination the filters have to tell apart. Where both components exist, dx
// is ten times x, which lets a test check that a row's values belong together. `world` has to stay
// the first member, because the others are initialised by spawning into it.
struct Fixture {
    World world;
    Entity moving = world.spawn(Pos{1}, Vel{10});
    Entity frozen = world.spawn(Pos{2}, Vel{20}, Frozen{});
    Entity still = world.spawn(Pos{3});
    Entity player = world.spawn(Pos{4}, Vel{40}, Player{});
    Entity bare = world.spawn_empty();
};

// Needs Entity as the query's first term; the parameter pack swallows whatever other items the
// query yields.
template <class Q>
std::set<Entity> matches(const Q& q) {
    std::set<Entity> out;
    q.each([&](Entity e, auto&&...) { out.insert(e); });
    return out;
}

TEST(Query, FiltersSelectTheRightEntities) {
    Fixture f;
    const Tick now = f.world.increment_change_tick();
    EXPECT_EQ(matches(Query<Entity, const Pos&>(f.world, 0, now)),
              (std::set<Entity>{f.moving, f.frozen, f.still, f.player}));
    EXPECT_EQ(matches(Query<Entity, const Pos&, const Vel&>(f.world, 0, now)),
              (std::set<Entity>{f.moving, f.frozen, f.player}));
    EXPECT_EQ(matches(Query<Entity, const Pos&, With<Vel>, Without<Frozen>>(f.world, 0, now)),
              (std::set<Entity>{f.moving, f.player}));
    EXPECT_EQ(matches(Query<Entity, With<Player>>(f.world, 0, now)), (std::set<Entity>{f.player}));
    EXPECT_EQ(matches(Query<Entity, Without<Pos>>(f.world, 0, now)), (std::set<Entity>{f.bare}));
    EXPECT_TRUE(matches(Query<Entity, const Pos&, With<Frozen>, With<Player>>(f.world, 0, now)).empty());
    // Local to this test, so the world has never met the type. The query must come out empty
    // rather than fail.
    struct Unused {};
    EXPECT_TRUE(Query<const Unused&>(f.world, 0, now).empty()) << "a component nobody stored";
}

TEST(Query, OptionalTermsAndHasNeverRestrict) {
    Fixture f;
    Query<Entity, const Pos&, const Vel*, Has<Frozen>> q(f.world, 0, f.world.increment_change_tick());
    int seen = 0;
    for (auto [e, pos, vel, frozen] : q) {
        ++seen;
        // `still` is the one entity with a Pos and no Vel. It has to appear with a null pointer,
        // while `bare` is kept out by the required Pos.
        EXPECT_EQ(vel != nullptr, e != f.still);
        if (vel != nullptr) {
            EXPECT_EQ(vel->dx, pos.x * 10);
        }
        EXPECT_EQ(frozen, e == f.frozen);
    }
    EXPECT_EQ(seen, 4);
}

TEST(Query, WritesThroughReferencesAndSingleItems) {
    Fixture f;
    Query<Pos&, const Vel&> q(f.world, 0, f.world.increment_change_tick());
    q.each([](Pos& p, const Vel& v) { p.x += v.dx; });
    EXPECT_EQ(f.world.get<Pos>(f.moving)->x, 11);
    EXPECT_EQ(f.world.get<Pos>(f.still)->x, 3);

    // One data term: range-for yields the component itself.
    int sum = 0;
    for (const Pos& p : Query<const Pos&>(f.world, 0, f.world.change_tick())) {
        sum += p.x;
    }
    // The first query added dx where there was one: 1 + 10, 2 + 20 and 4 + 40, with `still` left
    // at 3.
    EXPECT_EQ(sum, 11 + 22 + 3 + 44);
}

TEST(Query, GetContainsSingleAndCount) {
    Fixture f;
    const Tick now = f.world.increment_change_tick();
    Query<const Pos&, Without<Frozen>> q(f.world, 0, now);
    ASSERT_TRUE(q.get(f.still).has_value());
    EXPECT_EQ(std::get<0>(*q.get(f.still)).x, 3);
    EXPECT_FALSE(q.get(f.frozen).has_value());
    EXPECT_FALSE(q.contains(f.bare));
    // `moving`, `still` and `player`; `frozen` is filtered out and `bare` has no Pos.
    EXPECT_EQ(q.count(), 3u);
    EXPECT_FALSE(q.single().has_value()) << "three matches are not a single one";

    // Spawned after the query was built and despawned again, so contains() has to turn down an id
    // that is no longer alive.
    const Entity stale = f.world.spawn(Pos{9});
    f.world.despawn(stale);
    EXPECT_FALSE(q.contains(stale));

    auto player = Query<Entity, With<Player>>(f.world, 0, now).single();
    ASSERT_TRUE(player.has_value());
    EXPECT_EQ(std::get<0>(*player), f.player);
}

TEST(Query, ChangedAndAddedCompareWithTheLastRun) {
    World world;
    const Entity a = world.spawn(Pos{1});
    const Entity b = world.spawn(Pos{2});
    const Entity replaced = world.spawn(Pos{4});
    const Tick seen = world.increment_change_tick(); // a "system" ran here
    // Moves the tick on once more, so the writes below are clearly later than `seen`.
    world.increment_change_tick();
    world.get_mut<Pos>(b)->x = 5;
    const Entity c = world.spawn(Pos{3});
    world.insert(replaced, Pos{6}); // replacing an existing component changes it, it adds nothing
    const Tick now = world.increment_change_tick();

    // `a` is missing because it was last written before `seen`. `replaced` counts as changed here
    // but not as added below.
    EXPECT_EQ(matches(Query<Entity, Changed<Pos>>(world, seen, now)), (std::set<Entity>{b, c, replaced}));
    EXPECT_EQ(matches(Query<Entity, Added<Pos>>(world, seen, now)), (std::set<Entity>{c}));
    EXPECT_EQ(world.get<Pos>(replaced)->x, 6);
    EXPECT_EQ(matches(Query<Entity, Changed<Pos>>(world, 0, now)), (std::set<Entity>{a, b, c, replaced}))
        << "a first run sees everything";
    // With the last run equal to the current tick, no write is newer, so nothing matches.
    EXPECT_TRUE(matches(Query<Entity, Changed<Pos>>(world, now, now)).empty());
}

TEST(Query, MutMarksOnlyWhenWritten) {
    World world;
    const Entity a = world.spawn(Pos{1});
    const Entity b = world.spawn(Pos{2});
    const Tick before = world.increment_change_tick();
    const Tick now = world.increment_change_tick();
    Query<Entity, Mut<Pos>>(world, before, now).each([&](Entity e, Mut<Pos> p) {
        // Reading through get() must not leave a mark, or `b` would turn up as changed below.
        EXPECT_GT(p.get().x, 0);
        if (e == a) {
            // Writing through the arrow is what marks `a`.
            p->x = 7;
        }
        if (e == b) {
            p.set_if_neq(Pos{2}); // equal: no write
        }
    });
    EXPECT_EQ(matches(Query<Entity, Changed<Pos>>(world, before, now)), (std::set<Entity>{a}));

    // A `T&` term counts as a write for every entity it yields.
    const Tick later = world.increment_change_tick();
    // The body writes nothing, yet both entities count as changed afterwards. Use a const
    // reference or Mut where false changes would matter.
    Query<Pos&>(world, now, later).each([](Pos&) {});
    EXPECT_EQ(matches(Query<Entity, Changed<Pos>>(world, now, later)), (std::set<Entity>{a, b}));
}

} // namespace

} // namespace velmora
