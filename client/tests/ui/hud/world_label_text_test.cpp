// What a world label says for each kind of figure, and where its anchor shows through the camera.
#include "ui/hud/plates/label_projection.hpp"
#include "ui/hud/plates/world_label_text.hpp"
#include "world/picking/fixed_camera.hpp"

#include "record_builders.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace velmora::client {
namespace {

// A snapshot with one named figure of each kind and a few traps for the lookup: number 31 is a
// corpse but no mob, and two houses share the tile (40, 60) with different owners and kinds.
proto::WorldSnapshot named_world() {
    proto::WorldSnapshot s;
    proto::CharacterSnapshot bran;
    bran.name = "Bran";
    bran.level = 12;
    (void)s.characters.insert_or_assign("bran:bran", bran);
    proto::MobSnapshot wolf;
    wolf.name = "Grey Wolf";
    (void)s.mobs.insert_or_assign(12u, wolf);
    proto::NpcSnapshot smith;
    smith.name = "Halvard";
    (void)s.npcs.insert_or_assign("vendor_plate", smith);
    proto::CorpseSnapshot corpse;
    corpse.name = "Skeleton";
    (void)s.corpses.insert_or_assign(31u, corpse);
    s.houses.push_back(
        proto::HouseSnapshot{10, 20, proto::HouseKind::House, proto::Facing::Unrotated, "ann", "Ann"});
    s.houses.push_back(
        proto::HouseSnapshot{40, 60, proto::HouseKind::Chapel, proto::Facing::Rotated, "bo", "Bo"});
    s.houses.push_back(
        proto::HouseSnapshot{40, 60, proto::HouseKind::Tavern, proto::Facing::Rotated, "cy", "Cy"});
    s.houses.push_back(
        proto::HouseSnapshot{7, 9, proto::HouseKind::Tavern, proto::Facing::Unrotated, "di", "Di"});
    return s;
}

TEST(WorldLabelText, NamesEachKindFromTheSnapshot) {
    const proto::WorldSnapshot s = named_world();
    struct Case {
        EntityId id;
        const char* text;
    };
    // The empty texts come from near misses. Mob 31 has the corpse's number, "Vendor_plate"
    // differs in one capital, and (9, 7) is the tavern's tile with its coordinates swapped. A
    // lookup that mixed kinds, ignored case or confused the axes would show a name here.
    const Case cases[] = {
        {EntityId::character("bran:bran"), "Bran [12]"},
        {EntityId::character("cai:cai"), ""}, // not in the snapshot
        {EntityId::mob(12), "Grey Wolf"},
        {EntityId::mob(31), ""},
        {EntityId::npc("vendor_plate"), "Halvard"},
        {EntityId::npc("Vendor_plate"), ""},
        {EntityId::corpse(31), "Skeleton"},
        {EntityId::house(TilePos{10, 20}), "Ann's House"},
        {EntityId::house(TilePos{40, 60}), "Bo's Chapel"}, // the first house on the tile
        {EntityId::house(TilePos{7, 9}), "Di's Tavern"},
        {EntityId::house(TilePos{9, 7}), ""},
        {EntityId::chest(), "Trade Chest"},
        {EntityId::node(TilePos{3, 4}), ""},
    };
    // The index refers to the houses in this list, so the list must outlive it and stay unchanged
    // while it is in use.
    const HousesByTile houses(s.houses);
    // One string serves all the cases and starts out filled, so a figure without a label has to
    // clear it. The missing "cai:cai" comes right after "Bran [12]" and would otherwise repeat
    // that text.
    std::string text = "left over from another label";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        world_label_text(c.id, s, houses, text);
        EXPECT_EQ(text, c.text);
    }
}

TEST(WorldLabelText, NamesOfAnyLengthAreCutAtACharacterBoundary) {
    proto::WorldSnapshot s = named_world();
    // Only the shown name changes. The map key stays "bran:bran", so the ids below still find
    // their records.
    s.characters.find("bran:bran")->second.name = testing::overlong_name();
    s.mobs.find(12u)->second.name = testing::overlong_name();
    s.npcs.find("vendor_plate")->second.name = testing::overlong_name();
    s.corpses.find(31u)->second.name = testing::overlong_name();
    s.houses.at(0).placed_by = testing::overlong_name();
    const std::string shown = testing::overlong_name_shown();
    // The cut applies to the name alone. The level and the house suffix are added after it and
    // must appear whole, however long the name is.
    const std::pair<EntityId, std::string> cases[] = {
        {EntityId::character("bran:bran"), shown + " [12]"},
        {EntityId::mob(12), shown},
        {EntityId::npc("vendor_plate"), shown},
        {EntityId::corpse(31), shown},
        {EntityId::house(TilePos{10, 20}), shown + "'s House"},
    };
    const HousesByTile houses(s.houses);
    std::string text;
    for (const auto& [id, want] : cases) {
        SCOPED_TRACE(static_cast<int>(id.kind));
        world_label_text(id, s, houses, text);
        EXPECT_EQ(text, want);
    }
}

TEST(WorldLabelText, ALongHouseListNamesEachHouseByTheFirstOnItsTile) {
    // 3,000 houses on 1,000 tiles, each tile taken three times over in turn: the first on a tile
    // names its label, as a scan of the list would find it.
    proto::WorldSnapshot s;
    for (int round = 0; round < 3; ++round) {
        for (std::int32_t i = 0; i < 1000; ++i) {
            // Tiles fill 40 columns and 25 rows: i = 517 lands on (37, 12), since 12 * 40 + 37 =
            // 517. The same i gives the same tile in every round, so the entry from round 0 is the
            // first on it.
            proto::HouseSnapshot house = testing::house_at(i % 40, i / 40);
            // The kind changes with the round too, so a label drawn from a later round would have
            // the wrong name, the wrong kind or both.
            house.kind = static_cast<proto::HouseKind>(round);
            house.placed_by = "p" + std::to_string(round) + "_" + std::to_string(i);
            s.houses.push_back(house);
        }
    }
    const HousesByTile houses(s.houses);
    std::string text;
    // Both ends of the list, the step from one row to the next at 39 and 40, and one tile in the
    // middle.
    for (const std::int32_t i : {0, 1, 39, 40, 517, 999}) {
        SCOPED_TRACE(i);
        world_label_text(EntityId::house(TilePos{i % 40, i / 40}), s, houses, text);
        EXPECT_EQ(text, "p0_" + std::to_string(i) + "'s House");
        // Comparing addresses proves that the index leads to the very entry in the list and not to
        // an equal copy. The first round fills the indices 0 to 999, so entry i is the expected
        // one.
        EXPECT_EQ(houses.find(TilePos{i % 40, i / 40}), &s.houses[static_cast<std::size_t>(i)]);
    }
    // Just past the last column (39) and the last row (24). A tile without a house gives a null
    // pointer, which callers have to check.
    EXPECT_EQ(houses.find(TilePos{40, 0}), nullptr);
    EXPECT_EQ(houses.find(TilePos{0, 25}), nullptr);
}

TEST(LabelAnchor, HangsAboveHousesHigherThanAboveEverythingElse) {
    const glm::vec3 target{10.0f, 1.5f, 20.0f};
    // Only the height changes: 1.5 + 3.4 = 4.9 for a house, and 1.5 + 2 = 3.5 for every other
    // kind.
    EXPECT_EQ(label_anchor(EntityIdKind::House, target), glm::vec3(10.0f, 4.9f, 20.0f));
    for (EntityIdKind kind : {EntityIdKind::Character, EntityIdKind::Mob, EntityIdKind::Npc,
                              EntityIdKind::Node, EntityIdKind::Chest, EntityIdKind::Corpse}) {
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_EQ(label_anchor(kind, target), glm::vec3(10.0f, 3.5f, 20.0f));
    }
}

TEST(LabelProjection, AgreesWithTheEnginesProjectionInView) {
    const glm::vec3 focus{100.0f, 0.0f, 200.0f};
    const GlobalTransform camera = testing::camera_looking_at(focus);
    // Built once for a camera and viewport and then used for many points, so it must give the same
    // answers as the engine's call, which takes the camera anew for each point.
    const LabelProjection projection(Camera3d{}, camera, testing::kViewport);
    const glm::vec3 points[] = {focus, focus + glm::vec3(2.0f, 2.0f, 0.0f),
                                focus + glm::vec3(-3.0f, 0.5f, -4.0f),
                                focus + glm::vec3(30.0f, 0.0f, -60.0f)}; // the last lies off to the side
    for (const glm::vec3& p : points) {
        SCOPED_TRACE(::testing::Message() << p.x << ", " << p.y << ", " << p.z);
        const auto ours = projection.place(p);
        const auto engine = world_to_viewport(Camera3d{}, camera, testing::kViewport, p);
        // Stops here if either gave no position, because both are dereferenced below.
        ASSERT_TRUE(ours && engine);
        // The two may round differently on the way, so they are compared to a hundredth of a pixel
        // and not for equality.
        EXPECT_NEAR(ours->x, engine->x, 0.01f);
        EXPECT_NEAR(ours->y, engine->y, 0.01f);
    }
    EXPECT_NEAR(projection.place(focus)->x, 400.0f, 0.01f) << "the focus shows at the centre";
}

TEST(LabelProjection, PlacesNothingBehindBeyondOrWithoutAViewport) {
    const glm::vec3 focus{100.0f, 0.0f, 200.0f};
    const GlobalTransform camera = testing::camera_looking_at(focus); // at focus + (0, 6, 5)
    Camera3d short_sight;
    // Brings the far plane near enough to test. Along the view direction the point at z - 30 lies
    // about 27 units from the camera and is placed, while the one at z - 80 lies about 59 away,
    // beyond the 50.
    short_sight.far = 50.0f;
    const LabelProjection projection(short_sight, camera, testing::kViewport);
    EXPECT_TRUE(projection.place(focus + glm::vec3(0.0f, 0.0f, -30.0f)));
    // The camera looks down and towards negative z, so this point, 5 units further along positive
    // z at the camera's own height, lies about 3.2 units behind it.
    EXPECT_FALSE(projection.place(focus + glm::vec3(0.0f, 6.0f, 10.0f))) << "behind the camera";
    EXPECT_FALSE(projection.place(focus + glm::vec3(0.0f, 0.0f, -80.0f))) << "beyond the far plane";
    // Only 0.05 from the camera, and about 0.03 along the view direction: in front of it, but
    // still too close to be shown.
    EXPECT_FALSE(projection.place(focus + glm::vec3(0.0f, 6.0f, 4.95f))) << "nearer than the near plane";
    // A viewport with no width has nowhere to put a label, so even the focus, which is in full
    // view otherwise, gives no position.
    EXPECT_FALSE(LabelProjection(Camera3d{}, camera, glm::vec2(0.0f, 600.0f)).place(focus)) << "no viewport";
}

} // namespace
} // namespace velmora::client
