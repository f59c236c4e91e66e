#pragma once
// The facts an info page shows for a monster, a class or a building: rows of label and value,
// taken from the shared rules where the rules hold them, and a note.
#include "proto/records.hpp"
#include "ui/screens/info/info_state.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::client {

// A row with an empty value is a heading; a row with an empty label shows only its value.
struct PageRow {
    std::string label;
    std::string value;
    friend bool operator==(const PageRow&, const PageRow&) = default;
};

struct EntryPage {
    std::vector<PageRow> rows;
    std::string note; // empty: no note
};

struct MobFigures {
    std::uint16_t health = 0;
    std::uint16_t experience = 0;
};
// None for a value outside the monster kinds.
[[nodiscard]] std::optional<MobFigures> mob_figures(proto::MobKind kind);

// One piece of a building deed's price.
struct CostPiece {
    std::int32_t count = 0;
    std::string_view item; // item name
};
struct BuildingFigures {
    std::vector<CostPiece> cost;
    std::string_view benefit;
};
// None for a value outside the building kinds.
[[nodiscard]] std::optional<BuildingFigures> building_figures(proto::HouseKind kind);

// "100 Log + 40 Stone": each piece with the item's display name (its raw name when unknown).
[[nodiscard]] std::string deed_cost_text(const std::vector<CostPiece>& cost);

// The rows and note of an entry of the Mobs, Classes or Buildings tab; empty for anything else.
[[nodiscard]] EntryPage entry_page(const InfoEntry& entry);

} // namespace velmora::client
