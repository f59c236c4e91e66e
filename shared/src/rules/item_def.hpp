#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::rules {

enum class ItemKind : std::uint8_t { Food = 0, Currency = 1, Equipment = 2, Material = 3, Deed = 4 };

enum class WeaponType : std::uint8_t { Sword = 0, Dagger = 1, Shield = 2, Staff = 3, None = 255 };

enum class ArmorMaterial : std::uint8_t {
    Cloth = 0,
    Leather = 1,
    Studded = 2,
    Chain = 3,
    Splint = 4,
    Plate = 5,
    None = 255,
};

// One row of the item table. Rows live in a table that is built once and never changes,
// so references and views into a row stay valid for the life of the process.
struct ItemDef {
    std::string name;                           // unique, case-sensitive key ("Pickaxe_01")
    std::string display_name;                   // title shown to the player ("Pickaxe")
    std::string icon;                           // base name of "textures/items/{}.png"
    std::optional<std::string_view> slot;       // equipment slot name; none when not worn
    std::optional<std::string_view> use_action; // "food_buff" or "place_house"
    std::vector<std::string_view> description;  // fixed extra tooltip lines
    std::int32_t stack_size = 1;
    std::int32_t damage_bonus = 0;
    std::int32_t dice_count = 0;
    std::int32_t dice_sides = 4;
    std::int32_t item_level = 0;
    std::int32_t armor = 0;
    std::int32_t health_bonus = 0;
    std::uint8_t family = 0;
    ArmorMaterial material = ArmorMaterial::None;
    ItemKind kind = ItemKind::Equipment;
    WeaponType weapon_type = WeaponType::None;
    bool stackable = false;
    bool two_handed = false;
};

// Every item in table order: the ten fixed items, then the generated gear.
[[nodiscard]] std::span<const ItemDef> item_table();

// The row whose name equals `name` byte for byte; none for any other text.
[[nodiscard]] const ItemDef* item_def(std::string_view name);

// "Food", "Currency", "Equipment", "Material" or "Deed"; empty for a value outside the enumeration.
[[nodiscard]] std::string_view kind_text(ItemKind kind);

} // namespace velmora::rules
