// The generated character and gear models together, loaded for real but drawn by nobody: gear
// lands on the body's bones and each paired piece keeps its own half.
#include "world/weapon/gear_harness.hpp"

#include <velmora/scene/propagate.hpp>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace velmora::client {
namespace {

using namespace testing;

// The names of the nodes below `root`.
std::set<std::string> names_below(GearApp& g, Entity root) {
    // Depth-first walk with its own stack. The root's name is left out, but its children are still
    // visited. Names land in a set, so two nodes with the same name count once.
    std::set<std::string> out;
    std::vector<Entity> stack{root};
    while (!stack.empty()) {
        const Entity e = stack.back();
        stack.pop_back();
        // A node without a Name adds nothing to the result, yet the walk still goes on into its
        // children.
        if (const Name* n = g.world().get<Name>(e); n != nullptr && e != root) {
            out.insert(n->value);
        }
        if (const Children* c = g.world().get<Children>(e)) {
            stack.insert(stack.end(), c->entities.begin(), c->entities.end());
        }
    }
    return out;
}

TEST(GearAssets, TheWarriorWearsItsGearOnItsBonesWithPairedPiecesCutToTheirSide) {
    GearApp g(AppState::Characters, VELMORA_TEST_ASSET_DIR);
    const Entity figure =
        g.world().spawn(SceneRoot{g.assets().load_scene("models/body_warrior.glb#Scene0")}, GearAttach{},
                        PreviewEquipment{{{"MainHand", "Sword_08"},
                                          {"OffHand", "Shield_08"},
                                          {"Legs", "Leather_Legs_04"},
                                          {"Feet", "Plate_Feet_04"}}},
                        Transform{}, GlobalTransform{}, Visibility::Inherited, InheritedVisibility{});
    // Settling runs one more frame after the last asset arrives, so the scenes are spawned before
    // anything below looks at them. The references taken from here on stay usable because no
    // further frame runs.
    ASSERT_TRUE(g.settle());
    const GearAttach& attach = *g.world().get<GearAttach>(figure);
    ASSERT_TRUE(attach.walked);
    EXPECT_EQ(attach.anchors.size(), 7u);

    const std::vector<Entity> sword = g.gear_of<WeaponModel>(figure);
    ASSERT_EQ(sword.size(), 1u);
    EXPECT_EQ(g.parent_of(sword[0]), attach.anchors.at("hand_r"));
    EXPECT_NE(g.world().get<SceneInstance>(sword[0]), nullptr) << "the sword's scene is spawned";
    const std::vector<Entity> shield = g.gear_of<OffhandModel>(figure);
    ASSERT_EQ(shield.size(), 1u);
    EXPECT_EQ(g.parent_of(shield[0]), attach.anchors.at("hand_l"));
    EXPECT_NE(g.world().get<SceneInstance>(shield[0]), nullptr);

    // The body's own shield is hidden.
    const Entity own_shield = find_named_descendant(g.world(), figure, "shield");
    ASSERT_FALSE(own_shield.is_null());
    EXPECT_EQ(*g.world().get<Visibility>(own_shield), Visibility::Hidden);

    // Keyed by mount, so the order in which the pieces are found does not matter.
    std::map<int, std::set<std::string>> kept;
    for (const Entity e : g.gear_of<WornPiece>(figure)) {
        const WornPiece& w = *g.world().get<WornPiece>(e);
        EXPECT_TRUE(w.pruned) << static_cast<int>(w.mount);
        kept[w.mount] = names_below(g, e);
    }
    // Both legs come from one model: each piece spawns the whole scene and is then cut. Mount 3
    // must keep "legging_l" and lose "legging_r" and "belt", while the shared "pair" node stays in
    // every piece. An uncut piece would list the other names too and fail here.
    EXPECT_EQ(kept, (std::map<int, std::set<std::string>>{
                        {3, {"pair", "legging_l"}},
                        {4, {"pair", "legging_r"}},
                        {5, {"pair", "belt"}},
                        {6, {"pair", "boot_l"}},
                        {7, {"pair", "boot_r"}},
                    }));
}

} // namespace
} // namespace velmora::client
