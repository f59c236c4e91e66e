#pragma once
// The 40 x 40 item cell that every container window shows its slots in, and the small labels that
// sit inside it. A cell carries the caller's slot component; its picture, count and tooltip come
// from the item table, so a name the table lacks leaves an empty cell that still reports its slot.
#include "proto/records.hpp"
#include "rules/item_def.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/ecs/commands.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::client {

// Where a cell shows the stack's count: stock cells stand for one item and show none; buyback
// cells keep the lower right corner for the price.
enum class CountCorner : std::uint8_t { BottomRight, BottomLeft, None };

// Spawns an empty cell (frame, fill, interaction states of both buttons) as a child of `row`.
EntityCommands spawn_item_cell(EntityCommands& row);

// Gives `cell` the picture, the count label (for 2 or more, unless `corner` is None) and a tooltip
// with `extra` under the item's description. Returns the item's definition; none, and nothing
// spawned, when the table has no item of that name.
const rules::ItemDef* fill_item_cell(EntityCommands& cell, std::string_view item_name, std::int32_t amount,
                                     std::string extra, CountCorner corner = CountCorner::BottomRight);

// The same for a slot that may be empty.
void fill_item_cell(EntityCommands& cell, const std::optional<proto::ItemStack>& stack);

// A price text in the cell's lower right corner, on one line and cut at the cell's edge.
void spawn_price_label(EntityCommands& cell, std::string price);

} // namespace velmora::client
