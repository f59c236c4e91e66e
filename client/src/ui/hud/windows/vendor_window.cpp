/*
 * Builds the body of the vendor window: the tab row, then either a loading note or the selected
 * tab. The Buy tab wraps the sorted offers into rows, and the Sell tab holds a fixed grid of
 * buyback places inside a pane. Cells of both tabs are filled by fill_item_cell, and a null result
 * from it leaves the cell without a price label. Input is not handled here; components such as
 * VendorTabButton, VendorItemButton and BuybackSlot record what each node stands for.
 */
#include "rules/item_rules.hpp"
#include "rules/money.hpp"
#include "ui/hud/hud_palette.hpp"
#include "ui/hud/slots/slot_components.hpp"
#include "ui/hud/windows/item_cell.hpp"
#include "ui/hud/windows/vendor_prices.hpp"
#include "ui/hud/windows/window_bodies.hpp"

#include <array>
#include <utility>

namespace velmora::client {

namespace {

// Shared by both tabs: it wraps the offers and, times BUYBACK_ROWS, sets the number of buyback
// places.
constexpr std::size_t CELLS_PER_ROW = 5;
constexpr std::size_t BUYBACK_ROWS = 2;
// The stock list has no size of its own; past this many offers the window would run off a 1080-line
// screen, and a longer list from the server is cut so that one message cannot spawn unbounded nodes.
constexpr std::size_t MAX_STOCK_CELLS = 100;

constexpr Rgba SELECTED_TAB{0.2f, 0.6f, 0.7f, 1.0f};
constexpr Rgba LOADING_TEXT{0.95f, 0.95f, 0.95f, 0.6f};
constexpr Rgba NOTE_TEXT{0.95f, 0.95f, 0.95f, 0.7f};
constexpr Rgba EMPTY_PLACE_FILL{0.08f, 0.08f, 0.10f, 0.4f};
constexpr Rgba EMPTY_PLACE_BORDER{0.35f, 0.38f, 0.42f, 0.5f};

void spawn_tab_row(EntityCommands& content, VendorTab selected) {
    EntityCommands row = content.spawn_child(Node{.column_gap = px(4)});
    constexpr std::array<std::pair<VendorTab, const char*>, 2> tabs{
        {{VendorTab::Buy, "Buy"}, {VendorTab::Sell, "Sell"}}};
    for (const auto& [tab, label] : tabs) {
        EntityCommands button =
            row.spawn_child(Node{.padding = Edges::axes(px(12), px(4)), .border = Edges::all(px(1))},
                            BackgroundColor{tab == selected ? SELECTED_TAB : hud_palette::button},
                            BorderColor{hud_palette::border}, Interaction::None, VendorTabButton{tab});
        button.spawn_child(Node{}, Text{label, 13, hud_palette::text});
    }
}

// It has neither an Interaction nor a BuybackSlot; it only keeps the grid at its full size.
void spawn_empty_buyback_place(EntityCommands& row) {
    row.spawn_child(Node{.width = px(40), .height = px(40), .border = Edges::all(px(1))},
                    BackgroundColor{EMPTY_PLACE_FILL}, BorderColor{EMPTY_PLACE_BORDER});
}

void spawn_buyback_cell(EntityCommands& row, std::size_t index, const proto::BuybackEntry& entry) {
    EntityCommands cell = spawn_item_cell(row);
    // The cell stores its position in shop.buyback, not the item's name, so it matches the entry
    // only while that list keeps its order.
    cell.insert(BuybackSlot{index});
    std::string price = rules::format_coins(entry.cost_copper);
    if (fill_item_cell(cell, entry.item_name, entry.amount, "Buy back : " + price, CountCorner::BottomLeft) !=
        nullptr) {
        // The price is moved only here, after the tooltip text above has been composed from it.
        spawn_price_label(cell, std::move(price));
    }
}

void build_sell_tab(EntityCommands& content, const VendorShop& shop) {
    content.spawn_child(Node{}, Text{"Drag items here to sell \u2014 25% of buy price.", 11, NOTE_TEXT});
    // The pane itself carries the Interaction and SellPane, and the buyback rows are its children.
    EntityCommands pane =
        content.spawn_child(Node{.direction = FlexDirection::Column,
                                 .min_height = px(100),
                                 .padding = Edges::all(px(6)),
                                 .border = Edges::all(px(1)),
                                 .row_gap = px(3)},
                            BorderColor{hud_palette::border}, Interaction::None, SellPane{});
    // Ten places; buyback entries past the tenth are not shown.
    for (std::size_t k = 0; k < BUYBACK_ROWS; ++k) {
        EntityCommands row = pane.spawn_child(Node{.column_gap = px(3)});
        // `i` runs on across rows: 0 to 4, then 5 to 9. With 7 buyback entries the second row has
        // cells 5 and 6 and then three empty places.
        for (std::size_t i = k * CELLS_PER_ROW; i < (k + 1) * CELLS_PER_ROW; ++i) {
            if (i < shop.buyback.size()) {
                spawn_buyback_cell(row, i, shop.buyback[i]);
            } else {
                spawn_empty_buyback_place(row);
            }
        }
    }
}

void spawn_stock_cell(EntityCommands& row, const proto::StockEntry& entry) {
    EntityCommands cell = spawn_item_cell(row);
    // Stock cells are identified by item name, because sorting and filtering make a cell's
    // position differ from the entry's position in shop.stock.
    cell.insert(VendorItemButton{entry.item_name});
    if (fill_item_cell(cell, entry.item_name, 1, stock_cost_line(entry), CountCorner::None) != nullptr) {
        spawn_price_label(cell, stock_price_label(entry));
    }
}

void build_buy_tab(EntityCommands& content, const VendorShop& shop) {
    // The pointers lead into shop.stock and are used only during this call.
    const std::vector<const proto::StockEntry*> offers = sorted_offers(shop.stock, MAX_STOCK_CELLS);
    // 12 offers give rows of 5, 5 and 2; the last row is not padded, and no offers give no rows.
    for (std::size_t start = 0; start < offers.size(); start += CELLS_PER_ROW) {
        EntityCommands row = content.spawn_child(Node{.column_gap = px(3)});
        for (std::size_t i = start; i < offers.size() && i < start + CELLS_PER_ROW; ++i) {
            spawn_stock_cell(row, *offers[i]);
        }
    }
}

} // namespace

void build_vendor_window(Commands& commands, Entity body, const VendorShop& shop, std::string_view vendor_id,
                         const VendorUi& vendor_ui) {
    EntityCommands content = commands.entity(body);
    // The tabs come before the loading check, so they are present while the stock is still
    // awaited.
    spawn_tab_row(content, vendor_ui.tab);
    // The shop still holds another vendor's data until this vendor's stock arrives.
    if (shop.npc_id != vendor_id) {
        content.spawn_child(Node{}, Text{"Loading\u2026", 12, LOADING_TEXT});
        // Without this return the other vendor's goods would be listed in this window.
        return;
    }
    if (vendor_ui.tab == VendorTab::Sell) {
        build_sell_tab(content, shop);
    } else {
        build_buy_tab(content, shop);
    }
}

} // namespace velmora::client
