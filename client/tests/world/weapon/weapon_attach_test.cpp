// Gear on a figure built from named nodes: spawned on the right bones when the equipment changes,
// despawned when it goes, re-posed from the grip tables every frame.
#include "world/weapon/gear_harness.hpp"

#include "rules/item_def.hpp"
#include "world/entity_id.hpp"
#include "world/two_handed.hpp"
#include "world/weapon/grip.hpp"
#include "world/weapon/grip_tables.hpp"
#include "world/weapon/worn_mounts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace velmora::client {
namespace {

using namespace testing;

// One worn piece as plain values. The defaulted comparison gives the order that std::set needs and
// the equality the tests use, so the order of spawning does not matter.
struct WornSeen {
    std::string model;
    // Index into WORN_MOUNTS, which also fixes the slot and the side.
    int mount;
    std::string bone;
    // True from the start for pieces on Whole mounts; paired pieces stay false until their scene
    // has arrived and been cut.
    bool pruned;
    auto operator<=>(const WornSeen&) const = default;
};

std::vector<Entity> sorted(std::vector<Entity> list) {
    std::sort(list.begin(), list.end());
    return list;
}

// A parent without a Name gives "<unnamed>", so a piece on the wrong node shows as a readable
// mismatch instead of a null read.
std::string bone_name(GearApp& g, Entity gear) {
    const Name* name = g.world().get<Name>(g.parent_of(gear));
    return name != nullptr ? name->value : std::string("<unnamed>");
}

// Equal pieces fall together in a set, so a piece spawned twice with the same values does not show
// here; a test that cares has to compare the entity lists of gear_of.
std::set<WornSeen> worn_of(GearApp& g, Entity figure) {
    std::set<WornSeen> seen;
    for (const Entity e : g.gear_of<WornPiece>(figure)) {
        const WornPiece* w = g.world().get<WornPiece>(e);
        seen.insert({w->model, w->mount, bone_name(g, e), w->pruned});
    }
    return seen;
}

// A list rather than a set, so a leftover model beside the new one makes the comparison fail.
std::vector<std::string> models_of(GearApp& g, Entity figure) {
    std::vector<std::string> out;
    for (const Entity e : g.gear_of<WeaponModel>(figure)) {
        out.push_back(g.world().get<WeaponModel>(e)->model);
    }
    return out;
}

TEST(WeaponAttach, HangsEachEquippedItemOnItsBoneWithTheGripInForce) {
    GearApp g;
    Bones bones;
    const Entity figure = g.figure({{"MainHand", "Axe_01"},
                                    {"OffHand", "Shield_08"},
                                    {"Head", "Plate_Head_04"},
                                    {"Legs", "Leather_Legs_04"},
                                    {"Feet", "Plate_Feet_04"},
                                    {"Neck", "Cloak_04"}}, // a slot without mounts shows nothing
                                   &bones);
    // One frame is enough because the rig already exists: the walk and the spawn both happen in
    // it.
    g.update();

    const std::vector<Entity> main = g.gear_of<WeaponModel>(figure);
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(g.world().get<WeaponModel>(main[0])->model, "Axe_01");
    EXPECT_EQ(g.parent_of(main[0]), bones["hand_r"]);
    EXPECT_EQ(g.scene_path(main[0]), "models/items/Axe_01.glb#Scene0");
    expect_transform_near(*g.world().get<Transform>(main[0]),
                          grip_transform({{-0.07f, 0.08f, 0.43f}, {1.4f, 0.0f, 0.15f}, 1.25f}));

    const std::vector<Entity> off = g.gear_of<OffhandModel>(figure);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(g.world().get<OffhandModel>(off[0])->model, "Shield_08");
    EXPECT_TRUE(g.world().get<OffhandModel>(off[0])->shield);
    EXPECT_EQ(g.parent_of(off[0]), bones["hand_l"]);
    EXPECT_EQ(g.scene_path(off[0]), "models/items/Shield_08.glb#Scene0");
    // Neither Shield_08 nor its grip class has an entry in the default table, so the shield
    // fallback applies.
    expect_transform_near(*g.world().get<Transform>(off[0]), grip_transform(ShieldGrip{}.grip));

    // The head piece sits on a Whole mount and starts out pruned. The leg and foot pieces are
    // false because nothing has been built below them yet, so there is no scene to cut.
    EXPECT_EQ(worn_of(g, figure), (std::set<WornSeen>{
                                      {"Plate_Head_04", 0, "neck", true},
                                      {"Leather_Legs_04", 3, "leg_l_pivot", false},
                                      {"Leather_Legs_04", 4, "leg_r_pivot", false},
                                      {"Leather_Legs_04", 5, "hips", false},
                                      {"Plate_Feet_04", 6, "leg_l_pivot", false},
                                      {"Plate_Feet_04", 7, "leg_r_pivot", false},
                                  }));
    for (const Entity e : g.gear_of<WornPiece>(figure)) {
        const WornPiece& w = *g.world().get<WornPiece>(e);
        SCOPED_TRACE(w.model + " " + std::to_string(w.mount));
        EXPECT_EQ(g.scene_path(e), "models/items/" + w.model + ".glb#Scene0");
        // The expected pose comes from worn_piece_grip itself, which shows that the system follows
        // the lookup but not that the lookup is right; the mirrored foot below is therefore
        // checked against plain numbers.
        expect_transform_near(
            *g.world().get<Transform>(e),
            grip_transform(worn_piece_grip(default_worn_grips(), w.model, WORN_MOUNTS[w.mount])));
    }
    // The tuned feet grip, mirrored onto the right foot.
    for (const Entity e : g.gear_of<WornPiece>(figure)) {
        if (g.world().get<WornPiece>(e)->mount == 7) {
            expect_transform_near(*g.world().get<Transform>(e),
                                  grip_transform({{-0.14f, -0.76f, 0.03f}, {}, 1.15f}));
        }
    }

    const GearAttach& attach = *g.world().get<GearAttach>(figure);
    EXPECT_TRUE(attach.walked);
    // With the count at 7 and the seven names below all found, no other node can have been taken
    // as an anchor.
    EXPECT_EQ(attach.anchors.size(), 7u);
    for (const char* anchor :
         {"hand_r", "hand_l", "neck", "hips", "spine_pivot", "leg_l_pivot", "leg_r_pivot"}) {
        SCOPED_TRACE(anchor);
        ASSERT_TRUE(attach.anchors.contains(anchor));
        EXPECT_EQ(attach.anchors.at(anchor), bones[anchor]);
    }
    EXPECT_EQ(attach.equipped.at("MainHand"), "Axe_01");
    EXPECT_EQ(attach.equipped.at("OffHand"), "Shield_08");
    EXPECT_FALSE(g.world().has<TwoHanded>(figure));
}

TEST(WeaponAttach, HidesTheModelsOwnShieldEvenWithNothingEquipped) {
    GearApp g;
    Bones bones;
    const Entity figure = g.figure({}, &bones);
    g.update();
    for (const char* name : {"shield", "shield_rim", "shield_boss"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(*g.world().get<Visibility>(bones[name]), Visibility::Hidden);
    }
    // The hand itself has to stay as it was, because the off-hand model hangs below it and would
    // be hidden with it.
    EXPECT_EQ(*g.world().get<Visibility>(bones["hand_l"]), Visibility::Inherited);
    EXPECT_TRUE(g.gear_of<WeaponModel>(figure).empty());
    EXPECT_TRUE(g.gear_of<WornPiece>(figure).empty());
}

TEST(WeaponAttach, WaitsForTheModelsSceneThenWalksAndSpawnsInOneFrame) {
    GearApp g;
    const Entity figure = g.bare_root();
    g.world().insert(figure, PreviewEquipment{{{"MainHand", "Sword_04"}}});
    g.update(3);
    EXPECT_FALSE(g.world().get<GearAttach>(figure)->walked);
    // Recording the sword before it can be hung would leave no change to react to once the rig
    // arrives, and the hand would stay empty.
    EXPECT_TRUE(g.world().get<GearAttach>(figure)->equipped.empty());

    Bones bones = g.build_rig(figure);
    g.update();
    EXPECT_TRUE(g.world().get<GearAttach>(figure)->walked);
    const std::vector<Entity> main = g.gear_of<WeaponModel>(figure);
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(g.parent_of(main[0]), bones["hand_r"]);
    // Sword_04 has no entry in the default tables, so the general weapon grip is used.
    expect_transform_near(*g.world().get<Transform>(main[0]), grip_transform(WeaponGrip{}.grip));

    // The walk is done once: a bone added later is never found.
    g.node("neck", bones["hips"]);
    g.update(2);
    // There are two nodes called "neck" now; the anchor is still the one from build_rig.
    EXPECT_EQ(g.world().get<GearAttach>(figure)->anchors.at("neck"), bones["neck"]);
}

TEST(WeaponAttach, MarksTwoHandedWeaponsAndUnmarksThemWhenTheMainHandChanges) {
    ASSERT_TRUE(rules::item_def("Staff_12")->two_handed);
    ASSERT_FALSE(rules::item_def("Sword_12")->two_handed);
    GearApp g;
    const Entity figure = g.figure({});
    // Steps run on one figure, so each starts from the gear and the mark left by the one before.
    struct Step {
        proto::EquipmentMap equipment;
        bool two_handed;
        std::vector<std::string> main_hand;
    };
    // The second step changes only the off hand, and the mark must survive it. The empty map
    // removes model and mark together. The last step follows a marked staff, so an unknown item
    // has to clear the old state and not merely add nothing.
    const Step steps[] = {
        {{{"MainHand", "Staff_12"}}, true, {"Staff_12"}},
        {{{"MainHand", "Staff_12"}, {"OffHand", "Shield_04"}}, true, {"Staff_12"}}, // only the off hand
        {{{"MainHand", "Sword_12"}, {"OffHand", "Shield_04"}}, false, {"Sword_12"}},
        {{{"MainHand", "Staff_16"}}, true, {"Staff_16"}},
        {{}, false, {}},
        {{{"MainHand", "Staff_16"}}, true, {"Staff_16"}},
        {{{"MainHand", "No_Such_Staff"}}, false, {}}, // unknown: nothing equipped
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(n++);
        // equip gives the whole map anew: a slot left out of it counts as emptied.
        g.equip(figure, step.equipment);
        g.update();
        EXPECT_EQ(g.world().has<TwoHanded>(figure), step.two_handed);
        EXPECT_EQ(models_of(g, figure), step.main_hand);
    }
}

TEST(WeaponAttach, OffHandItemsFallBackToTheShieldOrTheDaggerGrip) {
    GearApp g;
    const Entity figure = g.figure({{"OffHand", "Dagger_08"}});
    g.update();
    std::vector<Entity> off = g.gear_of<OffhandModel>(figure);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_FALSE(g.world().get<OffhandModel>(off[0])->shield);
    expect_transform_near(*g.world().get<Transform>(off[0]), grip_transform(DaggerGrip{}.grip));

    g.equip(figure, {{"OffHand", "Shield_04"}});
    g.update();
    off = g.gear_of<OffhandModel>(figure);
    // Still one model: the dagger has to go in the same frame that brings the shield.
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(g.world().get<OffhandModel>(off[0])->model, "Shield_04");
    EXPECT_TRUE(g.world().get<OffhandModel>(off[0])->shield);
    expect_transform_near(*g.world().get<Transform>(off[0]), grip_transform(ShieldGrip{}.grip));
}

TEST(WeaponAttach, RePosesEveryGearModelFromTheGripTablesEachFrame) {
    GearApp g;
    const Entity figure = g.figure({{"MainHand", "Sword_04"},
                                    {"OffHand", "Shield_04"},
                                    {"Feet", "Plate_Feet_04"},
                                    {"Chest", "Plate_Chest_04"}});
    // The gear is spawned with the default grips first, so the poses checked below can come only
    // from the edits to the tables.
    g.update();
    const Grip sword{{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, 1.7f};
    const Grip shield{{-0.3f, 0.1f, 0.0f}, {0.2f, 0.0f, 0.0f}, 0.6f};
    const Grip feet{{0.2f, -0.7f, 0.0f}, {0.0f, 0.1f, 0.0f}, 2.0f};
    g.world().resource_mut<WeaponGrip>()->grip = sword;
    g.world().resource_mut<ShieldGrip>()->grip = shield;
    g.world().resource_mut<WornGrips>()->grips["Plate_Feet_04"] = feet;
    // An exact entry for the chest bone; the feet entry above is a bare one and reaches mount 7
    // mirrored.
    g.world().resource_mut<WornGrips>()->grips["Plate_Chest_04@spine_pivot"] = feet;
    g.update();

    expect_transform_near(*g.world().get<Transform>(g.gear_of<WeaponModel>(figure).at(0)),
                          grip_transform(sword));
    expect_transform_near(*g.world().get<Transform>(g.gear_of<OffhandModel>(figure).at(0)),
                          grip_transform(shield));
    // Counts the pieces, since a loop over an empty list would pass: two feet and one chest make
    // 3.
    int checked = 0;
    for (const Entity e : g.gear_of<WornPiece>(figure)) {
        const WornPiece& w = *g.world().get<WornPiece>(e);
        SCOPED_TRACE(w.mount);
        const Grip want = w.mount == 6   ? feet
                          : w.mount == 7 ? Grip{{-0.2f, -0.7f, 0.0f}, {0.0f, 0.1f, 0.0f}, 2.0f}
                                         : feet; // the chest's exact bone grip
        expect_transform_near(*g.world().get<Transform>(e), grip_transform(want));
        ++checked;
    }
    EXPECT_EQ(checked, 3);

    // An entry for the item itself then takes over from the fallback.
    const Grip own{{0.0f, 0.0f, 0.9f}, {}, 1.0f};
    // WeaponGrip still holds the edited sword grip, so this shows which of the two wins.
    g.world().resource_mut<HeldGrips>()->grips["Sword_04@hand_r"] = own;
    g.update();
    expect_transform_near(*g.world().get<Transform>(g.gear_of<WeaponModel>(figure).at(0)),
                          grip_transform(own));
}

TEST(WeaponAttach, UnequippingTheChestLeavesTheBackPieceOnTheSameBone) {
    GearApp g;
    const Entity figure = g.figure({{"Chest", "Plate_Chest_04"}, {"Back", "Cloak_04"}});
    g.update();
    // Both pieces hang on spine_pivot, so taking gear off by bone would remove the cloak with the
    // chest. Their mounts, 1 and 2, tell the slots apart.
    ASSERT_EQ(worn_of(g, figure), (std::set<WornSeen>{{"Plate_Chest_04", 1, "spine_pivot", true},
                                                      {"Cloak_04", 2, "spine_pivot", true}}));
    // Picks the piece on mount 2 whichever way gear_of lists the two.
    const Entity cloak = g.gear_of<WornPiece>(figure).at(
        g.world().get<WornPiece>(g.gear_of<WornPiece>(figure).at(0))->mount == 2 ? 0 : 1);

    g.equip(figure, {{"Back", "Cloak_04"}});
    g.update();
    EXPECT_EQ(worn_of(g, figure), (std::set<WornSeen>{{"Cloak_04", 2, "spine_pivot", true}}));
    // worn_of would look the same after a respawn; only the entity shows that the piece was kept.
    EXPECT_TRUE(g.world().is_alive(cloak)) << "the back piece is kept, not spawned again";

    // A new item in a slot replaces that slot's pieces only.
    g.equip(figure, {{"Back", "Cloak_04"}, {"Chest", "Leather_Chest_08"}});
    g.update();
    EXPECT_EQ(worn_of(g, figure), (std::set<WornSeen>{{"Leather_Chest_08", 1, "spine_pivot", true},
                                                      {"Cloak_04", 2, "spine_pivot", true}}));
    EXPECT_TRUE(g.world().is_alive(cloak));
}

TEST(WeaponAttach, NothingIsSpawnedAgainWhileTheEquipmentStaysTheSame) {
    GearApp g;
    const Entity figure = g.figure({{"MainHand", "Sword_04"}, {"Legs", "Leather_Legs_04"}});
    g.update();
    const std::vector<Entity> before = g.gear_of<WornPiece>(figure);
    const std::vector<Entity> sword = g.gear_of<WeaponModel>(figure);
    ASSERT_EQ(before.size(), 3u);
    g.update(5);
    // Entities are compared, not models: replacing a piece by an equal one would change the list.
    EXPECT_EQ(sorted(g.gear_of<WornPiece>(figure)), sorted(before));
    EXPECT_EQ(g.gear_of<WeaponModel>(figure), sword);
}

TEST(WeaponAttach, EachFigureKeepsItsOwnGear) {
    GearApp g;
    // Both figures get the same items, so a system that matched gear by model name alone would mix
    // them up.
    const proto::EquipmentMap same{
        {"MainHand", "Sword_04"}, {"OffHand", "Shield_04"}, {"Legs", "Leather_Legs_04"}};
    const Entity first = g.figure(same);
    const Entity second = g.figure(same);
    g.update();
    const std::vector<Entity> second_sword = g.gear_of<WeaponModel>(second);
    const std::vector<Entity> second_legs = g.gear_of<WornPiece>(second);
    ASSERT_EQ(second_sword.size(), 1u);
    ASSERT_EQ(second_legs.size(), 3u);
    EXPECT_NE(g.gear_of<WeaponModel>(first), second_sword);

    // Undressing one figure must leave the other's entities in place, not just the same number of
    // them.
    g.equip(first, {});
    g.update();
    EXPECT_TRUE(g.gear_of<WeaponModel>(first).empty());
    EXPECT_TRUE(g.gear_of<OffhandModel>(first).empty());
    EXPECT_TRUE(g.gear_of<WornPiece>(first).empty());
    EXPECT_EQ(g.gear_of<WeaponModel>(second), second_sword);
    EXPECT_EQ(sorted(g.gear_of<WornPiece>(second)), sorted(second_legs));
    EXPECT_EQ(g.gear_of<OffhandModel>(second).size(), 1u);
}

TEST(WeaponAttach, WorldCharactersWearTheirSnapshotEquipmentAndAPreviewMapWins) {
    GearApp g;
    proto::CharacterSnapshot ann;
    ann.equipment = {{"MainHand", "Sword_04"}, {"Head", "Plate_Head_04"}};
    // The key is the id text that the EntityId of the figure below carries; without a match
    // nothing is worn, as the stranger shows.
    g.world().resource_mut<WorldState>()->snapshot.characters.insert_or_assign("ann:bo", ann);

    const Entity character = g.bare_root();
    g.world().insert(character, EntityId::character("ann:bo"));
    g.build_rig(character);
    const Entity stranger = g.bare_root();
    g.world().insert(stranger, EntityId::character("cid:eve")); // not in the snapshot
    g.build_rig(stranger);
    // Has the same character id as the first figure plus a map of its own. The map replaces the
    // snapshot equipment as a whole: the axe is shown, and Plate_Head_04 is not worn although the
    // snapshot has it.
    const Entity previewed = g.bare_root();
    g.world().insert(previewed, EntityId::character("ann:bo"));
    g.world().insert(previewed, PreviewEquipment{{{"MainHand", "Axe_01"}}});
    g.build_rig(previewed);
    const Entity mob = g.bare_root();
    g.world().insert(mob, EntityId::mob(7));
    g.build_rig(mob);
    g.update();

    EXPECT_EQ(models_of(g, character), (std::vector<std::string>{"Sword_04"}));
    EXPECT_EQ(worn_of(g, character), (std::set<WornSeen>{{"Plate_Head_04", 0, "neck", true}}));
    EXPECT_TRUE(models_of(g, stranger).empty());
    EXPECT_EQ(models_of(g, previewed), (std::vector<std::string>{"Axe_01"}));
    EXPECT_TRUE(g.gear_of<WornPiece>(previewed).empty());
    EXPECT_TRUE(models_of(g, mob).empty());

    // Leaving the snapshot takes the character's gear off.
    g.world().resource_mut<WorldState>()->snapshot.characters = {};
    g.update();
    EXPECT_TRUE(models_of(g, character).empty());
    EXPECT_TRUE(g.gear_of<WornPiece>(character).empty());
    EXPECT_EQ(models_of(g, previewed), (std::vector<std::string>{"Axe_01"}));
}

TEST(WeaponAttach, AModelWithoutHipsWearsTheLegPiecesItCanAndSaysSoOnce) {
    // Made before the app so that it hears the first frame's messages too.
    WorldLogCapture log;
    GearApp g;
    const Entity figure = g.figure({{"Legs", "Leather_Legs_04"}}, nullptr, FigureShape{.hips = false});
    // Several frames, because a message repeated each frame would still count 1 after a single
    // one.
    g.update(6);
    EXPECT_EQ(worn_of(g, figure), (std::set<WornSeen>{{"Leather_Legs_04", 3, "leg_l_pivot", false},
                                                      {"Leather_Legs_04", 4, "leg_r_pivot", false}}));
    EXPECT_EQ(log.count("gear_mount: no anchor 'hips' for Leather_Legs_04 (Legs)"), 1u);
    // The bare prefix counts messages for other mounts as well, so mounts 3 and 4 gave none.
    EXPECT_EQ(log.count("gear_mount:"), 1u);
    EXPECT_FALSE(g.world().get<GearAttach>(figure)->anchors.contains("hips"));
    EXPECT_EQ(log.count("gear_walk: anchors=["), 1u);
}

TEST(WeaponAttach, RunsOnTheCharactersScreenButNotOnOtherMenus) {
    for (const AppState state : {AppState::Characters, AppState::Game, AppState::Login, AppState::Settings}) {
        SCOPED_TRACE(static_cast<int>(state));
        // A new app for each state, so no gear from an earlier one can be counted.
        GearApp g(state);
        const Entity figure = g.figure({{"MainHand", "Sword_04"}});
        g.update();
        const bool shows = state == AppState::Characters || state == AppState::Game;
        EXPECT_EQ(g.gear_of<WeaponModel>(figure).size(), shows ? 1u : 0u);
    }
}

} // namespace
} // namespace velmora::client
