// Gear model paths: named by the item, and never outside "models/items/" whatever name arrives.
#include "rules/item_def.hpp"
#include "world/weapon/gear_model.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora::client {
namespace {

using namespace std::string_literals;

TEST(GearModelPath, NamesTheItemsFileInTheItemsFolder) {
    EXPECT_EQ(gear_model_path("Axe_01"), "models/items/Axe_01.glb");
    EXPECT_EQ(gear_model_path("Plate_Head_04"), "models/items/Plate_Head_04.glb");
    // Every item of the table has a usable name.
    for (const rules::ItemDef& def : rules::item_table()) {
        SCOPED_TRACE(def.name);
        // An item with a refused name would give nullopt, which is unequal to the string, so this
        // also proves that the table's names pass the check.
        EXPECT_EQ(gear_model_path(def.name), "models/items/" + def.name + ".glb");
    }
}

TEST(GearModelPath, RefusesNamesThatCouldLeaveTheItemsFolder) {
    // The row with "\0" needs its s suffix: as a plain literal it would end at the NUL and arrive
    // as "Sword_04", a good name. A '#' separates the file from the scene in an asset path, as in
    // "Sword_04.glb#Scene0", so a name must not bring its own.
    const std::string refused[] = {
        "",
        "../body_warrior",
        "..",
        "Sword..04",
        ".hidden",
        ".",
        "sub/Sword_04",
        "/etc/passwd",
        "sub\\Sword_04",
        "Sword_04\0x"s,
        "Sword_04#Scene1",
        "Sword\n04",
        "Sword\x7f",
        std::string(MAX_GEAR_NAME_BYTES + 1, 'a'),
    };
    for (const std::string& name : refused) {
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_FALSE(is_safe_gear_name(name));
        EXPECT_EQ(gear_model_path(name), std::nullopt);
    }
    // The limits themselves are allowed.
    EXPECT_TRUE(is_safe_gear_name(std::string(MAX_GEAR_NAME_BYTES, 'a')));
    // One dot inside a name passes; a leading dot or two in a row do not.
    EXPECT_TRUE(is_safe_gear_name("Sword.04"));
    EXPECT_TRUE(is_safe_gear_name("Épée_04"));
}

TEST(GearSceneHandle, RequestsSceneZeroOfTheFileAndNothingForARefusedName) {
    AssetServer assets(::testing::TempDir() + "velmora-gear-no-assets");
    const std::optional<Handle<GltfScene>> sword = gear_scene_handle(assets, "Sword_04");
    ASSERT_TRUE(sword);
    EXPECT_EQ(sword->path(), "models/items/Sword_04.glb#Scene0");
    // The same path gives the same asset.
    EXPECT_EQ(*gear_scene_handle(assets, "Sword_04"), *sword);
    // Counted after the sword requests, which may still be pending, so only the refused call below
    // could move the number.
    const std::size_t pending = assets.pending();
    EXPECT_FALSE(gear_scene_handle(assets, "../body_warrior"));
    EXPECT_EQ(assets.pending(), pending) << "nothing requested";
}

} // namespace
} // namespace velmora::client
