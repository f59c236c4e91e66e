// The store against a plain reference model, through long random sequences of operations.
#include <velmora/ecs/query.hpp>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

namespace velmora {
namespace {

struct A {
    int v = 0;
};
struct B {
    int v = 0;
};

// The reference the World is compared with. Keys of `a` are the live entities; `b` and `parent`
// must hold no entity missing from there, which is why forget() cleans all three maps.
struct Model {
    std::map<Entity, std::optional<int>> a; // every live entity, with its A if any
    std::map<Entity, int> b;
    std::map<Entity, Entity> parent;
};

// Scans the whole parent map at each level and recurses into every child found. It ends because
// links that would close a cycle are never stored. A dead or null entity has no children and gives
// an empty list.
std::vector<Entity> descendants(const Model& m, Entity e) {
    std::vector<Entity> out;
    for (const auto& [child, p] : m.parent) {
        if (p == e) {
            out.push_back(child);
            auto below = descendants(m, child);
            out.insert(out.end(), below.begin(), below.end());
        }
    }
    return out;
}

// Removes one entity and cuts the links of its children, which stay alive as roots.
void forget(Model& m, Entity e) {
    m.a.erase(e);
    m.b.erase(e);
    m.parent.erase(e);
    for (auto it = m.parent.begin(); it != m.parent.end();) {
        // erase returns the next iterator, so only the other branch has to advance.
        it = it->second == e ? m.parent.erase(it) : std::next(it);
    }
}

// Climbs the parent links from the first entity until it meets `root` or runs out of parents. An
// entity does not count as below itself.
bool is_below(const Model& m, Entity maybe_descendant, Entity root) {
    for (auto it = m.parent.find(maybe_descendant); it != m.parent.end(); it = m.parent.find(it->second)) {
        if (it->second == root) {
            return true;
        }
    }
    return false;
}

// A failed ASSERT here leaves only this function; the calling test carries on with its next step.
void check(World& world, const Model& m, const std::vector<Entity>& dead) {
    ASSERT_EQ(world.entity_count(), m.a.size());
    for (const auto& [e, a] : m.a) {
        ASSERT_TRUE(world.is_alive(e));
        ASSERT_EQ(world.has<A>(e), a.has_value());
        if (a) {
            ASSERT_EQ(world.get<A>(e)->v, *a);
        }
        const auto b = m.b.find(e);
        ASSERT_EQ(world.has<B>(e), b != m.b.end());
        if (b != m.b.end()) {
            ASSERT_EQ(world.get<B>(e)->v, b->second);
        }
        const auto p = m.parent.find(e);
        ASSERT_EQ(world.parent_of(e), p == m.parent.end() ? Entity::null() : p->second);
    }
    // Old ids have to stay dead even when later spawns reuse their slots.
    for (const Entity e : dead) {
        ASSERT_FALSE(world.is_alive(e));
        ASSERT_FALSE(world.has<A>(e));
    }
    // Entities with both components are collected once through a query and once from the model, so
    // iteration is tested apart from the lookups above.
    std::set<Entity> both;
    query<Entity, const A&, const B&>(world).each([&](Entity e, const A&, const B&) { both.insert(e); });
    std::set<Entity> expected;
    for (const auto& [e, a] : m.a) {
        if (a && m.b.contains(e)) {
            expected.insert(e);
        }
    }
    ASSERT_EQ(both, expected);
}

TEST(StoreModel, RandomOperationsMatchTheModel) {
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        World world;
        Model m;
        std::vector<Entity> dead;
        // Returns a live entity most of the time and a despawned one in about one call of ten, so
        // each operation also meets stale ids. Until something has died, null takes that place.
        auto pick = [&]() -> Entity {
            // The empty check also guards the modulo by m.a.size() further down.
            if (m.a.empty() || rng() % 10 == 0) {
                return dead.empty() ? Entity::null() : dead[rng() % dead.size()]; // a stale id
            }
            auto it = m.a.begin();
            std::advance(it, static_cast<long>(rng() % m.a.size()));
            return it->first;
        };
        for (int step = 0; step < 3000; ++step) {
            const int value = static_cast<int>(rng() % 1000);
            // Of eight equally likely values, two spawn, four each have an operation of their own,
            // and 6 and 7 fall to the default, which sets a parent.
            switch (rng() % 8) {
            case 0:
            case 1: {
                const Entity e = world.spawn(A{value});
                m.a[e] = value;
                break;
            }
            case 2: {
                const Entity e = pick();
                // The result decides whether the model follows: for a stale entity insert has to
                // return false and change nothing.
                if (world.insert(e, B{value})) {
                    m.b[e] = value;
                }
                break;
            }
            case 3: {
                const Entity e = pick();
                world.remove<A>(e);
                // The entity stays in the model with an empty A, since losing a component does not
                // end its life.
                if (m.a.contains(e)) {
                    m.a[e].reset();
                }
                break;
            }
            case 4: {
                const Entity e = pick();
                if (world.despawn(e)) {
                    forget(m, e);
                    dead.push_back(e);
                }
                break;
            }
            case 5: {
                const Entity e = pick();
                // Has to be collected before any forget(), which cuts the very links this walk
                // follows.
                const auto below = descendants(m, e);
                if (world.despawn_recursive(e)) {
                    for (const Entity d : below) {
                        forget(m, d);
                        dead.push_back(d);
                    }
                    forget(m, e);
                    dead.push_back(e);
                }
                break;
            }
            default: {
                const Entity child = pick();
                const Entity parent = pick();
                // Both must be alive and different, and the new parent must not lie below the
                // child. If Y is a child of X, set_parent(X, Y) would close a loop and has to be
                // refused.
                const bool allowed = m.a.contains(child) && m.a.contains(parent) && child != parent &&
                                     !is_below(m, parent, child);
                ASSERT_EQ(world.set_parent(child, parent), allowed);
                if (allowed) {
                    // Overwrites an earlier parent, so the same step covers moving a child to
                    // another one.
                    m.parent[child] = parent;
                }
                break;
            }
            }
            // Comparing everything is slow, so it is done at step 0 and at every hundredth step
            // after it, then once more after the loop.
            if (step % 100 == 0) {
                check(world, m, dead);
            }
        }
        check(world, m, dead);
    }
}

} // namespace
} // namespace velmora
