/*
 * Checks the functions that choose which model, and for monsters and classes which animation
 * clips, something in the world is drawn with. Each test builds its own assets, runs one pick
 * function over known and unknown inputs, and compares the paths of the returned handles with the
 * expected ones. Unknown inputs matter as much as known ones, since a pick has to end in a default
 * model for them. The tests share no state and can run in any order.
 */
#include "world/asset_picks.hpp"

#include "world/entities/mirror_harness.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace velmora::client {
namespace {

using testing::stand_in_assets;

TEST(AssetPicks, EachMonsterKindHasItsModelAndUnknownKindsFallBackToTheSkeleton) {
    const WorldAssets assets = stand_in_assets();
    struct Case {
        std::uint8_t kind;
        const char* model;
    };
    // Kinds 12, 200 and 255 give the same model as kind 0, so an unexpected byte still ends in
    // something drawable.
    const Case cases[] = {{0, "skeleton"}, {1, "goblin"},    {5, "golem"},      {7, "shadowstalker"},
                          {11, "lich"},    {12, "skeleton"}, {200, "skeleton"}, {255, "skeleton"}};
    for (const Case& c : cases) {
        // Without the cast a uint8_t would be printed as a character, not as a number.
        SCOPED_TRACE(static_cast<int>(c.kind));
        const auto kind = static_cast<proto::MobKind>(c.kind);
        EXPECT_EQ(pick_kind_asset(assets, kind).path(), std::string("models/") + c.model + ".glb#Scene0");
        EXPECT_EQ(pick_kind_clips(assets, kind)[2].path(), std::string(c.model) + "#Animation2");
    }
}

TEST(AssetPicks, OnlyTheExactClassNamesPriestAndRogueLeaveTheWarriorSet) {
    const WorldAssets assets = stand_in_assets();
    struct Case {
        const char* class_name;
        const char* body;
    };
    const Case cases[] = {{"Priest", "body_priest"}, {"Rogue", "body_rogue"},    {"Warrior", "body_warrior"},
                          {"", "body_warrior"},      {"priest", "body_warrior"}, {"Priests", "body_warrior"},
                          {"ROGUE", "body_warrior"}, {" Rogue", "body_warrior"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.class_name);
        const ClassAssets picked = pick_class_assets(assets, c.class_name);
        EXPECT_EQ(picked.scene.path(), std::string("models/") + c.body + ".glb#Scene0");
        // The clip index has to equal the slot, so two swapped clips fail here even when both
        // belong to the right body.
        for (std::size_t slot = 0; slot < picked.clips.size(); ++slot) {
            EXPECT_EQ(picked.clips[slot].path(), std::string(c.body) + "#Animation" + std::to_string(slot));
        }
    }
}

TEST(AssetPicks, NpcModelIsTimberwicksThenTheVendorVariantThenTheDefaultVendor) {
    const WorldAssets assets = stand_in_assets();
    struct Case {
        std::string id;
        const char* model;
    };
    // The last id is 14 characters long, with a NUL after "vendor_cloak". A comparison that stops
    // at the NUL would wrongly pick the cloak variant, which is why the ids are std::string.
    const Case cases[] = {{"timberwick", "timberwick"},
                          {"Timberwick", "vendor"},
                          {"timberwick ", "vendor"},
                          {"vendor_cloak", "vendor_cloak"},
                          {"vendor_weapons", "vendor_weapons"},
                          {"Vendor_cloak", "vendor"},
                          {"vendor", "vendor"},
                          {"", "vendor"},
                          {std::string("vendor_cloak\0x", 14), "vendor"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(pick_npc_scene(assets, c.id).path(), std::string("models/") + c.model + ".glb#Scene0");
    }
}

TEST(AssetPicks, BuildingsByKind) {
    const WorldAssets assets = stand_in_assets();
    EXPECT_EQ(pick_house_scene(assets, proto::HouseKind::House).path(), "models/house_small.glb#Scene0");
    EXPECT_EQ(pick_house_scene(assets, proto::HouseKind::Chapel).path(), "models/chapel.glb#Scene0");
    EXPECT_EQ(pick_house_scene(assets, proto::HouseKind::Tavern).path(), "models/tavern.glb#Scene0");
    EXPECT_EQ(pick_house_scene(assets, static_cast<proto::HouseKind>(9)).path(),
              "models/house_small.glb#Scene0");
}

} // namespace
} // namespace velmora::client
