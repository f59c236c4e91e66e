/*
 * Builds the item table in memory and serves lookups by name. Hand-written items come first, then
 * armour, cloaks, shields and weapons are generated from small level and material tables.
 * Everything is constructed on first access, indexed by name once the rows are complete, and from
 * then on handed out only as const. Row order is the order of generation, and callers see it
 * through the span.
 */
#include "rules/item_def.hpp"

#include <array>
#include <cctype>
#include <cstdio>
#include <unordered_map>

namespace velmora::rules {
namespace {

// Fields not passed here keep the ItemDef defaults, so the item has no slot, bonus, dice or level
// until the caller sets them.
ItemDef fixed_item(std::uint8_t family, std::string_view name, std::string_view display_name,
                   std::string_view icon, ItemKind kind, std::int32_t stack_size, bool stackable) {
    ItemDef def;
    def.name = name;
    def.display_name = display_name;
    def.icon = icon;
    def.kind = kind;
    def.stack_size = stack_size;
    def.stackable = stackable;
    def.family = family;
    return def;
}

// Families 0 to 9 are given out in table order here; all generated gear shares family 10.
void add_fixed_items(std::vector<ItemDef>& table) {
    ItemDef bread = fixed_item(0, "Bread", "Bread", "Bread", ItemKind::Food, 20, true);
    bread.use_action = "food_buff";
    bread.description = {"Restores 2 HP/s for 60s. Buff stops on combat."};
    table.push_back(std::move(bread));

    ItemDef cheese = fixed_item(1, "Cheese", "Cheese", "Cheese", ItemKind::Food, 20, true);
    cheese.use_action = "food_buff";
    cheese.description = {"Restores 4 HP/s for 60s. Buff stops on combat."};
    table.push_back(std::move(cheese));

    ItemDef gold = fixed_item(2, "GoldCoin", "GoldCoin", "GoldCoin", ItemKind::Currency, 100, true);
    gold.description = {"Shiny!", "Right-click : convert the stack to copper (1:1)."};
    table.push_back(std::move(gold));

    // The item level stays 0, for which item_price() finds no base price and returns 0.
    ItemDef pickaxe = fixed_item(3, "Pickaxe_01", "Pickaxe", "pickaxe_01", ItemKind::Equipment, 1, false);
    pickaxe.slot = "MainHand";
    pickaxe.damage_bonus = 3;
    // With dice_sides left at its default of 4, the pickaxe deals 1d4 + 3.
    pickaxe.dice_count = 1;
    table.push_back(std::move(pickaxe));

    ItemDef axe = fixed_item(4, "Axe_01", "Axe", "axe_01", ItemKind::Equipment, 1, false);
    axe.slot = "MainHand";
    axe.damage_bonus = 3;
    axe.dice_count = 1;
    table.push_back(std::move(axe));

    ItemDef stone = fixed_item(5, "Stone_01", "Stone", "Stone_01", ItemKind::Material, 99, true);
    stone.description = {"Mined from boulders."};
    table.push_back(std::move(stone));

    ItemDef log = fixed_item(6, "Log_01", "Log", "Log_01", ItemKind::Material, 99, true);
    log.description = {"Chopped from trees."};
    table.push_back(std::move(log));

    struct Deed {
        std::string_view name, display_name, icon, size_line, slots_line;
    };
    // The names must equal the ones deed_kind() compares against, since it works from the name
    // alone.
    constexpr std::array<Deed, 3> deeds{{
        {"House_Deed", "House Deed", "HouseDeed", "2x3 on grass, next to a road.", "+2 character slots."},
        {"Chapel_Deed", "Chapel Deed", "ChapelDeed", "4x6 on grass, next to a road.",
         "No extra character slots."},
        {"Tavern_Deed", "Tavern Deed", "TavernDeed", "7x4 on grass, next to a road.",
         "No extra character slots."},
    }};
    // Carries on from the log's family 6, so the deeds get 7, 8 and 9 in array order.
    std::uint8_t family = 7;
    for (const Deed& deed : deeds) {
        ItemDef def = fixed_item(family++, deed.name, deed.display_name, deed.icon, ItemKind::Deed, 1, false);
        def.use_action = "place_house";
        // These views refer to string literals, not to the local array, so they stay valid after
        // the function returns.
        def.description = {"Right-click, then click a spot.", deed.size_line, deed.slots_line};
        table.push_back(std::move(def));
    }
}

// One armour material with a piece name and a multiplier for each slot. Both arrays are read with
// the same index as kArmorSlots, so reordering one means reordering all three.
struct MaterialRow {
    ArmorMaterial material;
    // Becomes part of the item's lookup key, so changing it renames the items; display_word only
    // affects the title.
    std::string_view short_word;
    std::string_view display_word;
    std::array<std::string_view, 6> pieces;
    // Armour in half points per item level, because the generator halves the product.
    std::array<std::int32_t, 6> multipliers;
};

// Each entry must be a name slot_index() knows, otherwise equip_slots() would find nowhere to wear
// the piece.
constexpr std::array<std::string_view, 6> kArmorSlots{"Head", "Chest", "Legs", "Hands", "Feet", "Wrists"};

constexpr std::array<MaterialRow, 6> kMaterials{{
    {ArmorMaterial::Cloth,
     "Cloth",
     "Cloth",
     {"Hood", "Robe", "Trousers", "Mitts", "Shoes", "Wraps"},
     {1, 3, 2, 1, 1, 1}},
    {ArmorMaterial::Leather,
     "Leather",
     "Leather",
     {"Cap", "Jerkin", "Pants", "Gloves", "Boots", "Bands"},
     {3, 5, 3, 2, 2, 2}},
    {ArmorMaterial::Studded,
     "Studded",
     "Studded Leather",
     {"Coif", "Vest", "Pants", "Gloves", "Boots", "Bracers"},
     {4, 6, 4, 4, 4, 4}},
    {ArmorMaterial::Chain,
     "Chain",
     "Chainmail",
     {"Coif", "Hauberk", "Leggings", "Gauntlets", "Boots", "Bracers"},
     {6, 8, 6, 5, 5, 5}},
    {ArmorMaterial::Splint,
     "Splint",
     "Splint Mail",
     {"Helm", "Cuirass", "Greaves", "Gauntlets", "Sabatons", "Vambraces"},
     {8, 9, 8, 7, 7, 7}},
    {ArmorMaterial::Plate,
     "Plate",
     "Plate",
     {"Greathelm", "Cuirass", "Greaves", "Gauntlets", "Sabatons", "Vambraces"},
     {10, 12, 10, 8, 8, 8}},
}};

struct Level {
    std::int32_t level;
    std::string_view quality;
};

// base_price() in item_rules.cpp lists the same levels; a level added only here would produce gear
// priced at 0.
constexpr std::array<Level, 5> kLevels{{
    {4, "Simple"},
    {8, "Sturdy"},
    {12, "Fine"},
    {16, "Superior"},
    {20, "Masterwork"},
}};

// Zero padding makes level 4 read "04", as in "Sword_04", so keys have a fixed-width suffix.
std::string two_digits(std::int32_t value) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%02d", static_cast<int>(value));
    return text.data();
}

std::string lower_case(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // tolower is undefined for negative values other than EOF, and plain char may be signed,
        // hence the detour through unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// Common base for generated items. The slot is stored as a view, so callers must pass text that
// lives as long as the table.
ItemDef gear(std::string name, std::string display_name, std::string_view slot, std::int32_t level) {
    ItemDef def;
    // Has to come before the next line, which moves the name away. "Cloak_04" gives the icon
    // "cloak_04".
    def.icon = lower_case(name);
    def.name = std::move(name);
    def.display_name = std::move(display_name);
    def.slot = slot;
    def.item_level = level;
    def.kind = ItemKind::Equipment;
    def.family = 10;
    return def;
}

// The separator goes in only once some text exists, so there is none at the front: "Cloth",
// "Head", "04" with "_" become "Cloth_Head_04".
std::string join(std::initializer_list<std::string_view> words, std::string_view separator) {
    std::string text;
    for (std::string_view word : words) {
        if (!text.empty()) {
            text += separator;
        }
        text += word;
    }
    return text;
}

// Each level yields 36 armour pieces, a cloak, a shield and three weapons, which makes 41 rows per
// level and 205 over the five levels.
void add_generated_gear(std::vector<ItemDef>& table) {
    for (const Level& lv : kLevels) {
        const std::int32_t L = lv.level;
        const std::string suffix = two_digits(L);
        for (const MaterialRow& row : kMaterials) {
            for (std::size_t s = 0; s < kArmorSlots.size(); ++s) {
                ItemDef def =
                    gear(join({row.short_word, kArmorSlots[s], suffix}, "_"),
                         join({lv.quality, row.display_word, row.pieces[s]}, " "), kArmorSlots[s], L);
                // Multiplying before halving keeps odd multipliers exact, as the levels are even:
                // level 4 Cloth Head gets 4 * 1 / 2 = 2, level 20 Plate Chest gets 20 * 12 / 2 =
                // 120.
                def.armor = L * row.multipliers[s] / 2;
                def.material = row.material;
                table.push_back(std::move(def));
            }
        }

        ItemDef cloak = gear("Cloak_" + suffix, join({lv.quality, "Cloak"}, " "), "Back", L);
        cloak.armor = L;
        table.push_back(std::move(cloak));

        ItemDef shield = gear("Shield_" + suffix, join({lv.quality, "Shield"}, " "), "OffHand", L);
        shield.armor = 8 * L;
        shield.weapon_type = WeaponType::Shield;
        table.push_back(std::move(shield));

        ItemDef sword = gear("Sword_" + suffix, join({lv.quality, "Sword"}, " "), "MainHand", L);
        // Level 4 comes to 2d4 + 6 and level 20 to 10d4 + 30.
        sword.damage_bonus = 3 * L / 2;
        sword.dice_count = L / 2;
        sword.weapon_type = WeaponType::Sword;
        table.push_back(std::move(sword));

        ItemDef dagger = gear("Dagger_" + suffix, join({lv.quality, "Dagger"}, " "), "MainHand", L);
        // Daggers rely on dice alone; damage_bonus stays 0.
        dagger.dice_count = L / 2;
        dagger.weapon_type = WeaponType::Dagger;
        table.push_back(std::move(dagger));

        ItemDef staff = gear("Staff_" + suffix, join({lv.quality, "Staff"}, " "), "MainHand", L);
        staff.damage_bonus = 3 * L / 2;
        staff.dice_count = L / 2;
        staff.weapon_type = WeaponType::Staff;
        // The slot itself remains "MainHand"; this flag makes the tooltip say "Two-Handed"
        // instead.
        staff.two_handed = true;
        table.push_back(std::move(staff));
    }
}

// Owns the rows together with a name index that points into them. It must not be copied, because
// the copy's index would still refer to the original's rows.
class ItemTable {
  public:
    ItemTable() {
        // Ten fixed rows plus 5 * 41 generated ones. The number only saves reallocations; a wrong
        // count would not break the index, which is filled later.
        rows_.reserve(215);
        add_fixed_items(rows_);
        add_generated_gear(rows_);
        by_name_.reserve(rows_.size());
        // Must run after both add functions, since a further push_back could reallocate the rows
        // and leave keys and pointers dangling. If two rows shared a name, emplace would keep the
        // first.
        for (const ItemDef& row : rows_) {
            by_name_.emplace(row.name, &row);
        }
    }

    std::span<const ItemDef> rows() const { return rows_; }

    const ItemDef* find(std::string_view name) const {
        const auto it = by_name_.find(name);
        return it == by_name_.end() ? nullptr : it->second;
    }

  private:
    std::vector<ItemDef> rows_;
    // Keys view the rows' own names; the rows never move after construction.
    std::unordered_map<std::string_view, const ItemDef*> by_name_;
};

const ItemTable& table() {
    // Built on first use; the language guarantees one thread builds it while others wait.
    static const ItemTable instance;
    return instance;
}

} // namespace

std::span<const ItemDef> item_table() {
    return table().rows();
}

const ItemDef* item_def(std::string_view name) {
    return table().find(name);
}

std::string_view kind_text(ItemKind kind) {
    // Having no default lets a compiler warn when a new ItemKind is given no text here.
    switch (kind) {
    case ItemKind::Food:
        return "Food";
    case ItemKind::Currency:
        return "Currency";
    case ItemKind::Equipment:
        return "Equipment";
    case ItemKind::Material:
        return "Material";
    case ItemKind::Deed:
        return "Deed";
    }
    return {};
}

} // namespace velmora::rules
