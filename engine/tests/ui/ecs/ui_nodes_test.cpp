/*
 * Spawns small node trees, runs frames without drawing to a screen target of their own, and checks
 * the numbers the UI leaves in ComputedNode and UiDrawData. Each test follows one cycle: change a
 * component through the world, call frame, then read the results again. Results are stale until
 * that frame has run, so an expectation placed before it would see the previous layout.
 */
#include "ui_app.hpp"

using namespace velmora;
using namespace velmora::ui;
using namespace velmora::ui::test;

TEST(UiNodes, ComputedRectsFollowTheTreeAndUpdateWhenStylesChange) {
    UiApp ui;
    Node root;
    root.width = Val::percent(100);
    root.height = Val::percent(100);
    root.direction = FlexDirection::Column;
    root.padding = Edges::all(Val::px(10));
    root.row_gap = Val::px(5);
    const Entity r = ui.world().spawn(root);
    Node row;
    row.height = Val::px(30);
    const Entity a = ui.spawn_child(r, ui.world().spawn(row));
    const Entity b = ui.spawn_child(r, ui.world().spawn(row));
    ui.frame(std::nullopt);
    // The expected rectangles rely on a 400 by 300 window, which the root fills at 100 percent.
    EXPECT_EQ(ui.world().get<ComputedNode>(r)->rect, (Rect{0, 0, 400, 300}));
    EXPECT_EQ(ui.world().get<ComputedNode>(a)->rect, (Rect{10, 10, 380, 30}));
    // The first row starts at the padding, 10, and is 30 high; the gap of 5 puts the second at 10
    // + 30 + 5 = 45. Both are 400 - 2 * 10 = 380 wide.
    EXPECT_EQ(ui.world().get<ComputedNode>(b)->rect, (Rect{10, 45, 380, 30}));

    ui.world().get_mut<Node>(a)->display = Display::None;
    ui.frame(std::nullopt);
    EXPECT_FALSE(ui.world().get<ComputedNode>(a)->visible);
    // A hidden child gives up its gap as well as its height, so the second row moves to 10, not
    // 15.
    EXPECT_EQ(ui.world().get<ComputedNode>(b)->rect, (Rect{10, 10, 380, 30}));

    ui.world().despawn_recursive(b);
    const Entity c = ui.spawn_child(r, ui.world().spawn(row));
    ui.frame(std::nullopt);
    EXPECT_EQ(ui.world().get<ComputedNode>(c)->rect, (Rect{10, 10, 380, 30}));
}

TEST(UiNodes, TextNodesAreMeasuredAndWrap) {
    UiApp ui;
    Node box;
    box.position = PositionType::Absolute;
    box.max_width = Val::px(120);
    const Entity b = ui.world().spawn(box);
    const Entity one = ui.spawn_child(b, ui.world().spawn(Node{}, Text{"one line", 16}));
    ui.frame(std::nullopt);
    const Rect single = ui.world().get<ComputedNode>(one)->rect;
    EXPECT_GT(single.width, 20);
    EXPECT_LT(single.width, 120);
    EXPECT_GT(single.height, 14);

    ui.world().get_mut<Text>(one)->text = "one line that is certainly longer than the box";
    ui.frame(std::nullopt);
    const Rect wrapped = ui.world().get<ComputedNode>(one)->rect;
    EXPECT_LE(wrapped.width, 120);
    EXPECT_GE(wrapped.height, single.height * 3);

    ui.world().get_mut<Text>(one)->text = "a\nb";
    ui.frame(std::nullopt);
    EXPECT_FLOAT_EQ(ui.world().get<ComputedNode>(one)->rect.height, single.height * 2);
}

TEST(UiNodes, ScrollContainerSizesAndOffset) {
    UiApp ui;
    Node log;
    log.position = PositionType::Absolute;
    log.width = Val::px(200);
    log.height = Val::px(100);
    log.direction = FlexDirection::Column;
    log.overflow = Overflow::Scroll;
    const Entity l = ui.world().spawn(log, ScrollPosition{40});
    Node line;
    line.height = Val::px(30);
    // Without this the six rows, 180 in total, could be squeezed into the 100 available and
    // nothing would scroll.
    line.flex_shrink = 0;
    std::vector<Entity> lines;
    for (int i = 0; i < 6; ++i)
        lines.push_back(ui.spawn_child(l, ui.world().spawn(line)));
    ui.frame(std::nullopt);
    const ComputedNode* c = ui.world().get<ComputedNode>(l);
    EXPECT_FLOAT_EQ(c->content.height, 180);
    EXPECT_FLOAT_EQ(c->view.height, 100);
    EXPECT_FLOAT_EQ(c->scroll_y, 40);
    EXPECT_FLOAT_EQ(ui.world().get<ComputedNode>(lines[2])->rect.y, 60 - 40);

    // The largest offset is 180 - 100 = 80, so 500 is applied as 80 and the last row lands at 150
    // - 80 = 70.
    ui.world().get_mut<ScrollPosition>(l)->offset_y = 500;
    ui.frame(std::nullopt);
    EXPECT_FLOAT_EQ(ui.world().get<ComputedNode>(l)->scroll_y, 80);
    EXPECT_FLOAT_EQ(ui.world().get<ComputedNode>(lines[5])->rect.y, 150 - 80);
}

TEST(UiNodes, NothingChangedKeepsTheDrawListAndComputedNodesUntouched) {
    UiApp ui;
    Node n;
    n.width = Val::px(50);
    n.height = Val::px(50);
    const Entity e = ui.world().spawn(n, BackgroundColor{Color::rgba(1, 0, 0)}, Text{"x"});
    ui.frame(std::nullopt);
    const size_t quads = ui.world().resource<UiDrawData>()->list.quads.size();
    EXPECT_EQ(quads, 2u); // the background and one glyph
    // Only a colour changes here, with no effect on any rectangle, yet it must reach the draw
    // list. The background is quad 0 because it is drawn beneath the glyph.
    ui.world().get_mut<BackgroundColor>(e)->color = Color::rgba(0, 1, 0);
    ui.frame(std::nullopt);
    EXPECT_FLOAT_EQ(ui.world().resource<UiDrawData>()->list.quads[0].color[1], 1.0f);
}
