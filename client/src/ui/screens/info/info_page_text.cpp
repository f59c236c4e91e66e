/*
 * Turns an info entry into rows of text. entry_page picks a builder by the entry's kind; the mob
 * and building builders first look up their figures and give an empty result when the code matches
 * no kind. Health, experience, deed prices and benefits come from tables here, while damage, loot,
 * footprints and item names are asked of the shared rules and map code. An empty label or value in
 * a row is meaningful, since the page lays such rows out differently.
 */
#include "ui/screens/info/info_page_text.hpp"

#include "map/house_footprint.hpp"
#include "rules/equipment.hpp"
#include "rules/item_def.hpp"
#include "rules/item_text.hpp"
#include "rules/mob_rules.hpp"

#include <fmt/format.h>

#include <array>

namespace velmora::client {
namespace {

// Indexed by the monster kind.
constexpr std::array<MobFigures, 12> MOB_FIGURES{{
    {35, 20},
    {70, 50},
    {100, 90},
    {140, 130},
    {185, 180},
    {235, 240},
    {290, 310},
    {350, 390},
    {415, 480},
    {485, 580},
    {560, 690},
    {640, 810},
}};

// The starting values are the same for every class; class_page passes them to the rules to work
// out health and damage.
constexpr std::int32_t START_STRENGTH = 5;
constexpr std::int32_t START_VITALITY = 5;
// Used only for the "Per level" text; no calculation here depends on it.
constexpr std::int32_t HEALTH_PER_LEVEL = 10;

std::vector<PageRow> mob_rows(proto::MobKind kind) {
    const std::optional<MobFigures> figures = mob_figures(kind);
    if (!figures) {
        return {};
    }
    // "Loot" has an empty value and so becomes a heading for the rows appended below it.
    std::vector<PageRow> rows{
        {"Health", std::to_string(figures->health)},
        {"Experience", std::to_string(figures->experience)},
        {"Damage", rules::damage_text(kind)},
        {"Loot", ""},
    };
    float average_gold = 0.0f;
    for (const rules::LootEntry& loot : rules::mob_loot(kind)) {
        // The chance is a fraction, so 0.25 is shown as 25%, rounded to a whole percent. The empty
        // label puts the whole line on the value side.
        rows.push_back(
            {"", fmt::format("{} x{}-{}  {:.0f}%", loot.item, loot.min, loot.max, loot.chance * 100.0f)});
        // Adds the middle of the range times the chance: 2 to 4 pieces at 0.5 add (2 + 4) * 0.5 *
        // 0.5 = 1.5.
        average_gold += static_cast<float>(loot.min + loot.max) * loot.chance * 0.5f;
    }
    rows.push_back({"Avg gold / kill", fmt::format("{:.2f}", average_gold)});
    return rows;
}

EntryPage class_page(std::string_view name) {
    // An empty equipment map, so damage and health below come from the starting attributes alone.
    const proto::EquipmentMap nothing_worn;
    const rules::CharacterDamage damage = rules::character_damage(START_STRENGTH, nothing_worn);
    // These texts repeat the class-to-building pairs of class_building in the create screen;
    // change both together.
    std::string unlock = "Always available";
    if (name == "Priest") {
        unlock = "Needs a Chapel on this server";
    } else if (name == "Rogue") {
        unlock = "Needs a Tavern on this server";
    }
    EntryPage page;
    // The leading spaces in a label indent it under the heading above.
    page.rows = {
        {"Starting values", ""},
        {"  Strength", std::to_string(START_STRENGTH)},
        {"  Vitality", std::to_string(START_VITALITY)},
        {"  Health", std::to_string(rules::character_health(START_VITALITY, nothing_worn))},
        {"  Damage", std::to_string(damage.flat) + rules::dice_text(damage.dice)},
        {"Per level", ""},
        {"  Strength", "+1"},
        {"  Vitality", "+1"},
        {"  Health", fmt::format("+{}", HEALTH_PER_LEVEL)},
        {"", "Heal to full"},
        {"Unlock", unlock},
    };
    // Any name but "Warrior" gets the note.
    if (name != "Warrior") {
        page.note = "Plays like the Warrior for now.";
    }
    return page;
}

EntryPage building_page(proto::HouseKind kind) {
    const std::optional<BuildingFigures> figures = building_figures(kind);
    if (!figures) {
        return {};
    }
    // The size shown is that of the unrotated building.
    const map::Footprint footprint = map::house_footprint(kind, proto::Facing::Unrotated);
    EntryPage page;
    page.rows = {
        {"Footprint", fmt::format("{} x {} tiles", footprint.w, footprint.h)},
        {"Cost (deed)", deed_cost_text(figures->cost)},
        {"Benefit", std::string(figures->benefit)},
        {"Placement", "Grass, next to a road"},
        {"Rotate", "R — south or east"},
    };
    page.note = "Demolish refunds 40% (owner only).";
    return page;
}

} // namespace

std::optional<MobFigures> mob_figures(proto::MobKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    // The kind may be cast from any entry byte, so the index is checked first: 11 is the last row,
    // 12 gives none.
    if (index >= MOB_FIGURES.size()) {
        return std::nullopt;
    }
    return MOB_FIGURES[index];
}

std::optional<BuildingFigures> building_figures(proto::HouseKind kind) {
    switch (kind) {
    case proto::HouseKind::House:
        return BuildingFigures{{{100, "Log_01"}, {40, "Stone_01"}}, "+2 character slots (per house)"};
    case proto::HouseKind::Chapel:
        return BuildingFigures{{{150, "Log_01"}, {500, "Stone_01"}},
                               "Unlocks the Priest class for the whole server"};
    case proto::HouseKind::Tavern:
        return BuildingFigures{{{350, "Log_01"}, {100, "Stone_01"}},
                               "Unlocks the Rogue class for the whole server"};
    }
    // Reached by a value that matches no enumerator, which a cast from an entry's code can
    // produce.
    return std::nullopt;
}

std::string deed_cost_text(const std::vector<CostPiece>& cost) {
    std::string text;
    for (const CostPiece& piece : cost) {
        // The text is empty only before the first piece, so the separator goes between pieces:
        // "100 Log", then " + ", then "40 Stone".
        if (!text.empty()) {
            text += " + ";
        }
        const rules::ItemDef* def = rules::item_def(piece.item);
        text += fmt::format("{} {}", piece.count, def ? std::string_view(def->display_name) : piece.item);
    }
    return text;
}

EntryPage entry_page(const InfoEntry& entry) {
    switch (entry.kind) {
    case InfoEntryKind::Mob:
        // The code byte is cast back without a check; mob_rows returns no rows if it is out of
        // range.
        return EntryPage{mob_rows(static_cast<proto::MobKind>(entry.code)), {}};
    case InfoEntryKind::Class:
        return class_page(entry.class_name);
    case InfoEntryKind::Building:
        return building_page(static_cast<proto::HouseKind>(entry.code));
    case InfoEntryKind::Model:
    case InfoEntryKind::None:
        break;
    }
    return {};
}

} // namespace velmora::client
