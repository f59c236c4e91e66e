/*
 * Fills the bodies of the two chest windows with a note, a coin line, two rows of coin buttons, a
 * grid of item cells and a hint. Both builders run the same helpers: a ChestLook constant supplies
 * the texts and sizes that differ, and template arguments supply the component types that mark the
 * slots and the pane. The helpers only append children, so the body has to be empty before a
 * builder is called.
 */
#include "rules/money.hpp"
#include "ui/hud/hud_palette.hpp"
#include "ui/hud/slots/slot_components.hpp"
#include "ui/hud/windows/coin_counts.hpp"
#include "ui/hud/windows/item_cell.hpp"
#include "ui/hud/windows/window_bodies.hpp"

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace velmora::client {

namespace {

enum class ChestKind : std::uint8_t { Trade, House };

// What tells the two chest windows apart.
struct ChestLook {
    ChestKind kind;
    const char* note;
    // Right margins of the gold, silver and copper counts, in that order. The house chest has 12
    // after copper because the purse text follows on the same line; nothing follows it in the
    // trade chest.
    std::array<float, 3> count_margins;
    // Multiplied by CELLS_PER_ROW this gives the slots shown: 3 rows make 15 for the trade chest,
    // 2 rows make 10 for the house chest.
    std::size_t rows;
    const char* hint;
};

constexpr ChestLook TRADE_CHEST{ChestKind::Trade,
                                "Shared chest \u2014 everyone sees the same items.",
                                {8, 8, 0},
                                3,
                                "drag items here to put in - click a slot to take out"};
constexpr ChestLook HOUSE_CHEST{ChestKind::House,
                                "Only you can open this chest.",
                                {8, 8, 12},
                                2,
                                "drag items here to store - click a slot to take out"};

constexpr std::size_t CELLS_PER_ROW = 5;
constexpr Rgba NOTE_TEXT{0.95f, 0.95f, 0.95f, 0.65f};
constexpr Rgba LABEL_TEXT{0.95f, 0.95f, 0.95f, 0.8f};
constexpr Rgba PURSE_TEXT{0.95f, 0.95f, 0.95f, 0.6f};
constexpr Rgba HINT_TEXT{0.95f, 0.95f, 0.95f, 0.5f};

struct CoinButtonFace {
    const char* text;
    std::int64_t amount;
};
// Amounts are in copper, so 1s is 100 and 1g is 10000. All carries the largest 64-bit value
// instead of a balance, so the button stays valid when the coins change; adding to that value
// would overflow.
constexpr std::array<CoinButtonFace, 5> COIN_BUTTONS{{
    {"1c", 1},
    {"10c", 10},
    {"1s", 100},
    {"1g", 10000},
    {"All", std::numeric_limits<std::int64_t>::max()},
}};

// One coin button in `row`, carrying the coin-button component of the chest it serves.
void spawn_coin_button(EntityCommands& row, bool put, const char* text, std::int64_t amount,
                       ChestKind chest) {
    EntityCommands button = row.spawn_child(Node{.justify_content = Justify::Center,
                                                 .align_items = Align::Center,
                                                 .padding = Edges::axes(px(7), px(2)),
                                                 .border = Edges::all(px(1))},
                                            BorderRadius::all(4), BackgroundColor{hud_palette::button},
                                            BorderColor{hud_palette::border}, Interaction::None);
    // The two chests use separate component types with the same fields, so a query for one chest's
    // buttons cannot match the other's.
    if (chest == ChestKind::Trade) {
        button.insert(ChestCoinButton{amount, put});
    } else {
        button.insert(HouseChestCoinButton{amount, put});
    }
    button.spawn_child(Node{}, Text{text, 11, hud_palette::text});
}

void spawn_coin_button_row(EntityCommands& content, bool put, ChestKind chest) {
    EntityCommands row = content.spawn_child(
        Node{.align_items = Align::Center, .margin = Edges{.top = px(4)}, .column_gap = px(4)});
    // The fixed width makes the buttons of the Put and Take rows start at the same x, although the
    // two words differ in length.
    row.spawn_child(Node{.width = px(32)}, Text{put ? "Put:" : "Take:", 12, LABEL_TEXT});
    for (const CoinButtonFace& face : COIN_BUTTONS) {
        spawn_coin_button(row, put, face.text, face.amount, chest);
    }
}

// Returns the coin line, so that the house chest can add the player's purse to it.
EntityCommands spawn_chest_head(EntityCommands& content, const ChestLook& look, std::int64_t chest_coins) {
    content.spawn_child(Node{.margin = Edges{.bottom = px(4)}}, Text{look.note, 12, NOTE_TEXT});
    EntityCommands coins = content.spawn_child(Node{.align_items = Align::Center, .column_gap = px(4)});
    coins.spawn_child(Node{.margin = Edges{.right = px(4)}}, Text{"Pot:", 13, LABEL_TEXT});
    spawn_coin_counts(coins, rules::split_coins(chest_coins), 16, look.count_margins);
    return coins;
}

// SlotComponent is built from a slot index and goes on each cell. PaneComponent is
// default-constructed and goes on the node around all cells, which has its own Interaction so that
// the gaps between cells belong to the pane too.
template <class SlotComponent, class PaneComponent>
void spawn_chest_body(EntityCommands& content, const ChestLook& look, const proto::Inventory& items) {
    spawn_coin_button_row(content, true, look.kind);
    spawn_coin_button_row(content, false, look.kind);
    EntityCommands pane = content.spawn_child(
        Node{.direction = FlexDirection::Column, .margin = Edges{.top = px(8)}, .row_gap = px(3)},
        Interaction::None, PaneComponent{});
    // Slots past the last row are not shown.
    for (std::size_t r = 0; r < look.rows; ++r) {
        EntityCommands row = pane.spawn_child(Node{.column_gap = px(3)});
        // The index runs on across rows: with r = 1 the cells stand for slots 5 to 9.
        for (std::size_t i = r * CELLS_PER_ROW; i < (r + 1) * CELLS_PER_ROW; ++i) {
            EntityCommands cell = spawn_item_cell(row);
            cell.insert(SlotComponent{i});
            // A slot past the end of the list keeps its cell and slot component but gets no
            // picture. With 12 entries in a trade chest, cells 12 to 14 stay blank.
            if (i < items.slots.size()) {
                fill_item_cell(cell, items.slots[i]);
            }
        }
    }
    content.spawn_child(Node{.margin = Edges{.top = px(6)}}, Text{look.hint, 11, HINT_TEXT});
}

} // namespace

void build_trade_chest_window(Commands& commands, Entity body, const WorldState& world) {
    const auto& chest = world.snapshot.chest;
    // Without a chest in the snapshot the body stays empty, which makes ensure_windows try again
    // on its next run.
    if (!chest) {
        return;
    }
    EntityCommands content = commands.entity(body);
    spawn_chest_head(content, TRADE_CHEST, chest->coins);
    spawn_chest_body<ChestSlot, ChestPane>(content, TRADE_CHEST, chest->items);
}

void build_house_chest_window(Commands& commands, Entity body, const HouseChestState& chest,
                              const PlayerData& player) {
    // Items that are absent differ from an empty list: the first leaves the body empty, the second
    // still draws all ten blank cells.
    if (!chest.items) {
        return;
    }
    EntityCommands content = commands.entity(body);
    EntityCommands coins = spawn_chest_head(content, HOUSE_CHEST, chest.coins);
    // Added after the head is complete, so the purse comes behind the copper count on the coin
    // line.
    coins.spawn_child(Node{}, Text{"Purse: " + rules::format_coins(player.coins), 11, PURSE_TEXT});
    spawn_chest_body<HouseChestSlot, HouseChestPane>(content, HOUSE_CHEST, *chest.items);
}

} // namespace velmora::client
