// The Corpse window's content: the coins moved to the purse, the loot in rows of five numbered by
// list position, and the hint; nothing before the server names a corpse.
#include "ui/hud/slots/slot_components.hpp"
#include "ui/hud/windows/window_bodies.hpp"
#include "ui/widgets/colours.hpp"
#include "window_body_tree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::client {
namespace {

using testing::stack;
using testing::WindowBodyTree;

// Checks the window by flattening it: build() runs build_corpse_window on a fresh widget tree and
// turns the body's children into strings and numbers that a test can compare whole. loot_of()
// makes the input, a corpse with a given number of stacks and coins, which a test may then alter.
// Row lengths go into the same list as the text lines, so one comparison covers both content and
// order. Spacing and colours are lost in the flattening, so the last test reads them from the tree
// itself.
struct CorpseView {
    std::vector<std::string> texts;     // the content's lines, "[n]" for a row of n slots
    std::vector<std::uint64_t> indices; // CorpseSlot of every slot, in order
    std::vector<std::string> cells;     // describe_cell of every slot
};

CorpseView build(const CorpseLootState& loot) {
    WindowBodyTree tree;
    tree.build([&](Commands& commands, Entity body) { build_corpse_window(commands, body, loot); });
    CorpseView view;
    for (Entity child : tree.content()) {
        // A child without a Text is taken for a row, so a new kind of child would appear in texts
        // as its own child count.
        if (tree.world.has<Text>(child)) {
            view.texts.push_back(tree.text(child));
            continue;
        }
        const auto slots = tree.children(child);
        view.texts.push_back("[" + std::to_string(slots.size()) + "]");
        for (Entity slot : slots) {
            const CorpseSlot* corpse_slot = tree.world.get<CorpseSlot>(slot);
            // 999 lies outside the positions these tests expect, so a slot that lacks its
            // CorpseSlot fails the index comparison instead of crashing the test.
            view.indices.push_back(corpse_slot != nullptr ? corpse_slot->index : 999);
            view.cells.push_back(tree.describe_cell(slot));
        }
    }
    return view;
}

CorpseLootState loot_of(std::size_t count, std::int64_t coins) {
    CorpseLootState loot;
    loot.corpse_id = 42;
    loot.coins = coins;
    for (std::size_t i = 0; i < count; ++i) {
        // Sizes rise with the position, which makes the cells tell their entries apart: entry 1
        // shows 2 and entry 11 shows 12, while entry 0 holds a single item and shows no number.
        loot.items.push_back(stack("Bread", static_cast<std::int32_t>(i + 1)));
    }
    return loot;
}

TEST(CorpseWindow, BeforeTheLootMessageShowsNothing) {
    // corpse_id keeps its default while items and coins are filled in, so only the unnamed corpse
    // can account for the empty window.
    CorpseLootState loot;
    loot.items = {stack("Bread", 2)};
    loot.coins = 150;
    const CorpseView view = build(loot);
    EXPECT_TRUE(view.texts.empty());
}

TEST(CorpseWindow, TwelveItemsMakeRowsOfFiveFiveAndTwo) {
    CorpseLootState loot = loot_of(12, 0);
    loot.items[3] = stack("NoSuchItem", 5);
    loot.items[4] = stack("Sword_08", 1);
    const CorpseView view = build(loot);
    EXPECT_EQ(view.texts, (std::vector<std::string>{"[5]", "[5]", "[2]", "click an item to take it"}));
    EXPECT_EQ(view.indices, (std::vector<std::uint64_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    ASSERT_EQ(view.cells.size(), 12u);
    EXPECT_EQ(view.cells[0], "icon=Bread tip=Bread|");
    EXPECT_EQ(view.cells[1], "icon=Bread 2@R12 tip=Bread|");
    EXPECT_EQ(view.cells[3], "") << "an unknown item leaves an empty slot that keeps its place";
    EXPECT_EQ(view.cells[4], "icon=sword_08 tip=Sword_08|");
    EXPECT_EQ(view.cells[11], "icon=Bread 12@R12 tip=Bread|");
}

TEST(CorpseWindow, CoinsLineAppearsOnlyForCoinsAboveZero) {
    struct Case {
        std::int64_t coins;
        std::size_t items;
        std::vector<std::string> texts;
    };
    // 100 copper make a silver and 100 silver a gold, so 10'203 reads 1g 2s 3c. The item count
    // alone picks the last line: "Empty." without items, even after coins, otherwise the hint.
    const std::vector<Case> cases{
        {150, 0, {"Looted 1s 50c to your purse.", "Empty."}},
        {10'203, 1, {"Looted 1g 2s 3c to your purse.", "[1]", "click an item to take it"}},
        {0, 0, {"Empty."}},
        {-40, 2, {"[2]", "click an item to take it"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        EXPECT_EQ(build(loot_of(c.items, c.coins)).texts, c.texts);
    }
}

TEST(CorpseWindow, AnOverlongLootListIsCutToTenRows) {
    // Ten rows of five show 50 of the 63 stacks, and the hint is the eleventh entry; entries 50 to
    // 62 get no slot.
    const CorpseView view = build(loot_of(63, 0));
    ASSERT_EQ(view.texts.size(), 11u);
    EXPECT_EQ(view.texts[9], "[5]");
    EXPECT_EQ(view.texts.back(), "click an item to take it");
    ASSERT_EQ(view.indices.size(), 50u);
    EXPECT_EQ(view.indices.back(), 49u);
}

TEST(CorpseWindow, RowsAndTextsHaveTheirSpacingAndShades) {
    WindowBodyTree tree;
    // One item and a few coins give one child of each sort, in the order coins line, row, hint.
    const CorpseLootState loot = loot_of(1, 5);
    tree.build([&](Commands& commands, Entity body) { build_corpse_window(commands, body, loot); });
    const auto content = tree.content();
    ASSERT_EQ(content.size(), 3u);
    EXPECT_EQ(tree.world.get<Node>(content[0])->margin.bottom, px(4));
    EXPECT_EQ(tree.world.get<Text>(content[0])->color, (Rgba{0.95f, 0.95f, 0.95f, 0.65f}));
    EXPECT_EQ(tree.world.get<Node>(content[1])->margin.bottom, px(3));
    EXPECT_EQ(tree.world.get<Node>(content[1])->column_gap, px(3));
    EXPECT_EQ(tree.world.get<Text>(content[2])->color, (Rgba{0.95f, 0.95f, 0.95f, 0.5f}));
    EXPECT_EQ(tree.world.get<Text>(content[2])->font_size, 11);
}

} // namespace
} // namespace velmora::client
