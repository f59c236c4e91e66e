#pragma once

#include "proto/records.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmora::rules {

// One possible drop of a monster: `min`..`max` of `item` with probability `chance`.
struct LootEntry {
    std::string_view item;
    std::int32_t min = 0;
    std::int32_t max = 0;
    float chance = 0.0f;

    friend bool operator==(const LootEntry&, const LootEntry&) = default;
};

// The coin drops of a monster kind; empty for a value outside the enumeration.
[[nodiscard]] std::span<const LootEntry> mob_loot(proto::MobKind kind);

// "{} + 1d{}": the damage a monster kind deals; empty for a value outside the enumeration.
[[nodiscard]] std::string damage_text(proto::MobKind kind);

} // namespace velmora::rules
