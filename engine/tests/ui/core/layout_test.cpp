/*
 * Checks flex layout by building small style trees, laying them out and comparing the boxes with
 * values worked out by hand. TreeBuilder's add returns a node index that also indexes the
 * resulting boxes, so a test keeps that index and reads the box after run. A tree can be edited
 * through node() and run again, because run builds it afresh and fills a new vector. Rectangles
 * are in window coordinates, not relative to the parent. Text sizes come from a FakeText that is
 * passed in only where a test needs it.
 */
#include "tree_builder.hpp"
#include "velmora/ui/layout.hpp"

#include <gtest/gtest.h>

using namespace velmora::ui;
using namespace velmora::ui::test;

namespace {

// The window is fixed at 800 x 600, which is what percentages and insets of root nodes resolve
// against. The scale multiplies pixel lengths. A null measure is enough for trees whose sizes come
// from styles and children alone.
std::vector<LayoutBox> run(const TreeBuilder& b, float scale = 1, ContentMeasure* m = nullptr) {
    std::vector<LayoutBox> out;
    compute_layout(b.build(), m, {{800, 600}, scale}, out);
    return out;
}

// The checks are non-fatal, so one failure still reports the other sides of the rectangle.
void expect_rect(const LayoutBox& box, Rect want) {
    EXPECT_FLOAT_EQ(box.rect.x, want.x);
    EXPECT_FLOAT_EQ(box.rect.y, want.y);
    EXPECT_FLOAT_EQ(box.rect.width, want.width);
    EXPECT_FLOAT_EQ(box.rect.height, want.height);
}

} // namespace

TEST(Layout, RowPlacesChildrenWithPaddingBorderAndGap) {
    TreeBuilder b;
    Style root = sized(400, 100);
    // Every side differs, so a side read in place of another shows.
    root.padding = {Val::px(10), Val::px(14), Val::px(6), Val::px(3)};
    root.border = {Val::px(2), Val::px(1), Val::px(5), Val::px(4)};
    root.column_gap = Val::px(5);
    root.align_items = Align::Start;
    const auto r = b.add(root);
    const auto a = b.add(sized(50, 20), r);
    const auto c = b.add(sized(60, 30), r);
    const auto out = run(b);
    expect_rect(out[r], {0, 0, 400, 100});
    // Content starts after border and padding: x = 2 + 10 = 12 and y = 5 + 6 = 11. The second
    // child follows the first and the gap: 12 + 50 + 5 = 67.
    expect_rect(out[a], {12, 11, 50, 20});
    expect_rect(out[c], {67, 11, 60, 30});
    // The box arrays run left, top, right, bottom, while the style initialisers above run left,
    // right, top, bottom, so the two middle values change places.
    const float padding[4] = {10, 6, 14, 3}; // left, top, right, bottom
    const float border[4] = {2, 5, 1, 4};
    for (int side = 0; side < 4; ++side) {
        EXPECT_FLOAT_EQ(out[r].padding[side], padding[side]) << "side " << side;
        EXPECT_FLOAT_EQ(out[r].border[side], border[side]) << "side " << side;
    }
    // The view is the box without its borders; padding still counts as part of it.
    EXPECT_FLOAT_EQ(out[r].view.width, 400 - 2 - 1);
    EXPECT_FLOAT_EQ(out[r].view.height, 100 - 5 - 4);
}

TEST(Layout, ColumnStartsBelowTheTopPaddingNotTheLeftOne) {
    // A text field's padding is horizontal only: its text must sit at the top, not 12 px down.
    TreeBuilder b;
    Style field = sized(200, 40);
    field.direction = FlexDirection::Column;
    field.align_items = Align::Start;
    // The horizontal value comes first, so 12 may show up in x but not in y.
    field.padding = Edges::axes(Val::px(12), Val::px(0));
    const auto r = b.add(field);
    const auto text = b.add(sized(80, 18), r);
    const auto out = run(b);
    expect_rect(out[text], {12, 0, 80, 18});
}

// Percentages resolve against the parent: half of 600 is 300 high, and a quarter of 800 is 200
// wide. The first child has no width and is stretched across the column; the second has one and
// keeps it. Together they take 340 of 600, so nothing shrinks.
TEST(Layout, ColumnWithPercentSizesAndStretch) {
    TreeBuilder b;
    Style root;
    root.width = Val::percent(100);
    root.height = Val::percent(100);
    root.direction = FlexDirection::Column;
    const auto r = b.add(root);
    Style half;
    half.height = Val::percent(50);
    const auto a = b.add(half, r);
    Style quarter;
    quarter.width = Val::percent(25);
    quarter.height = Val::px(40);
    const auto c = b.add(quarter, r);
    const auto out = run(b);
    expect_rect(out[r], {0, 0, 800, 600});
    expect_rect(out[a], {0, 0, 800, 300}); // stretched across
    expect_rect(out[c], {0, 300, 200, 40});
}

// The fixed child leaves 300 - 60 = 240. The automatic widths have no content and start at 0, so
// the factors 1 and 2 split that into 80 and 160, and the last child starts at 60 + 80 = 140.
TEST(Layout, FlexGrowSharesFreeSpaceAndMaxCapsIt) {
    TreeBuilder b;
    const auto r = b.add(sized(300, 50));
    Style g1 = sized(0, 10);
    g1.width = Val::auto_();
    g1.flex_grow = 1;
    Style g2 = g1;
    g2.flex_grow = 2;
    const auto fixed = b.add(sized(60, 10), r);
    const auto a = b.add(g1, r);
    const auto c = b.add(g2, r);
    auto out = run(b);
    EXPECT_FLOAT_EQ(out[fixed].rect.width, 60);
    EXPECT_FLOAT_EQ(out[a].rect.width, 80);
    EXPECT_FLOAT_EQ(out[c].rect.width, 160);
    EXPECT_FLOAT_EQ(out[c].rect.x, 140);

    // The share of 160 is now above the maximum, so the cap has to win over growing.
    b.node(c).style.max_width = Val::px(100);
    out = run(b);
    EXPECT_FLOAT_EQ(out[c].rect.width, 100);
}

// Free space shared along the main axis: grow factors share what the gaps and margins leave, and
// shrinking takes from each item in proportion to its factor times its basis.
TEST(Layout, FlexSharesFreeSpaceAlongTheMainAxis) {
    struct Item {
        float basis; // below 0: sized by its (empty) content
        float grow, shrink;
        float margin_start, margin_end;
    };
    struct Case {
        const char* name;
        FlexDirection direction;
        float gap;
        std::vector<Item> items;
        std::vector<float> want_size, want_pos;
    };
    // For the unequal factors, bases of 80, margins of 10 and gaps of 30 leave 180, split 1 to 3
    // into 45 and 135; the sizes are 30 + 45 = 75, 135 and 50. The second item starts at 4 + 75 +
    // 6 + 15 = 100. For shrinking, bases of 100 and 300 overflow by 100 and give up 25 and 75. A
    // gap of 20 raises the overflow to 120, so they give up 30 and 90. Factors 1 and 3 on equal
    // bases also split 100 into 25 and 75.
    const Case cases[] = {
        {"growing items share what the gap leaves",
         FlexDirection::Row,
         10,
         {{-1, 1, 1, 0, 0}, {-1, 1, 1, 0, 0}},
         {145, 145},
         {0, 155}},
        {"growing in a column shares what the gap leaves",
         FlexDirection::Column,
         10,
         {{-1, 1, 1, 0, 0}, {-1, 1, 1, 0, 0}},
         {145, 145},
         {0, 155}},
        {"unequal grow factors with gaps and margins",
         FlexDirection::Row,
         15,
         {{30, 1, 1, 4, 6}, {-1, 3, 1, 0, 0}, {50, 0, 1, 0, 0}},
         {75, 135, 50},
         {4, 100, 250}},
        {"shrinking is weighted by basis",
         FlexDirection::Row,
         0,
         {{100, 0, 1, 0, 0}, {300, 0, 1, 0, 0}},
         {75, 225},
         {0, 75}},
        {"weighted shrinking takes the gap into account",
         FlexDirection::Row,
         20,
         {{100, 0, 1, 0, 0}, {300, 0, 1, 0, 0}},
         {70, 210},
         {0, 90}},
        {"weighted shrinking in a column",
         FlexDirection::Column,
         0,
         {{300, 0, 1, 0, 0}, {100, 0, 1, 0, 0}},
         {225, 75},
         {0, 225}},
        {"shrink factors and bases multiply",
         FlexDirection::Row,
         0,
         {{200, 0, 1, 0, 0}, {200, 0, 3, 0, 0}},
         {175, 125},
         {0, 175}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool row = c.direction == FlexDirection::Row;
        TreeBuilder b;
        Style box = row ? sized(300, 40) : sized(40, 300);
        box.direction = c.direction;
        // A row spaces its items by column_gap and a column by row_gap; setting both lets one
        // table serve either direction.
        box.column_gap = box.row_gap = Val::px(c.gap);
        const auto r = b.add(box);
        std::vector<uint32_t> kids;
        for (const Item& it : c.items) {
            Style s;
            // The basis is given as the item's main-axis size: width in a row, height in a column.
            const Val basis = it.basis < 0 ? Val::auto_() : Val::px(it.basis);
            (row ? s.width : s.height) = basis;
            (row ? s.height : s.width) = Val::px(10);
            s.flex_grow = it.grow;
            s.flex_shrink = it.shrink;
            (row ? s.margin.left : s.margin.top) = Val::px(it.margin_start);
            (row ? s.margin.right : s.margin.bottom) = Val::px(it.margin_end);
            kids.push_back(b.add(s, r));
        }
        const auto out = run(b);
        for (size_t i = 0; i < kids.size(); ++i) {
            const Rect& rect = out[kids[i]].rect;
            EXPECT_FLOAT_EQ(row ? rect.width : rect.height, c.want_size[i]) << "item " << i;
            EXPECT_FLOAT_EQ(row ? rect.x : rect.y, c.want_pos[i]) << "item " << i;
        }
    }
}

// The two items overflow by 100, and an even split would make both 100 wide. The second may not go
// below 140, so it stops there and the first has to absorb the rest: 200 - 140 = 60.
TEST(Layout, ShrinkKeepsMinimumAndContent) {
    TreeBuilder b;
    const auto r = b.add(sized(200, 50));
    const auto a = b.add(sized(150, 10), r);
    Style floor = sized(150, 10);
    floor.min_width = Val::px(140);
    const auto c = b.add(floor, r);
    const auto out = run(b);
    EXPECT_FLOAT_EQ(out[c].rect.width, 140);
    EXPECT_FLOAT_EQ(out[a].rect.width, 60);
}

// Seven items make lines of three, three and one. A line starts 30 + 4 = 34 below the one before,
// hence 0, 34 and 68. The lines stay packed at the top although the box is 400 high.
TEST(Layout, WrapStartsNewLinesWithGaps) {
    TreeBuilder b;
    Style root = sized(350, 400);
    root.wrap = FlexWrap::Wrap;
    root.column_gap = Val::px(10);
    root.row_gap = Val::px(4);
    root.align_items = Align::Start;
    const auto r = b.add(root);
    std::vector<uint32_t> kids;
    for (int i = 0; i < 7; ++i)
        kids.push_back(b.add(sized(100, 30), r));
    const auto out = run(b);
    // 3 x 100 + 2 x 10 = 320 fits; a fourth does not.
    const float want[7][2] = {{0, 0}, {110, 0}, {220, 0}, {0, 34}, {110, 34}, {220, 34}, {0, 68}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(out[kids[i]].rect.x, want[i][0]) << i;
        EXPECT_FLOAT_EQ(out[kids[i]].rect.y, want[i][1]) << i;
    }
}

TEST(Layout, JustifyAndAlignTable) {
    struct Case {
        Justify justify;
        Align align;
        float x0, x1, y0;
    };
    // Two 50x20 children in a 300x100 row.
    const Case cases[] = {
        {Justify::Start, Align::Start, 0, 50, 0},
        {Justify::Center, Align::Center, 100, 150, 40},
        {Justify::End, Align::End, 200, 250, 80},
        {Justify::SpaceBetween, Align::Start, 0, 250, 0},
    };
    // The children leave 300 - 100 = 200 free along the row. Centring puts half of that in front,
    // End puts it all in front, and SpaceBetween puts it between the two, so the second starts at
    // 50 + 200 = 250. Across, the free height is 100 - 20 = 80, which gives 40 centred and 80 at
    // the end.
    for (const Case& k : cases) {
        TreeBuilder b;
        Style root = sized(300, 100);
        root.justify_content = k.justify;
        root.align_items = k.align;
        const auto r = b.add(root);
        const auto a = b.add(sized(50, 20), r);
        const auto c = b.add(sized(50, 20), r);
        const auto out = run(b);
        EXPECT_FLOAT_EQ(out[a].rect.x, k.x0) << int(k.justify);
        EXPECT_FLOAT_EQ(out[c].rect.x, k.x1) << int(k.justify);
        EXPECT_FLOAT_EQ(out[a].rect.y, k.y0) << int(k.align);
    }
}

// The 4 px border leaves a padding box of 392 x 292 with its corner at 4, 4. The expected values
// below start from that corner and that size, for insets and percentages alike.
TEST(Layout, AbsoluteInsetsFromEveryEdge) {
    TreeBuilder b;
    Style root = sized(400, 300);
    root.border = Edges::all(Val::px(4));
    root.padding = Edges::all(Val::px(20)); // insets start at the padding box, not the content box
    const auto r = b.add(root);
    // Arguments are left, right, top, bottom, width, height; an automatic inset leaves that side
    // unconstrained.
    auto abs = [](Val l, Val rt, Val t, Val bt, Val w, Val h) {
        Style s;
        s.position = PositionType::Absolute;
        s.left = l, s.right = rt, s.top = t, s.bottom = bt, s.width = w, s.height = h;
        return s;
    };
    const Val A = Val::auto_();
    const auto tl = b.add(abs(Val::px(12), A, Val::px(12), A, Val::px(50), Val::px(40)), r);
    const auto br = b.add(abs(A, Val::px(1), A, Val::px(4), Val::px(5), Val::px(20)), r);
    const auto span = b.add(abs(Val::px(0), Val::px(0), A, Val::px(6), A, Val::px(10)), r);
    const auto pct = b.add(abs(Val::percent(50), A, Val::percent(10), A, Val::percent(25), Val::px(10)), r);
    const auto fill = b.add(abs(Val::px(0), A, Val::px(0), A, Val::percent(100), Val::percent(100)), r);
    // Margins of unequal sides: each inset adds its own side's margin.
    auto margined = [](Style s) {
        s.margin = {Val::px(3), Val::px(11), Val::px(2), Val::px(13)};
        return s;
    };
    const auto br_m = b.add(margined(abs(A, Val::px(7), A, Val::px(9), Val::px(30), Val::px(12))), r);
    const auto tl_m = b.add(margined(abs(Val::px(6), A, Val::px(5), A, Val::px(30), Val::px(12))), r);
    const auto span_m = b.add(margined(abs(Val::px(6), Val::px(8), Val::px(5), Val::px(9), A, A)), r);
    // An in-flow sibling is not pushed by absolute nodes.
    const auto flow = b.add(sized(10, 10), r);
    const auto out = run(b);
    // Right and bottom insets count back from the far edge, less that side's margin and the node's
    // own size: x = 396 - 7 - 11 - 30 = 348.
    expect_rect(out[br_m], {4 + 392 - 7 - 11 - 30, 4 + 292 - 9 - 13 - 12, 30, 12});
    expect_rect(out[tl_m], {4 + 6 + 3, 4 + 5 + 2, 30, 12});
    // With both opposite insets set and no size, the node fills what insets and margins leave: 364
    // x 263.
    expect_rect(out[span_m], {4 + 6 + 3, 4 + 5 + 2, 392 - 6 - 8 - 3 - 11, 292 - 5 - 9 - 2 - 13});
    expect_rect(out[tl], {16, 16, 50, 40});
    expect_rect(out[br], {4 + 392 - 1 - 5, 4 + 292 - 4 - 20, 5, 20});
    // Only the width is automatic here, so left and right stretch it while the height stays 10.
    expect_rect(out[span], {4, 4 + 292 - 6 - 10, 392, 10});
    // Percentages use the matching axis of the padding box: 50% of 392 is 196, 10% of 292 is 29.2
    // and 25% of 392 is 98.
    expect_rect(out[pct], {4 + 196, 4 + 29.2f, 98, 10});
    expect_rect(out[fill], {4, 4, 392, 292});
    // An in-flow child starts at the content box instead, after the padding as well: 4 + 20 = 24.
    expect_rect(out[flow], {24, 24, 10, 10});
}

// An absolute root takes its insets from the window: x = 800 - 10 - 100 = 690 and y = 600 - 20 -
// 50 = 530. The child adds the padding of 5 to that and is not reported relative to its parent.
TEST(Layout, AbsoluteRootsAndNestedOffsetsUseWindowCoordinates) {
    TreeBuilder b;
    Style hud;
    hud.position = PositionType::Absolute;
    hud.right = Val::px(10);
    hud.bottom = Val::px(20);
    hud.width = Val::px(100);
    hud.height = Val::px(50);
    hud.padding = Edges::all(Val::px(5));
    const auto r = b.add(hud);
    const auto child = b.add(sized(10, 10), r);
    const auto out = run(b);
    expect_rect(out[r], {690, 530, 100, 50});
    expect_rect(out[child], {695, 535, 10, 10});
}

// Hidden nodes keep their slots in the output, so indices stay valid and visible tells them apart.
// The inner node has no display setting of its own and is hidden through its parent.
TEST(Layout, DisplayNoneRemovesNodeAndSubtree) {
    TreeBuilder b;
    Style root = sized(300, 50);
    root.align_items = Align::Start;
    const auto r = b.add(root);
    const auto a = b.add(sized(50, 20), r);
    Style hidden = sized(70, 20);
    hidden.display = Display::None;
    const auto h = b.add(hidden, r);
    const auto inner = b.add(sized(5, 5), h);
    const auto c = b.add(sized(50, 20), r);
    const auto out = run(b);
    EXPECT_FALSE(out[h].visible);
    EXPECT_FALSE(out[inner].visible);
    EXPECT_TRUE(out[c].visible);
    EXPECT_FLOAT_EQ(out[c].rect.x, 50); // no gap where the hidden one was
    EXPECT_FLOAT_EQ(out[a].rect.x, 0);
}

// The negative left margin moves the second child back to 50 - 20 = 30. Its follower starts at the
// shifted end, 30 + 50 = 80, so the margin affects the flow and not just where the node is drawn.
TEST(Layout, NegativeMarginPullsSiblingsOverlapping) {
    TreeBuilder b;
    Style root = sized(300, 50);
    root.align_items = Align::Start;
    const auto r = b.add(root);
    b.add(sized(50, 20), r);
    Style pulled = sized(50, 20);
    pulled.margin.left = Val::px(-20);
    pulled.margin.top = Val::px(-5);
    const auto c = b.add(pulled, r);
    const auto d = b.add(sized(10, 10), r);
    const auto out = run(b);
    EXPECT_FLOAT_EQ(out[c].rect.x, 30);
    EXPECT_FLOAT_EQ(out[c].rect.y, -5);
    EXPECT_FLOAT_EQ(out[d].rect.x, 80);
}

TEST(Layout, AutoSizeWrapsContentAndRespectsMinMax) {
    TreeBuilder b;
    Style col;
    col.position = PositionType::Absolute;
    col.direction = FlexDirection::Column;
    col.padding = Edges::all(Val::px(8));
    col.row_gap = Val::px(4);
    const auto r = b.add(col);
    b.add(sized(100, 30), r);
    b.add(sized(140, 20), r);
    auto out = run(b);
    // The width is the widest child plus padding, 140 + 16 = 156; the height is the sum of both
    // children, the gap and the padding, 30 + 20 + 4 + 16 = 70.
    expect_rect(out[r], {0, 0, 156, 70});

    b.node(r).style.min_width = Val::px(200);
    b.node(r).style.max_height = Val::px(50);
    out = run(b);
    // The minimum lifts 156 to 200 and the maximum cuts 70 to 50; both limits apply to the whole
    // box with its padding.
    EXPECT_FLOAT_EQ(out[r].rect.width, 200);
    EXPECT_FLOAT_EQ(out[r].rect.height, 50);
}

TEST(Layout, TextWrapsAtMaxWidthAndParentWidth) {
    TreeBuilder b;
    FakeText text;
    Style tip;
    tip.position = PositionType::Absolute;
    tip.max_width = Val::px(260);
    tip.padding = Edges::all(Val::px(8));
    const auto r = b.add(tip);
    const auto t = b.add(Style{}, r);
    b.node(t).measured = true;
    // The character counts are indexed by node, so the vector needs an entry for the root as well.
    text.chars.assign(2, 0);
    text.chars[t] = 40; // 400 px unwrapped
    auto out = run(b, 1, &text);
    // 244 px of room gives 24 characters per line: two lines.
    EXPECT_FLOAT_EQ(out[t].rect.width, 240);
    // The expected sizes rest on 10 px per character and 20 px per line. The maximum of 260 less
    // 16 of padding gives the 244 px of room, and the tip then wraps tightly around the text: 240
    // + 16 = 256.
    EXPECT_FLOAT_EQ(out[t].rect.height, 40);
    EXPECT_FLOAT_EQ(out[r].rect.width, 256);

    // In a fixed-width column the text takes the column width (stretch) and wraps at it.
    TreeBuilder c;
    Style log = sized(120, 200);
    log.direction = FlexDirection::Column;
    const auto lr = c.add(log);
    const auto line = c.add(Style{}, lr);
    c.node(line).measured = true;
    // Node indices start over in the second tree, so the counts of the first are cleared.
    text.chars.assign(2, 0);
    text.chars[line] = 30;
    out = run(c, 1, &text);
    // Twelve characters fit in 120 px, so 30 characters need three lines, 60 px.
    EXPECT_FLOAT_EQ(out[line].rect.width, 120);
    EXPECT_FLOAT_EQ(out[line].rect.height, 60);
}

TEST(Layout, ScrollContainerReportsSizesClampsOffsetAndClips) {
    TreeBuilder b;
    Style log = sized(200, 100);
    log.direction = FlexDirection::Column;
    log.padding = Edges::all(Val::px(6));
    log.overflow = Overflow::Scroll;
    log.justify_content = Justify::End; // short content sits at the bottom
    const auto r = b.add(log);
    std::vector<uint32_t> lines;
    Style line = sized(100, 20);
    line.flex_shrink = 0; // fixed-height rows keep their height and overflow
    for (int i = 0; i < 2; ++i)
        lines.push_back(b.add(line, r));
    auto out = run(b);
    // The last of the two short lines rests on the bottom padding, as End asks.
    EXPECT_FLOAT_EQ(out[lines[1]].rect.y, 100 - 6 - 20);
    // Two lines and the padding need only 52, but the reported content is no smaller than the
    // view.
    EXPECT_FLOAT_EQ(out[r].content.height, 100);
    EXPECT_FLOAT_EQ(out[r].view.height, 100);

    for (int i = 0; i < 8; ++i)
        lines.push_back(b.add(line, r));
    b.node(r).scroll_y = 30;
    out = run(b);
    // Ten lines of 20 plus padding: 212 high, 100 shown.
    EXPECT_FLOAT_EQ(out[r].content.height, 212);
    EXPECT_FLOAT_EQ(out[r].scroll_y, 30);
    // Here End must give way: aligning the overflow to the bottom would put the first lines above
    // the scroll range, where no offset could reach them. The first line runs from -24 to -4,
    // wholly outside, and the second from -4 to 16, of which 16 px show.
    EXPECT_FLOAT_EQ(out[lines[0]].rect.y, 6 - 30); // overflowing content starts at the top
    EXPECT_FLOAT_EQ(out[lines[0]].clip.height, 0); // scrolled out of view
    EXPECT_FLOAT_EQ(out[lines[1]].clip.y, 0);      // cut at the top of the padding box
    EXPECT_FLOAT_EQ(out[lines[1]].clip.height, 16);
    EXPECT_FLOAT_EQ(out[lines[9]].rect.y, 6 + 180 - 30);

    b.node(r).scroll_y = 1e6f;
    out = run(b);
    // The largest offset is content less view, 212 - 100 = 112.
    EXPECT_FLOAT_EQ(out[r].scroll_y, 112);
    // Offsets below zero are clamped as well, so the content cannot be pulled away from the top.
    b.node(r).scroll_y = -5;
    out = run(b);
    EXPECT_FLOAT_EQ(out[r].scroll_y, 0);
}

// Pixel lengths double, so the padding becomes 10 and the content width 200 - 20 = 180. Half of
// that is 90; scaling the percentage as well would give 180.
TEST(Layout, ScaleFactorMultipliesPixelsButNotPercentages) {
    TreeBuilder b;
    Style root = sized(100, 50);
    root.padding = Edges::all(Val::px(5));
    const auto r = b.add(root);
    Style child;
    child.width = Val::percent(50);
    child.height = Val::px(10);
    const auto c = b.add(child, r);
    const auto out = run(b, 2);
    expect_rect(out[r], {0, 0, 200, 100});
    expect_rect(out[c], {10, 10, 90, 20});
}

// Feeds hand-made trees that TreeBuilder is not used for: cycles, child ranges past the end, a
// root index out of range and a node that is both root and child. The positions are not checked,
// only that the calls return with sensible sizes.
TEST(Layout, MalformedTreesDoNotCrash) {
    LayoutTree t;
    t.nodes.resize(3);
    t.nodes[0].first_child = 0;
    t.nodes[0].child_count = 3;
    t.children = {1, 0, 99}; // a cycle back to the root and an index out of range
    t.nodes[1].first_child = 1;
    t.nodes[1].child_count = 1; // 1 -> 0: another cycle
    t.nodes[2].first_child = 2;
    t.nodes[2].child_count = 50; // runs past the end
    t.roots = {0, 2, 7, 1};
    std::vector<LayoutBox> out;
    compute_layout(t, nullptr, {{100, 100}, 1}, out);
    // One box per node, however often the roots and children name it.
    EXPECT_EQ(out.size(), 3u);
    std::vector<uint32_t> order;
    stacking_order(t, out, order);
    // No more entries than nodes, so the cycles must not make the order grow.
    EXPECT_LE(order.size(), 3u);

    // A very deep chain stops at the depth limit instead of exhausting the stack.
    TreeBuilder deep;
    // parent is replaced in every round, so the result is one chain of 5001 nodes and not a wide
    // tree.
    uint32_t parent = deep.add(Style{});
    for (int i = 0; i < 5000; ++i)
        parent = deep.add(Style{}, parent);
    compute_layout(deep.build(), nullptr, {{100, 100}, 1}, out);
    // The last box belongs to the deepest node, which lies beyond the depth limit and so stays
    // invisible.
    EXPECT_FALSE(out.back().visible);

    // A window and a scale that are not numbers, and a negative height, only have to be survived;
    // no result is expected.
    compute_layout(t, nullptr, {{NAN, -5}, NAN}, out);
}

// Overflowing children are lined up with the end of the content box: a 500 px child starts at 288
// - 500 = -212 whatever the justification. Two children of 200 and 150 take 354 with their gap, so
// they start at 288 - 354 = -66 and -66 + 204 = 138. Fitting content is placed as usual: centring
// 120 in 276 gives 12 + 78 = 90, and the 30 and 40 high children take 74 of 76.
TEST(Layout, AlignEndOnOverflowKeepsTheEndInViewAndLeavesFittingChildrenAlone) {
    struct Case {
        const char* name;
        FlexDirection direction;
        Justify justify;
        std::vector<float> lengths; // main-axis sizes of the children
        std::vector<float> want;    // their main-axis positions
    };
    // The box is 300 x 100 with a 2 px border and 10 px padding: content from 12 to 288 across
    // (276 long) and from 12 to 88 down (76 long); children are 4 px apart.
    const Case cases[] = {
        {"fitting row stays at the start", FlexDirection::Row, Justify::Start, {120}, {12}},
        {"fitting row keeps its justification", FlexDirection::Row, Justify::Center, {120}, {90}},
        {"overflowing row shows its end", FlexDirection::Row, Justify::Start, {500}, {-212}},
        {"overflow wins over centring", FlexDirection::Row, Justify::Center, {500}, {-212}},
        {"several children end together", FlexDirection::Row, Justify::Start, {200, 150}, {-66, 138}},
        {"overflowing column shows its end", FlexDirection::Column, Justify::Start, {150}, {-62}},
        {"fitting column stays at the start", FlexDirection::Column, Justify::Start, {30, 40}, {12, 46}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeBuilder b;
        Style box = sized(300, 100);
        box.border = Edges::all(Val::px(2));
        box.padding = Edges::all(Val::px(10));
        box.direction = c.direction;
        box.justify_content = c.justify;
        box.align_items = Align::Start;
        box.column_gap = box.row_gap = Val::px(4);
        box.overflow = Overflow::Clip;
        box.align_end_on_overflow = true;
        const auto root = b.add(box);
        std::vector<uint32_t> kids;
        for (float length : c.lengths) {
            Style child = c.direction == FlexDirection::Row ? sized(length, 20) : sized(20, length);
            // With shrinking allowed, the 500 px child would be squeezed into the 276 px of
            // content and nothing would overflow.
            child.flex_shrink = 0;
            kids.push_back(b.add(child, root));
        }
        const auto out = run(b);
        for (size_t i = 0; i < kids.size(); ++i) {
            const Rect& r = out[kids[i]].rect;
            EXPECT_FLOAT_EQ(c.direction == FlexDirection::Row ? r.x : r.y, c.want[i]) << "child " << i;
            // What shows is cut to the padding box.
            const Rect& clip = out[kids[i]].clip;
            // The limits are the box less its 2 px border, so children may show through the
            // padding but not over the border.
            EXPECT_GE(clip.x, 2);
            EXPECT_GE(clip.y, 2);
            EXPECT_LE(clip.x + clip.width, 298);
            EXPECT_LE(clip.y + clip.height, 98);
        }
    }
}
