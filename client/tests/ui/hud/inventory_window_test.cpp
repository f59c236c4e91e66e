// The Inventory window's content: three rows of five cells numbered 0 to 14 and the coin line,
// built from the player's data whatever its size.
#include "ui/hud/hud_palette.hpp"
#include "ui/hud/slots/slot_components.hpp"
#include "ui/hud/windows/window_bodies.hpp"
#include "window_body_tree.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora::client {
namespace {

using testing::stack;
using testing::WindowBodyTree;

// Builds the Inventory window's body from a PlayerData and compares the resulting entity tree with
// what the player owns. Most tests go through build(), which flattens the tree into this struct so
// that whole windows can be compared as plain lists. The test of sizes and colours walks the tree
// itself, because the flattened form drops the nodes. The cases vary the slot list (absent, too
// long, too short) and the amount of money, while the shape of three rows and a coin line must
// stay the same.
struct InventoryView {
    std::vector<std::uint64_t> indices; // InvSlot of every cell, in tree order
    std::vector<std::string> cells;     // describe_cell of every cell
    std::vector<std::size_t> row_sizes; // cells per grid row
    std::vector<std::string> coin_line; // icon files and counts, in order
};

// Reads the content in tree order, taking the last child as the coin line and the ones before it
// as grid rows. Its expectations do not stop the test, so the code after them has to cope with a
// tree of the wrong shape.
InventoryView build(const PlayerData& player) {
    WindowBodyTree tree;
    tree.build([&](Commands& commands, Entity body) { build_inventory_window(commands, body, player); });
    InventoryView view;
    const auto content = tree.content();
    EXPECT_EQ(content.size(), 4u) << "three grid rows and the coin line";
    // Written as r + 1 < size because size() - 1 would wrap around to a huge number on an empty
    // list.
    for (std::size_t r = 0; r + 1 < content.size(); ++r) {
        const auto cells = tree.children(content[r]);
        view.row_sizes.push_back(cells.size());
        for (Entity cell : cells) {
            const InvSlot* slot = tree.world.get<InvSlot>(cell);
            EXPECT_NE(slot, nullptr);
            // A cell without InvSlot gets 999, a number no cell can have, which keeps the indices
            // in step with the cells and makes the comparison fail visibly.
            view.indices.push_back(slot != nullptr ? slot->index : 999);
            view.cells.push_back(tree.describe_cell(cell));
        }
    }
    if (!content.empty()) {
        for (Entity part : tree.children(content.back())) {
            const IconPath* icon = tree.world.get<IconPath>(part);
            // A part of the coin line is either a picture or a text. Icons are reduced to their
            // file name, so the line reads as name, count, name, count.
            view.coin_line.push_back(icon != nullptr ? WindowBodyTree::icon_file(icon->path)
                                                     : tree.text(part));
        }
    }
    return view;
}

std::vector<std::uint64_t> zero_to(std::uint64_t end) {
    std::vector<std::uint64_t> numbers;
    for (std::uint64_t i = 0; i < end; ++i) {
        numbers.push_back(i);
    }
    return numbers;
}

TEST(InventoryWindow, WithoutInventoryShowsFifteenEmptyNumberedCellsAndZeroCoins) {
    const InventoryView view = build(PlayerData{});
    EXPECT_EQ(view.row_sizes, (std::vector<std::size_t>{5, 5, 5}));
    EXPECT_EQ(view.indices, zero_to(15));
    EXPECT_EQ(view.cells, std::vector<std::string>(15, ""));
    EXPECT_EQ(view.coin_line,
              (std::vector<std::string>{"GoldCoin", "0", "SilverCoin", "0", "CopperCoin", "0"}));
}

TEST(InventoryWindow, CellsShowPictureCountAndTooltipOfKnownItemsAtTheirSlotNumbers) {
    PlayerData player;
    player.inventory = proto::Inventory{};
    auto& slots = player.inventory->slots;
    // Makes 20 slots without a stack, five more than the window has cells, so that slots 15 and 19
    // can be filled beyond its end.
    slots.resize(20);
    slots[0] = stack("Bread", 5);
    slots[2] = stack("Pickaxe_01", 1);
    slots[3] = stack("NoSuchItem", 3);
    slots[4] = stack("Stone_01", 2);
    slots[14] = stack("Log_01", 99);
    slots[15] = stack("Cheese", 4); // past the last cell
    slots[19] = stack("Bread", 7);
    player.coins = 1'234'567;

    const InventoryView view = build(player);
    EXPECT_EQ(view.indices, zero_to(15)) << "a longer list shows its first 15 slots";
    std::vector<std::string> expected(15, "");
    expected[0] = "icon=Bread 5@R12 tip=Bread|";
    expected[2] = "icon=pickaxe_01 tip=Pickaxe_01|"; // one item: no count label
    expected[4] = "icon=Stone_01 2@R12 tip=Stone_01|";
    expected[14] = "icon=Log_01 99@R12 tip=Log_01|";
    EXPECT_EQ(view.cells, expected) << "an unknown name leaves its cell empty";
    // 1,234,567 is split as 123 * 10,000 + 45 * 100 + 67: a gold coin is worth 100 silver and a
    // silver coin 100 copper.
    EXPECT_EQ(view.coin_line,
              (std::vector<std::string>{"GoldCoin", "123", "SilverCoin", "45", "CopperCoin", "67"}));
}

TEST(InventoryWindow, AShorterListGetsEmptyCellsForTheMissingNumbers) {
    PlayerData player;
    // Three slots with a gap in the middle: cell 1 is empty because its slot is, cells 3 to 14
    // because the list has ended.
    player.inventory = proto::Inventory{{stack("Cheese", 2), std::nullopt, stack("Bread", 1)}, 0};
    const InventoryView view = build(player);
    EXPECT_EQ(view.indices, zero_to(15));
    std::vector<std::string> expected(15, "");
    expected[0] = "icon=Cheese 2@R12 tip=Cheese|";
    expected[2] = "icon=Bread tip=Bread|";
    EXPECT_EQ(view.cells, expected);
}

TEST(InventoryWindow, CoinLineSplitsTheMoneyAndShowsNothingBelowZero) {
    struct Case {
        std::int64_t coins;
        std::vector<std::string> counts;
    };
    // 10,500 gives 1 gold, a remainder of 500 worth 5 silver, and no copper. 99 is one short of a
    // silver coin and stays copper. A negative amount shows three zeros instead of negative
    // counts.
    const std::vector<Case> cases{
        {1'234'567, {"123", "45", "67"}},
        {10'500, {"1", "5", "0"}},
        {99, {"0", "0", "99"}},
        {-250, {"0", "0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        PlayerData player;
        player.coins = c.coins;
        const InventoryView view = build(player);
        // Guards the indexing below; the counts sit at the odd places 1, 3 and 5, after their
        // icons.
        ASSERT_EQ(view.coin_line.size(), 6u);
        EXPECT_EQ((std::vector<std::string>{view.coin_line[1], view.coin_line[3], view.coin_line[5]}),
                  c.counts);
    }
}

TEST(InventoryWindow, CellsAndCoinLineHaveTheirSizesAndColours) {
    PlayerData player;
    // Three of the item, because a single one would have no count label and the cell just one
    // child.
    player.inventory = proto::Inventory{{stack("Bread", 3)}, 0};
    WindowBodyTree tree;
    tree.build([&](Commands& commands, Entity body) { build_inventory_window(commands, body, player); });
    const auto content = tree.content();
    ASSERT_EQ(content.size(), 4u);
    EXPECT_EQ(tree.world.get<Node>(content[0])->column_gap, px(3));

    const Entity cell = tree.children(content[0]).front();
    const Node& cell_node = *tree.world.get<Node>(cell);
    EXPECT_EQ(cell_node.width, px(40));
    EXPECT_EQ(cell_node.height, px(40));
    EXPECT_EQ(cell_node.border, Edges::all(px(1)));
    EXPECT_EQ(cell_node.align_items, Align::Center);
    EXPECT_EQ(cell_node.justify_content, Justify::Center);
    EXPECT_EQ(tree.world.get<BackgroundColor>(cell)->color, hud_palette::slot);
    EXPECT_EQ(tree.world.get<BorderColor>(cell)->color, hud_palette::border);
    EXPECT_EQ(*tree.world.get<Interaction>(cell), Interaction::None);

    const auto parts = tree.children(cell);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(tree.world.get<Node>(parts[0])->width, px(30));
    EXPECT_TRUE(tree.world.has<ImageNode>(parts[0]));
    const Node& count = *tree.world.get<Node>(parts[1]);
    // Absolute placement takes the label out of the cell's centred layout, so the picture stays in
    // the middle with the number over its lower right corner.
    EXPECT_EQ(count.position, PositionType::Absolute);
    EXPECT_EQ(count.right, px(2));
    EXPECT_EQ(count.bottom, px(0));
    EXPECT_EQ(tree.world.get<Text>(parts[1])->color, hud_palette::text);

    // The coin line follows the three grid rows, hence index 3.
    const Node& coin_row = *tree.world.get<Node>(content[3]);
    EXPECT_EQ(coin_row.margin.top, px(8));
    EXPECT_EQ(coin_row.column_gap, px(4));
    const auto coin_parts = tree.children(content[3]);
    ASSERT_EQ(coin_parts.size(), 6u);
    EXPECT_EQ(tree.world.get<Node>(coin_parts[0])->width, px(18));
    // The margin after a count sets one coin apart from the next by more than the row's gap of 4.
    // The last count has no coin after it and so no margin.
    EXPECT_EQ(tree.world.get<Node>(coin_parts[1])->margin.right, px(10));
    EXPECT_EQ(tree.world.get<Node>(coin_parts[3])->margin.right, px(10));
    EXPECT_EQ(tree.world.get<Node>(coin_parts[5])->margin.right, px(0));
}

} // namespace
} // namespace velmora::client
