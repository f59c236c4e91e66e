/*
 * Fills the inventory body with a grid of three rows of five cells and a coin line below it. The
 * grid is drawn even when the player has no inventory yet, so the window keeps its shape. Children
 * are only appended, so the body must be cleared before a rebuild.
 */
#include "ui/hud/slots/slot_components.hpp"
#include "ui/hud/windows/coin_counts.hpp"
#include "ui/hud/windows/item_cell.hpp"
#include "ui/hud/windows/window_bodies.hpp"

namespace velmora::client {

namespace {

constexpr std::size_t ROWS = 3;
constexpr std::size_t COLUMNS = 5;

} // namespace

void build_inventory_window(Commands& commands, Entity body, const PlayerData& player) {
    EntityCommands content = commands.entity(body);
    // Only slots 0 to 14 have a cell: a longer list from the server is cut, a shorter one padded.
    const auto* slots = player.inventory ? &player.inventory->slots : nullptr;
    for (std::size_t r = 0; r < ROWS; ++r) {
        EntityCommands row = content.spawn_child(Node{.column_gap = px(3)});
        for (std::size_t c = 0; c < COLUMNS; ++c) {
            // Slots are numbered row by row: r = 2 and c = 3 give slot 13.
            const std::size_t i = r * COLUMNS + c;
            EntityCommands cell = spawn_item_cell(row);
            cell.insert(InvSlot{i});
            if (slots != nullptr && i < slots->size()) {
                fill_item_cell(cell, (*slots)[i]);
            }
        }
    }

    EntityCommands coins = content.spawn_child(
        Node{.align_items = Align::Center, .margin = Edges{.top = px(8)}, .column_gap = px(4)});
    // Copper gets no right margin because it ends the line.
    spawn_coin_counts(coins, rules::split_coins(player.coins), 18, {10, 10, 0});
}

} // namespace velmora::client
