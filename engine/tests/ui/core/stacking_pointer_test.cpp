/*
 * Checks how laid-out nodes are stacked and how pointer frames become interaction states for each
 * node. A tree described through TreeBuilder is laid out into boxes, stacking_order turns tree and
 * boxes into a back-to-front list of node ids, and update_interaction uses that list to find what
 * lies under the cursor. Boxes, pointer nodes and states share one index, the id that add()
 * returns. In the fixture the states carry over between frames, so the calls in a test build on
 * each other, and edits to the builder count only after relayout().
 */
#include "tree_builder.hpp"
#include "velmora/ui/pointer.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace velmora::ui;
using namespace velmora::ui::test;

namespace {

Style abs_box(float x, float y, float w, float h) {
    Style s = sized(w, h);
    s.position = PositionType::Absolute;
    s.left = Val::px(x);
    s.top = Val::px(y);
    return s;
}

} // namespace

TEST(Stacking, ParentsBeforeChildrenSiblingsByLocalIndex) {
    TreeBuilder b;
    const auto r = b.add(sized(100, 100));
    const auto a = b.add(sized(10, 10), r);
    const auto c = b.add(sized(10, 10), r);
    const auto d = b.add(sized(10, 10), r);
    b.node(a).z_local = 2;
    b.node(d).z_local = -1;
    const auto aa = b.add(sized(5, 5), a);
    const LayoutTree t = b.build();
    std::vector<LayoutBox> boxes;
    compute_layout(t, nullptr, {{200, 200}, 1}, boxes);
    std::vector<uint32_t> order;
    stacking_order(t, boxes, order);
    // The siblings sort by z_local as d (-1), c (untouched), a (2), not in the order they were
    // added; aa comes after its parent a.
    EXPECT_EQ(order, (std::vector<uint32_t>{r, d, c, a, aa}));
}

TEST(Stacking, GlobalIndexLiftsOrLowersASubtreeAcrossRoots) {
    TreeBuilder b;
    const auto labels = b.add(abs_box(0, 0, 100, 100));
    b.node(labels).z_global = -10;
    const auto hud = b.add(abs_box(0, 0, 100, 100));
    const auto tooltip = b.add(abs_box(0, 0, 10, 10), hud);
    b.node(tooltip).z_global = 50;
    const auto tip_text = b.add(sized(5, 5), tooltip);
    const auto window = b.add(abs_box(0, 0, 50, 50));
    const LayoutTree t = b.build();
    std::vector<LayoutBox> boxes;
    compute_layout(t, nullptr, {{200, 200}, 1}, boxes);
    std::vector<uint32_t> order;
    stacking_order(t, boxes, order);
    // tooltip is a child of hud, yet its z_global of 50 puts it after window, a later root, and
    // tip_text moves along with it. labels at -10 comes before everything.
    EXPECT_EQ(order, (std::vector<uint32_t>{labels, hud, window, tooltip, tip_text}));
}

// Frame-by-frame pointer behaviour over two overlapping buttons inside a panel.
class PointerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // add() hands out ids in call order, so panel, button, overlay and label are 0 to 3 and
        // index the four entries of nodes. The button spans x 10 to 110 and the overlay x 50 to
        // 150, so only an x below 50 reaches the button without the overlay.
        panel = b.add(abs_box(0, 0, 300, 200));
        button = b.add(abs_box(10, 10, 100, 50), panel);
        overlay = b.add(abs_box(50, 0, 100, 100), panel); // drawn above the button, overlapping it
        label = b.add(abs_box(0, 0, 20, 20), button);
        nodes.resize(4);
        // UINT32_MAX stands for no parent. The parent links here must match those given to the
        // builder, since nothing copies them across.
        nodes[panel] = {true, PointerPolicy::Block, UINT32_MAX};
        nodes[button] = {true, PointerPolicy::Block, panel};
        nodes[overlay] = {true, PointerPolicy::Block, panel};
        nodes[label] = {false, PointerPolicy::Pass, button};
        relayout();
    }
    void relayout() {
        // Stacking reads the boxes, so layout has to come first. The PointerNode list is not
        // rebuilt here; a test that adds tree nodes must extend it itself.
        tree = b.build();
        compute_layout(tree, nullptr, {{400, 300}, 1}, boxes);
        stacking_order(tree, boxes, order);
    }
    // One frame with the cursor at (x, y) and, when `down` or `up`, a left press or release there.
    void frame(std::optional<float> x, std::optional<float> y, bool down = false, bool up = false) {
        std::optional<ButtonEdge> edge;
        // A frame carries at most one edge here: with both flags set, `down` wins and no release
        // is sent.
        if (down || up)
            edge = ButtonEdge{PointerButton::Left, down, 1, x, y};
        update_interaction(nodes, boxes, order, {x, y, edge}, PointerButton::Left, state, changed);
    }
    TreeBuilder b;
    uint32_t panel = 0, button = 0, overlay = 0, label = 0;
    LayoutTree tree;
    std::vector<PointerNode> nodes;
    std::vector<LayoutBox> boxes;
    std::vector<uint32_t> order;
    std::vector<Interaction> state;
    std::vector<uint8_t> changed;
};

TEST_F(PointerTest, HoverPressReleaseAndLeaveWithChangedFlags) {
    struct Step {
        float x, y;
        bool down, up;
        Interaction want;
        bool want_changed;
    };
    // The rows form one sequence, each starting from the state the row before left. (20, 20) and
    // (25, 25) also lie on the label, whose Pass policy lets the button below react.
    const Step steps[] = {
        {20, 20, false, false, Interaction::Hovered, true},    // enters
        {25, 25, false, false, Interaction::Hovered, false},   // moves inside
        {25, 25, true, false, Interaction::Pressed, true},     // button goes down
        {25, 25, false, false, Interaction::Pressed, false},   // held
        {250, 150, false, false, Interaction::Pressed, false}, // dragged off while held: still pressed
        {25, 25, false, true, Interaction::Hovered, true},     // released over it
        {250, 150, false, false, Interaction::None, true},     // leaves
    };
    int i = 0;
    for (const Step& s : steps) {
        frame(s.x, s.y, s.down, s.up);
        EXPECT_EQ(state[button], s.want) << "step " << i;
        EXPECT_EQ(bool(changed[button]), s.want_changed) << "step " << i;
        ++i;
    }
}

TEST_F(PointerTest, OnlyTheTopmostBlockingNodeAndItsAncestorsHover) {
    frame(70, 20); // inside both button and overlay; overlay is on top
    EXPECT_EQ(state[overlay], Interaction::Hovered);
    EXPECT_EQ(state[button], Interaction::None);
    EXPECT_EQ(state[panel], Interaction::Hovered); // ancestor of the blocker
    frame(250, 150);
    EXPECT_EQ(state[overlay], Interaction::None);
    EXPECT_EQ(state[panel], Interaction::Hovered);
    frame(350, 250); // outside everything
    EXPECT_EQ(state[panel], Interaction::None);
    frame(std::nullopt, std::nullopt); // cursor left the window
    EXPECT_EQ(state[panel], Interaction::None);
}

TEST_F(PointerTest, PointerTransparentNodesNeitherHoverNorBlock) {
    nodes[overlay].policy = PointerPolicy::Ignore;
    frame(70, 20);
    EXPECT_EQ(state[overlay], Interaction::None);
    EXPECT_EQ(state[button], Interaction::Hovered);
}

// A label layer or a tooltip is a tree of its own, drawn above the panel; where it lets the
// pointer pass, the button beneath it is hovered and pressed as if it were not there.
TEST_F(PointerTest, PassingNodeOfAnotherTreeOverAButtonLetsItBeHoveredAndPressed) {
    const auto layer = b.add(abs_box(0, 0, 200, 120));
    const auto tip = b.add(abs_box(15, 15, 60, 30), layer);
    nodes.resize(6);
    nodes[layer] = {false, PointerPolicy::Pass, UINT32_MAX};
    nodes[tip] = {false, PointerPolicy::Pass, layer};
    relayout();
    // Without this check the test would also pass with the layer sorted underneath, where it could
    // not get in the way at all.
    ASSERT_GT(std::find(order.begin(), order.end(), tip) - order.begin(),
              std::find(order.begin(), order.end(), button) - order.begin())
        << "the layer must lie over the button";

    frame(30, 30); // over the tip, the layer and the button
    EXPECT_EQ(state[button], Interaction::Hovered);
    EXPECT_EQ(state[panel], Interaction::Hovered);
    frame(30, 30, true);
    EXPECT_EQ(state[button], Interaction::Pressed);
    frame(30, 30, false, true);
    EXPECT_EQ(state[button], Interaction::Hovered);
    EXPECT_EQ(state[layer], Interaction::None);
    EXPECT_EQ(state[tip], Interaction::None);
}

TEST_F(PointerTest, NodeAppearingUnderAHeldButtonIsNotPressed) {
    frame(250, 150, true); // press on the bare panel
    EXPECT_EQ(state[panel], Interaction::Pressed);
    b.node(button).style.left = Val::px(240); // the button moves under the held pointer
    b.node(button).style.top = Val::px(140);
    relayout();
    // The button now spans (240, 140) to (340, 190) and so contains the pointer, but the press
    // began on the panel, so the button only hovers.
    frame(250, 150);
    EXPECT_EQ(state[button], Interaction::Hovered);
    frame(250, 150, false, true);
    EXPECT_EQ(state[button], Interaction::Hovered);
    EXPECT_FALSE(changed[button]);
    EXPECT_EQ(state[panel], Interaction::Hovered);
}

TEST_F(PointerTest, HiddenAndClippedPartsAreNotHovered) {
    b.node(button).style.display = Display::None;
    relayout();
    frame(20, 20);
    EXPECT_EQ(state[button], Interaction::None);
    EXPECT_EQ(state[panel], Interaction::Hovered);

    // A child sticking out of a clipping parent only reacts inside the parent.
    b.node(button).style.display = Display::Flex;
    b.node(button).style.left = Val::px(250);
    b.node(button).style.top = Val::px(10);
    b.node(panel).style.overflow = Overflow::Clip;
    relayout();
    // The button now runs from x = 250 to 350 and the panel ends at 300: 320 is on the cut-off
    // part, 280 on the visible one.
    frame(320, 20);
    EXPECT_EQ(state[button], Interaction::None);
    frame(280, 20);
    EXPECT_EQ(state[button], Interaction::Hovered);
}

TEST(Pointer, MismatchedInputsAndParentLoopsAreSafe) {
    std::vector<PointerNode> nodes(2);
    nodes[0] = {true, PointerPolicy::Block, 1};
    nodes[1] = {true, PointerPolicy::Block, 0}; // a parent loop
    std::vector<LayoutBox> boxes(2);
    for (auto& b : boxes) {
        b.visible = true;
        b.clip = {0, 0, 10, 10};
    }
    std::vector<Interaction> state;
    std::vector<uint8_t> changed;
    const ButtonEdge press{PointerButton::Left, true, 1, 5.0f, 5.0f};
    // Index 7 lies past both nodes and must be skipped, leaving node 1 on top. Its press passes to
    // parent 0, whose own parent is 1 again, so the walk up has to end by itself. The state
    // vectors start empty and are sized by the call.
    update_interaction(nodes, boxes, {0, 1, 7}, {5.0f, 5.0f, press}, PointerButton::Left, state, changed);
    EXPECT_EQ(state[1], Interaction::Pressed);
    EXPECT_EQ(state[0], Interaction::Pressed);
    boxes.pop_back();
    // Now there is one box for two nodes; what counts is that the call returns with a state for
    // each node.
    update_interaction(nodes, boxes, {0, 1}, {5.0f, 5.0f, std::nullopt}, PointerButton::Left, state, changed);
    EXPECT_EQ(state.size(), 2u);
}
