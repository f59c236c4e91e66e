/*
 * Answers what a monster kind drops and how hard it hits from one constant table with a row per
 * kind. Both lookups go through the same bounds-checked row search, so a value past the last row
 * ends in an empty span or an empty string.
 */
#include "rules/mob_rules.hpp"

#include <array>
#include <string>

namespace velmora::rules {
namespace {

struct MobRow {
    std::array<LootEntry, 1> loot;
    std::int32_t damage_flat;
    std::int32_t damage_die;
};

// Indexed by MobKind.
constexpr std::array<MobRow, 12> kMobs{{
    {{{{"Copper Coin", 1, 2, 0.4f}}}, 1, 4},     // Skeleton
    {{{{"Copper Coin", 1, 3, 0.5f}}}, 2, 5},     // Goblin
    {{{{"Copper Coin", 2, 6, 0.65f}}}, 4, 5},    // Orc
    {{{{"Copper Coin", 3, 8, 0.75f}}}, 5, 8},    // Ghoul
    {{{{"Copper Coin", 4, 9, 0.8f}}}, 7, 10},    // Troll
    {{{{"Copper Coin", 5, 12, 0.9f}}}, 8, 12},   // StoneGolem
    {{{{"Copper Coin", 5, 13, 0.9f}}}, 10, 14},  // Banshee
    {{{{"Copper Coin", 6, 15, 0.95f}}}, 11, 16}, // ShadowStalker
    {{{{"Copper Coin", 7, 17, 0.95f}}}, 13, 18}, // Minotaur
    {{{{"Copper Coin", 8, 20, 1.0f}}}, 14, 20},  // DeathKnight
    {{{{"Copper Coin", 9, 22, 1.0f}}}, 16, 22},  // FrostGiant
    {{{{"Copper Coin", 10, 25, 1.0f}}}, 17, 24}, // Lich
}};

const MobRow* row_of(proto::MobKind kind) {
    // Rows are found by position alone, so their order must follow the enumeration's values.
    const auto index = static_cast<std::size_t>(kind);
    return index < kMobs.size() ? &kMobs[index] : nullptr;
}

} // namespace

std::span<const LootEntry> mob_loot(proto::MobKind kind) {
    const MobRow* row = row_of(kind);
    // The span points into the constant table, which lives for the whole program.
    return row == nullptr ? std::span<const LootEntry>() : std::span<const LootEntry>(row->loot);
}

std::string damage_text(proto::MobKind kind) {
    const MobRow* row = row_of(kind);
    if (row == nullptr) {
        return {};
    }
    // Row 0 gives "1 + 1d4".
    return std::to_string(row->damage_flat) + " + 1d" + std::to_string(row->damage_die);
}

} // namespace velmora::rules
