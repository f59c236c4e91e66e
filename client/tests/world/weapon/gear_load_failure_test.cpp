// A gear model that does not load: the figure stays as it was, the failure is reported once and
// the model is not asked for again frame after frame.
#include "world/weapon/gear_harness.hpp"

#include "world/two_handed.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace velmora::client {
namespace {

using namespace testing;

// Every entity below `root` with its name and visibility, gear models left out.
std::set<std::tuple<std::uint64_t, std::string, int>> figure_nodes(GearApp& g, Entity root) {
    std::set<std::tuple<std::uint64_t, std::string, int>> out;
    std::vector<Entity> stack{root};
    while (!stack.empty()) {
        const Entity e = stack.back();
        stack.pop_back();
        if (g.world().has<WeaponModel>(e) || g.world().has<OffhandModel>(e) || g.world().has<WornPiece>(e)) {
            continue;
        }
        const Name* name = g.world().get<Name>(e);
        out.emplace(e.to_bits(), name ? name->value : "", static_cast<int>(*g.world().get<Visibility>(e)));
        if (const Children* c = g.world().get<Children>(e)) {
            stack.insert(stack.end(), c->entities.begin(), c->entities.end());
        }
    }
    return out;
}

TEST(GearLoadFailure, LeavesTheFigureAsItWasReportsOnceAndAsksNoMore) {
    WorldLogCapture log;
    // An asset folder without any gear model: every gear request fails.
    GearApp g(AppState::Game, ::testing::TempDir() + "velmora-gear-missing-models");
    Bones bones;
    const Entity figure = g.figure({{"MainHand", "Staff_08"}, {"Legs", "Leather_Legs_04"}}, &bones);
    g.update(); // walks the bones (hiding the own shield) and requests the models
    const auto nodes_before = figure_nodes(g, figure);
    ASSERT_TRUE(g.settle());

    const std::vector<Entity> staff = g.gear_of<WeaponModel>(figure);
    const std::vector<Entity> legs = g.gear_of<WornPiece>(figure);
    ASSERT_EQ(staff.size(), 1u);
    ASSERT_EQ(legs.size(), 3u);
    const Handle<GltfScene> requested = g.world().get<SceneRoot>(staff[0])->scene;
    EXPECT_TRUE(requested.is_failed());

    g.update(30);
    // The same gear entities, each still with the handle it got, nothing below them, nothing
    // waiting to load: no request was made again.
    ASSERT_EQ(g.gear_of<WeaponModel>(figure), staff);
    ASSERT_EQ(std::set<Entity>(legs.begin(), legs.end()), [&] {
        const std::vector<Entity> now = g.gear_of<WornPiece>(figure);
        return std::set<Entity>(now.begin(), now.end());
    }());
    EXPECT_EQ(g.world().get<SceneRoot>(staff[0])->scene, requested);
    EXPECT_EQ(g.world().get<Children>(staff[0]), nullptr);
    EXPECT_EQ(g.assets().pending(), 0u);
    EXPECT_EQ(g.parent_of(staff[0]), bones["hand_r"]);
    // The figure's own nodes are untouched; the two-handed stance follows the item as usual.
    EXPECT_EQ(figure_nodes(g, figure), nodes_before);
    EXPECT_TRUE(g.world().has<TwoHanded>(figure));
    // Leg pieces are cut once their scene exists, which here is never.
    for (const Entity e : legs) {
        EXPECT_FALSE(g.world().get<WornPiece>(e)->pruned);
    }
    // One line per model, however many frames pass.
    EXPECT_EQ(log.count("gear model of 'Staff_08' did not load"), 1u);
    EXPECT_EQ(log.count("gear model of 'Leather_Legs_04' did not load"), 1u);
    EXPECT_EQ(log.count("did not load"), 2u);

    // The failure is not retried when the item is worn again by another figure either.
    const Entity second = g.figure({{"MainHand", "Staff_08"}});
    g.update(3);
    ASSERT_EQ(g.gear_of<WeaponModel>(second).size(), 1u);
    EXPECT_EQ(g.world().get<SceneRoot>(g.gear_of<WeaponModel>(second)[0])->scene, requested);
    EXPECT_EQ(log.count("did not load"), 2u);
}

} // namespace
} // namespace velmora::client
