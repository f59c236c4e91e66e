// The Vendor window's content: the tab row, "Loading…" until this vendor's stock is there, the
// sorted stock with its price texts, and the sell pane with its ten buyback places.
#include "record_builders.hpp"
#include "ui/hud/hud_palette.hpp"
#include "ui/hud/slots/slot_components.hpp"
#include "ui/hud/windows/vendor_prices.hpp"
#include "ui/hud/windows/window_bodies.hpp"
#include "window_body_tree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::client {
namespace {

using testing::WindowBodyTree;

// tab_row compares a tab's fill with this exactly and marks a match with '*', so it has to stay
// equal, channel by channel, to the fill the window gives its selected tab.
constexpr Rgba SELECTED_TAB{0.2f, 0.6f, 0.7f, 1.0f};

// The defaults make a plain offer that is for sale at a coin price. Items in `cost_items` take the
// place of the coins in the price texts, even when `copper` is not zero.
proto::StockEntry offer(std::string name, std::int32_t copper, bool buyable = true,
                        std::vector<std::pair<std::string, std::int32_t>> cost_items = {}) {
    return proto::StockEntry{std::move(name), copper, buyable, std::move(cost_items)};
}

// `vendor` is the id of the window being opened and may differ from `shop.npc_id`; the loading
// test relies on that. The lambda can capture locals by reference because tree.build calls it and
// applies its commands before returning.
void build(WindowBodyTree& tree, const VendorShop& shop, std::string_view vendor, VendorTab tab) {
    VendorUi ui;
    ui.tab = tab;
    tree.build(
        [&](Commands& commands, Entity body) { build_vendor_window(commands, body, shop, vendor, ui); });
}

// The tab row's labels with a '*' after the selected one, e.g. "Buy*,Sell".
std::string tab_row(const WindowBodyTree& tree, Entity row) {
    std::string out;
    for (Entity button : tree.children(row)) {
        const VendorTabButton* tab = tree.world.get<VendorTabButton>(button);
        const BackgroundColor* fill = tree.world.get<BackgroundColor>(button);
        // Returning here keeps both pointers from being read when null, and the odd text then
        // shows up in the caller's failed comparison.
        if (tab == nullptr || fill == nullptr) {
            return "not a tab button";
        }
        // The expected label comes from the tab the button carries, so a button that reads "Buy"
        // but switches to the Sell tab gives "(wrong tab)" instead of passing on its text alone.
        const char* expected_label = tab->tab == VendorTab::Buy ? "Buy" : "Sell";
        out += (out.empty() ? "" : ",") + tree.label(button);
        if (tree.label(button) != expected_label) {
            out += "(wrong tab)";
        }
        // There are three outcomes: the selected fill adds '*', the palette's button fill adds
        // nothing, and any other colour is reported. An unselected tab with a stray fill therefore
        // fails too.
        if (fill->color == SELECTED_TAB) {
            out += "*";
        } else if (!(fill->color == hud_palette::button)) {
            out += "(wrong fill)";
        }
    }
    return out;
}

TEST(VendorWindow, ShowsTheTabsAndLoadingUntilThisVendorsStockArrives) {
    VendorShop shop;
    // The shop's data belongs to a vendor other than the "vendor_plate" opened below. Stock and
    // buyback are both filled, so showing another vendor's data would produce cells or a sell pane
    // on one of the two tabs.
    shop.npc_id = "vendor_cloth";
    shop.stock = {offer("Bread", 5)};
    shop.buyback = {{"Bread", 2, 3}};
    struct Case {
        VendorTab tab;
        std::string tabs;
    };
    for (const Case& c : {Case{VendorTab::Buy, "Buy*,Sell"}, Case{VendorTab::Sell, "Buy,Sell*"}}) {
        SCOPED_TRACE(c.tabs);
        WindowBodyTree tree;
        build(tree, shop, "vendor_plate", c.tab);
        const auto content = tree.content();
        ASSERT_EQ(content.size(), 2u);
        EXPECT_EQ(tab_row(tree, content[0]), c.tabs);
        EXPECT_EQ(tree.text(content[1]), "Loading\u2026");
        EXPECT_EQ(tree.with<VendorItemButton>().size(), 0u);
        EXPECT_EQ(tree.with<SellPane>().size(), 0u);
    }
}

TEST(VendorWindow, AnEmptyShopIdIsNotTheOpenVendor) {
    WindowBodyTree tree;
    // A shop that no vendor's data has filled must read as still loading. Treated as a loaded shop
    // with nothing for sale, it would show the tab row alone, one child instead of two.
    build(tree, VendorShop{}, "vendor_cloth", VendorTab::Buy);
    ASSERT_EQ(tree.content().size(), 2u);
    EXPECT_EQ(tree.text(tree.content()[1]), "Loading\u2026");
}

TEST(VendorWindow, BuyTabSortsTheBuyableOffersStablyIntoRowsOfFive) {
    VendorShop shop;
    shop.npc_id = "vendor_weapons";
    // The number beside each offer is its sort key, and offers with equal keys keep their shop
    // order. Key 2 thus gives Stone_01, Cheese, Log_01, House_Deed, although other offers stand
    // between them here. The unknown item has the highest key and comes last.
    shop.stock = {
        offer("Sword_08", 900),       // 10: main hand
        offer("Stone_01", 4),         // 2
        offer("Cloak_04", 300),       // 21: back
        offer("Bread", 2, false),     // not for sale
        offer("Cheese", 6),           // 2, after Stone_01
        offer("Mystery_Box", 50),     // 999: unknown
        offer("Bread", 3),            // 1
        offer("Shield_04", 400),      // 11: off hand
        offer("Log_01", 4),           // 2, after Cheese
        offer("Cloth_Head_04", 100),  // 12: head
        offer("Axe_01", 120),         // 10, after Sword_08
        offer("Cloth_Chest_04", 150), // 14: chest
        offer("House_Deed", 50000),   // 2, after Log_01
    };
    WindowBodyTree tree;
    build(tree, shop, "vendor_weapons", VendorTab::Buy);
    const auto content = tree.content();
    // Thirteen offers less the one not for sale leave twelve, which at five to a row fill two rows
    // and start a third.
    ASSERT_EQ(content.size(), 4u) << "the tab row and three stock rows";
    EXPECT_EQ(tab_row(tree, content[0]), "Buy*,Sell");

    std::vector<std::size_t> row_sizes;
    std::vector<std::string> names;
    // Row 0 is the tab row, so the stock starts at 1.
    for (std::size_t r = 1; r < content.size(); ++r) {
        const auto cells = tree.children(content[r]);
        row_sizes.push_back(cells.size());
        for (Entity cell : cells) {
            names.push_back(tree.world.get<VendorItemButton>(cell)->item_name);
        }
    }
    // The last row holds just its two remaining cells; stock rows are not padded with empty places
    // as the sell pane is.
    EXPECT_EQ(row_sizes, (std::vector<std::size_t>{5, 5, 2}));
    EXPECT_EQ(names, (std::vector<std::string>{"Bread", "Stone_01", "Cheese", "Log_01", "House_Deed",
                                               "Sword_08", "Axe_01", "Shield_04", "Cloth_Head_04",
                                               "Cloth_Chest_04", "Cloak_04", "Mystery_Box"}));
}

TEST(VendorWindow, StockCellsShowPictureAndPriceButNoCount) {
    VendorShop shop;
    shop.npc_id = "vendor_cloth";
    // The three offers are already in sort order, so the cells come back in the order written
    // here. The sword costs 0 copper plus items, and its price must name the items, not "0c".
    shop.stock = {offer("Bread", 250), offer("Sword_08", 0, true, {{"Log_01", 2}, {"Stone_01", 1}}),
                  offer("Mystery_Box", 70)};
    WindowBodyTree tree;
    build(tree, shop, "vendor_cloth", VendorTab::Buy);
    const auto cells = tree.with<VendorItemButton>();
    std::vector<std::string> described;
    for (Entity cell : cells) {
        described.push_back(tree.describe_cell(cell));
    }
    // 250 copper reads "2s 50c", at 100 copper to the silver. "@R10" is a label at the right edge
    // in font size 10; a count would add an "@L" part.
    EXPECT_EQ(described, (std::vector<std::string>{
                             "icon=Bread 2s 50c@R10 tip=Bread|Cost : 2s 50c",
                             "icon=sword_08 2L+1S@R10 tip=Sword_08|Cost : 2x Log + 1x Stone",
                             "", // unknown item: no picture, price or tooltip, but still a stock cell
                         }));
    // Stops the test before `cells[0]` is read from a list that is too short. The price is the
    // cell's last child, after the picture.
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(tree.world.get<Text>(tree.children(cells[0]).back())->color, (Rgba{0.95f, 0.95f, 0.95f, 0.8f}));
}

TEST(VendorWindow, BuyTabWithoutBuyableOffersShowsOnlyTheTabs) {
    VendorShop shop;
    shop.npc_id = "vendor_cloth";
    shop.stock = {offer("Bread", 2, false), offer("Cheese", 3, false)};
    WindowBodyTree tree;
    build(tree, shop, "vendor_cloth", VendorTab::Buy);
    // The id matches, so there is no loading text, and offers that are not for sale leave no empty
    // row behind.
    EXPECT_EQ(tree.content().size(), 1u);
}

TEST(VendorWindow, AnOverlongStockListIsCutToTwentyRows) {
    VendorShop shop;
    shop.npc_id = "vendor_cloth";
    // 130 offers would need 26 rows. The cut at 20 rows leaves 100 cells and, with the tab row, 21
    // children.
    for (int i = 0; i < 130; ++i) {
        shop.stock.push_back(offer(i < 3 ? "Bread" : "Stone_01", i));
    }
    WindowBodyTree tree;
    build(tree, shop, "vendor_cloth", VendorTab::Buy);
    EXPECT_EQ(tree.content().size(), 21u);
    EXPECT_EQ(tree.with<VendorItemButton>().size(), 100u);
}

TEST(VendorPrices, LabelsAndCostLines) {
    struct Case {
        proto::StockEntry entry;
        std::string label;
        std::string cost_line;
    };
    // 10,500 copper is one gold (10,000) and five silver (500). Parts that are zero are left out,
    // except that a price of nothing still shows "0c". In the fourth case the 250 copper appears
    // in neither text, because the item costs replace it.
    const std::vector<Case> cases{
        {offer("Bread", 250), "2s 50c", "Cost : 2s 50c"},
        {offer("Bread", 0), "0c", "Cost : 0c"},
        {offer("Bread", 10'500), "1g 5s", "Cost : 1g 5s"},
        {offer("Bread", 250, true, {{"Log_01", 2}, {"Stone_01", 1}}), "2L+1S", "Cost : 2x Log + 1x Stone"},
        // A name the table lacks is shown as it is; an empty one has "?" for its letter.
        {offer("Bread", 9, true, {{"Ruby", 3}, {"", 4}}), "3R+4?", "Cost : 3x Ruby + 4x "},
        // The letter is one whole character, not the first byte of a longer one.
        {offer("Bread", 9, true, {{"\xC3\x89meraude", 1}}), "1\xC3\x89", "Cost : 1x \xC3\x89meraude"},
        // A broken first byte shows as the replacement character.
        {offer("Bread", 9, true, {{"\xFFz", 1}}), "1\xEF\xBF\xBD", "Cost : 1x \xFFz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(stock_price_label(c.entry), c.label);
        EXPECT_EQ(stock_cost_line(c.entry), c.cost_line);
    }
}

TEST(VendorPrices, ACostListOfAnyLengthShowsItsFirstEightItemsWithTheirNamesCut) {
    // 10,000 cost items, as a hostile server may send them: Log_01, Stone_01 and an unknown name of
    // 64 KiB in turn.
    std::vector<std::pair<std::string, std::int32_t>> costs;
    // Amounts count up from 1, so each cost in the texts can be traced to its place in the list.
    // The overlong name falls on i = 2 and i = 5, which puts it third and sixth among the eight
    // shown.
    for (std::int32_t i = 0; i < 10'000; ++i) {
        costs.emplace_back(i % 3 == 0 ? "Log_01" : (i % 3 == 1 ? "Stone_01" : testing::overlong_name()),
                           i + 1);
    }
    const proto::StockEntry entry = offer("Bread", 9, true, std::move(costs));
    EXPECT_EQ(stock_price_label(entry), "1L+2S+3a+4L+5S+6a+7L+8S");
    // The cost line holds the shortened form of the long name, while the label needs only its
    // first letter, as in "3a" and "6a".
    const std::string name = testing::overlong_name_shown();
    EXPECT_EQ(stock_cost_line(entry), "Cost : 1x Log + 2x Stone + 3x " + name + " + 4x Log + 5x Stone + 6x " +
                                          name + " + 7x Log + 8x Stone");
}

TEST(VendorPrices, SortedOffersKeepShopOrderForEqualKeysAndStopAtTheLimit) {
    const std::vector<proto::StockEntry> stock{offer("Log_01", 1), offer("Bread", 2), offer("Stone_01", 3),
                                               offer("Bread", 4, false), offer("Cheese", 5)};
    std::vector<std::int32_t> order;
    for (const proto::StockEntry* entry : sorted_offers(stock, 3)) {
        // The copper price is different for each offer, so it tells which entry came out. Bread
        // (2) sorts first, Log_01 (1) and Stone_01 (3) follow in shop order, the Bread not for
        // sale is dropped, and Cheese (5) falls beyond the limit of three.
        order.push_back(entry->cost_copper);
    }
    EXPECT_EQ(order, (std::vector<std::int32_t>{2, 1, 3}));
}

// The sell pane's places: a buyback cell's description, or "-" for an empty place.
std::vector<std::string> sell_places(const WindowBodyTree& tree, Entity pane,
                                     std::vector<std::uint64_t>& indices) {
    std::vector<std::string> places;
    for (Entity row : tree.children(pane)) {
        for (Entity place : tree.children(row)) {
            if (const BuybackSlot* slot = tree.world.get<BuybackSlot>(place)) {
                // Indices are appended for filled places only, so the caller passes an empty
                // vector and reads back which buyback entries got a cell.
                indices.push_back(slot->index);
                // A filled place with an unknown item is described as "", which keeps it distinct
                // from the "-" of an empty place.
                places.push_back(tree.describe_cell(place));
            } else {
                EXPECT_FALSE(tree.world.has<Interaction>(place)) << "an empty place takes no clicks";
                places.push_back("-");
            }
        }
    }
    return places;
}

TEST(VendorWindow, SellTabShowsTheNoteAndTenBuybackPlaces) {
    VendorShop shop;
    shop.npc_id = "vendor_cloth";
    // Each entry is a name, an amount and a price. The price is shown as it stands, not multiplied
    // by the amount: three Log_01 at 10,500 read "1g 5s".
    shop.buyback = {{"Bread", 1, 1}, {"Log_01", 3, 10'500}, {"Mystery_Box", 2, 40}};
    WindowBodyTree tree;
    build(tree, shop, "vendor_cloth", VendorTab::Sell);
    const auto content = tree.content();
    ASSERT_EQ(content.size(), 3u);
    EXPECT_EQ(tab_row(tree, content[0]), "Buy,Sell*");
    EXPECT_EQ(tree.text(content[1]), "Drag items here to sell \u2014 25% of buy price.");
    ASSERT_TRUE(tree.world.has<SellPane>(content[2]));
    EXPECT_TRUE(tree.world.has<Interaction>(content[2]));
    EXPECT_EQ(tree.world.get<Node>(content[2])->min_height, px(100));
    // Two rows, which together hold the ten places listed below.
    EXPECT_EQ(tree.children(content[2]).size(), 2u);

    std::vector<std::uint64_t> indices;
    const auto places = sell_places(tree, content[2], indices);
    EXPECT_EQ(indices, (std::vector<std::uint64_t>{0, 1, 2}));
    // A count appears for the stack of three but not for the single Bread. The unknown item still
    // takes its place and index 2, and seven empty places make up the ten.
    EXPECT_EQ(places, (std::vector<std::string>{"icon=Bread 1c@R10 tip=Bread|Buy back : 1c",
                                                "icon=Log_01 3@L12 1g 5s@R10 tip=Log_01|Buy back : 1g 5s", "",
                                                "-", "-", "-", "-", "-", "-", "-"}));
}

TEST(VendorWindow, SellTabShowsTenFadedPlacesForNoBuybackAndOnlyTheFirstTenOfMore) {
    struct Case {
        std::size_t entries;
        std::vector<std::uint64_t> indices;
    };
    // No entries leave all ten places empty; of thirteen, the last three get no place, so the
    // indices stop at 9.
    const std::vector<Case> cases{
        {0, {}},
        {13, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        VendorShop shop;
        shop.npc_id = "vendor_cloth";
        for (std::size_t i = 0; i < c.entries; ++i) {
            shop.buyback.push_back({"Bread", static_cast<std::int32_t>(i + 1), 2});
        }
        WindowBodyTree tree;
        build(tree, shop, "vendor_cloth", VendorTab::Sell);
        ASSERT_EQ(tree.content().size(), 3u);
        std::vector<std::uint64_t> indices;
        const auto places = sell_places(tree, tree.content()[2], indices);
        EXPECT_EQ(places.size(), 10u);
        EXPECT_EQ(indices, c.indices);
        if (c.entries == 0) {
            // The first place of the first row is empty only when there are no entries, hence the
            // condition. The alphas of 0.4 and 0.5 are what makes it look faded.
            const Entity first = tree.children(tree.children(tree.content()[2])[0])[0];
            EXPECT_EQ(tree.world.get<BackgroundColor>(first)->color, (Rgba{0.08f, 0.08f, 0.10f, 0.4f}));
            EXPECT_EQ(tree.world.get<BorderColor>(first)->color, (Rgba{0.35f, 0.38f, 0.42f, 0.5f}));
        }
    }
}

} // namespace
} // namespace velmora::client
