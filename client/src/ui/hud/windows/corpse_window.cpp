#include "rules/money.hpp"
#include "ui/hud/hud_palette.hpp"
#include "ui/hud/slots/slot_components.hpp"
#include "ui/hud/windows/item_cell.hpp"
#include "ui/hud/windows/window_bodies.hpp"

#include <algorithm>

namespace velmora::client {

namespace {

constexpr std::size_t CELLS_PER_ROW = 5;
// A corpse's loot list has no size of its own; a longer list from the server is cut here, so that
// one message cannot spawn unbounded nodes or push the window far off the screen.
constexpr std::size_t MAX_LOOT_CELLS = 50;

constexpr Rgba COINS_TEXT{0.95f, 0.95f, 0.95f, 0.65f};
constexpr Rgba HINT_TEXT{0.95f, 0.95f, 0.95f, 0.5f};
constexpr Rgba EMPTY_TEXT{0.95f, 0.95f, 0.95f, 0.6f};

} // namespace

void build_corpse_window(Commands& commands, Entity body, const CorpseLootState& loot) {
    if (!loot.corpse_id) {
        return;
    }
    EntityCommands content = commands.entity(body);
    if (loot.coins > 0) {
        content.spawn_child(
            Node{.margin = Edges{.bottom = px(4)}},
            Text{"Looted " + rules::format_coins(loot.coins) + " to your purse.", 11, COINS_TEXT});
    }

    const std::size_t shown = std::min(loot.items.size(), MAX_LOOT_CELLS);
    for (std::size_t start = 0; start < shown; start += CELLS_PER_ROW) {
        EntityCommands row = content.spawn_child(Node{.margin = Edges{.bottom = px(3)}, .column_gap = px(3)});
        for (std::size_t i = start; i < shown && i < start + CELLS_PER_ROW; ++i) {
            EntityCommands cell = spawn_item_cell(row);
            cell.insert(CorpseSlot{i});
            fill_item_cell(cell, loot.items[i].name, loot.items[i].amount, {});
        }
    }

    if (loot.items.empty()) {
        content.spawn_child(Node{}, Text{"Empty.", 12, EMPTY_TEXT});
    } else {
        content.spawn_child(Node{}, Text{"click an item to take it", 11, HINT_TEXT});
    }
}

} // namespace velmora::client
