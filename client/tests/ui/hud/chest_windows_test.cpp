// The Trade Chest and House Chest windows' contents: note, coin line, put and take coin buttons,
// the pane with its numbered cells, and the hint; nothing until the chest's items are known.
#include "ui/hud/hud_palette.hpp"
#include "ui/hud/slots/slot_components.hpp"
#include "ui/hud/windows/window_bodies.hpp"
#include "window_body_tree.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace velmora::client {
namespace {

using testing::stack;
using testing::WindowBodyTree;

// Builds the two chest windows from hand-made state and compares the resulting node trees with
// expected texts, amounts and slot indices. build fills the state for either chest and runs its
// window builder; coin_buttons and cell_indices then flatten a button row or a pane into lists
// that one comparison can check. Both windows have the same six parts in the same order, so the
// tests address them by position: note, coin line, put row, take row, pane, hint. ALL is the
// amount that the "All" buttons carry.
constexpr std::int64_t ALL = std::numeric_limits<std::int64_t>::max();

// Slot i holds i + 1 items, logs in even slots and stones in odd ones, so slot 9 is 10 stones and
// slot 14 is 15 logs. A count of 0 gives a list that is known but empty, for which the windows are
// still built.
proto::Inventory chest_items(std::size_t count) {
    proto::Inventory items;
    for (std::size_t i = 0; i < count; ++i) {
        // Distinct amounts tell the slots apart; amount 1 shows no count.
        items.slots.push_back(stack(i % 2 == 0 ? "Log_01" : "Stone_01", static_cast<std::int32_t>(i + 1)));
    }
    return items;
}

enum class Chest { Trade, House };

// The purse matters to the house chest only; the trade branch ignores it. The lambdas capture the
// branch's local state by reference, so they must run before tree.build returns.
void build(WindowBodyTree& tree, Chest chest, const proto::Inventory& items, std::int64_t chest_coins,
           std::int64_t purse) {
    if (chest == Chest::Trade) {
        WorldState world;
        world.snapshot.chest = proto::ChestSnapshot{{162.5f, 502.5f}, items, chest_coins};
        tree.build([&](Commands& commands, Entity body) { build_trade_chest_window(commands, body, world); });
    } else {
        HouseChestState house;
        house.items = items;
        house.coins = chest_coins;
        PlayerData player;
        player.coins = purse;
        tree.build([&](Commands& commands, Entity body) {
            build_house_chest_window(commands, body, house, player);
        });
    }
}

// Turns a row into strings such as "1s=100+": label, amount in copper, then + for put or - for
// take. A child without the given Button component is listed by its text alone, so the other
// chest's button type would fail the comparison.
template <class Button>
std::vector<std::string> coin_buttons(const WindowBodyTree& tree, Entity row) {
    std::vector<std::string> out;
    for (Entity child : tree.children(row)) {
        if (const Button* button = tree.world.get<Button>(child)) {
            EXPECT_TRUE(tree.world.has<Interaction>(child));
            out.push_back(tree.label(child) + "=" + std::to_string(button->amount) +
                          (button->put ? "+" : "-"));
        } else {
            out.push_back(tree.text(child));
        }
    }
    return out;
}

// Returns the slot indices row by row and appends each cell's description to cells, which is not
// cleared first. Both lists share one order, so cells[i] describes the cell whose index is at
// position i.
template <class Slot>
std::vector<std::uint64_t> cell_indices(const WindowBodyTree& tree, Entity pane,
                                        std::vector<std::string>& cells) {
    std::vector<std::uint64_t> indices;
    for (Entity row : tree.children(pane)) {
        // Rows must be full: 15 cells make three rows and 10 make two.
        EXPECT_EQ(tree.children(row).size(), 5u);
        for (Entity cell : tree.children(row)) {
            const Slot* slot = tree.world.get<Slot>(cell);
            // 999 lies outside both chests' ranges, so a cell without the Slot component fails the
            // comparison with zero_to instead of crashing on a null pointer.
            indices.push_back(slot != nullptr ? slot->index : 999);
            cells.push_back(tree.describe_cell(cell));
        }
    }
    return indices;
}

// The end itself is left out: zero_to(15) is 0 to 14.
std::vector<std::uint64_t> zero_to(std::uint64_t end) {
    std::vector<std::uint64_t> numbers;
    for (std::uint64_t i = 0; i < end; ++i) {
        numbers.push_back(i);
    }
    return numbers;
}

TEST(ChestWindows, NothingIsBuiltUntilTheChestsItemsAreKnown) {
    WindowBodyTree trade;
    WorldState world; // a snapshot without a chest
    trade.build([&](Commands& commands, Entity body) { build_trade_chest_window(commands, body, world); });
    EXPECT_TRUE(trade.content().empty());

    WindowBodyTree house;
    HouseChestState chest;
    // Coins alone do not make the window appear; it waits for the items.
    chest.coins = 500;
    house.build(
        [&](Commands& commands, Entity body) { build_house_chest_window(commands, body, chest, {}); });
    EXPECT_TRUE(house.content().empty());
}

TEST(ChestWindows, TradeChestShowsPotButtonsFifteenCellsAndHint) {
    WindowBodyTree tree;
    build(tree, Chest::Trade, chest_items(20), 1'230'400, 0);
    const auto content = tree.content();
    ASSERT_EQ(content.size(), 6u);
    EXPECT_EQ(tree.text(content[0]), "Shared chest \u2014 everyone sees the same items.");
    // 1'230'400 copper is 123 gold (10000 each) and 4 silver (100 each) with no copper left. The
    // zero is still shown, and the empty strings are the coin icons before the counts.
    EXPECT_EQ(tree.child_texts(content[1]), (std::vector<std::string>{"Pot:", "", "123", "", "4", "", "0"}));
    // "All" carries the largest 64-bit amount and not the pot's coins, so the button does not
    // depend on the balance at the time it was built.
    EXPECT_EQ(coin_buttons<ChestCoinButton>(tree, content[2]),
              (std::vector<std::string>{"Put:", "1c=1+", "10c=10+", "1s=100+", "1g=10000+",
                                        "All=" + std::to_string(ALL) + "+"}));
    EXPECT_EQ(coin_buttons<ChestCoinButton>(tree, content[3]),
              (std::vector<std::string>{"Take:", "1c=1-", "10c=10-", "1s=100-", "1g=10000-",
                                        "All=" + std::to_string(ALL) + "-"}));
    EXPECT_TRUE(tree.with<HouseChestCoinButton>().empty());

    ASSERT_TRUE(tree.world.has<ChestPane>(content[4]));
    EXPECT_TRUE(tree.world.has<Interaction>(content[4]));
    std::vector<std::string> cells;
    EXPECT_EQ(cell_indices<ChestSlot>(tree, content[4], cells), zero_to(15)) << "a list of 20 shows 0 to 14";
    EXPECT_EQ(cells[0], "icon=Log_01 tip=Log_01|");
    EXPECT_EQ(cells[1], "icon=Stone_01 2@R12 tip=Stone_01|");
    EXPECT_EQ(cells[14], "icon=Log_01 15@R12 tip=Log_01|");
    EXPECT_EQ(tree.text(content[5]), "drag items here to put in - click a slot to take out");
}

TEST(ChestWindows, HouseChestShowsPurseTenCellsAndItsOwnComponents) {
    WindowBodyTree tree;
    build(tree, Chest::House, chest_items(15), 250, 10'500);
    const auto content = tree.content();
    ASSERT_EQ(content.size(), 6u);
    EXPECT_EQ(tree.text(content[0]), "Only you can open this chest.");
    // The pot of 250 shows all three counts, even the zero gold, while the purse of 10'500 is one
    // text that leaves out its zero copper.
    EXPECT_EQ(tree.child_texts(content[1]),
              (std::vector<std::string>{"Pot:", "", "0", "", "2", "", "50", "Purse: 1g 5s"}));
    EXPECT_EQ(coin_buttons<HouseChestCoinButton>(tree, content[2]),
              (std::vector<std::string>{"Put:", "1c=1+", "10c=10+", "1s=100+", "1g=10000+",
                                        "All=" + std::to_string(ALL) + "+"}));
    EXPECT_EQ(coin_buttons<HouseChestCoinButton>(tree, content[3]).back(),
              "All=" + std::to_string(ALL) + "-");
    EXPECT_TRUE(tree.with<ChestCoinButton>().empty());

    ASSERT_TRUE(tree.world.has<HouseChestPane>(content[4]));
    std::vector<std::string> cells;
    EXPECT_EQ(cell_indices<HouseChestSlot>(tree, content[4], cells), zero_to(10))
        << "a list of 15 shows 0 to 9";
    EXPECT_EQ(cells[9], "icon=Stone_01 10@R12 tip=Stone_01|");
    EXPECT_TRUE(tree.with<ChestSlot>().empty());
    EXPECT_EQ(tree.text(content[5]), "drag items here to store - click a slot to take out");
}

// Child 0 is the "Pot:" label, then icons at 1, 3 and 5 alternate with counts at 2, 4 and 6. In
// the house chest the purse text follows the copper count, and the 12 px keep the two apart; in
// the trade chest nothing follows.
TEST(ChestWindows, CoinCountMarginsDifferOnlyAfterTheCopperCount) {
    struct Case {
        Chest chest;
        float after_copper;
    };
    for (const Case& c : {Case{Chest::Trade, 0}, Case{Chest::House, 12}}) {
        SCOPED_TRACE(c.after_copper);
        WindowBodyTree tree;
        build(tree, c.chest, chest_items(0), 0, 0);
        ASSERT_GE(tree.content().size(), 2u);
        const auto line = tree.children(tree.content()[1]);
        ASSERT_GE(line.size(), 7u);
        EXPECT_EQ(tree.world.get<Node>(line[0])->margin.right, px(4)) << "the pot label";
        EXPECT_EQ(tree.world.get<Node>(line[1])->width, px(16)) << "the gold icon";
        EXPECT_EQ(tree.world.get<Node>(line[2])->margin.right, px(8));
        EXPECT_EQ(tree.world.get<Node>(line[4])->margin.right, px(8));
        EXPECT_EQ(tree.world.get<Node>(line[6])->margin.right, px(c.after_copper));
    }
}

TEST(ChestWindows, EmptySlotsAndUnknownItemsLeaveEmptyCellsThatKeepTheirIndex) {
    proto::Inventory items;
    // An empty slot, a name the client does not know, and a known item behind them. Bread must
    // show up in cell 2: dropping the first two entries would shift it, and its cell would then
    // stand for the wrong slot.
    items.slots = {std::nullopt, stack("NoSuchItem", 4), stack("Bread", 2)};
    for (Chest chest : {Chest::Trade, Chest::House}) {
        SCOPED_TRACE(chest == Chest::Trade ? "trade" : "house");
        WindowBodyTree tree;
        build(tree, chest, items, 0, 0);
        ASSERT_EQ(tree.content().size(), 6u);
        std::vector<std::string> cells;
        // The slot type is a template argument, so the chest known only at run time has to select
        // between two instantiations.
        const auto indices = chest == Chest::Trade
                                 ? cell_indices<ChestSlot>(tree, tree.content()[4], cells)
                                 : cell_indices<HouseChestSlot>(tree, tree.content()[4], cells);
        ASSERT_GE(indices.size(), 3u);
        EXPECT_EQ(indices[1], 1u);
        EXPECT_EQ(cells[0], "");
        EXPECT_EQ(cells[1], "");
        EXPECT_EQ(cells[2], "icon=Bread 2@R12 tip=Bread|");
        // The last cell lies past the end of the three-entry list and is empty too.
        EXPECT_EQ(cells.back(), "");
    }
}

TEST(ChestWindows, CoinButtonsLookLikeSmallRoundedButtons) {
    WindowBodyTree tree;
    build(tree, Chest::Trade, chest_items(1), 0, 0);
    const auto buttons = tree.with<ChestCoinButton>();
    // Five amounts, once in the put row and once in the take row.
    ASSERT_EQ(buttons.size(), 10u);
    const Node& node = *tree.world.get<Node>(buttons[0]);
    EXPECT_EQ(node.padding, Edges::axes(px(7), px(2)));
    EXPECT_EQ(node.border, Edges::all(px(1)));
    EXPECT_EQ(tree.world.get<BorderRadius>(buttons[0])->top_left, 4);
    EXPECT_EQ(tree.world.get<BackgroundColor>(buttons[0])->color, hud_palette::button);
    EXPECT_EQ(tree.world.get<Text>(tree.children(buttons[0])[0])->font_size, 11);
}

} // namespace
} // namespace velmora::client
