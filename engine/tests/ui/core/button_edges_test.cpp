// Left-button edges applied one per frame, and repeated clicks that skip nodes newer than their
// click sequence.
#include "velmora/ui/pointer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velmora::ui;

namespace {

// "P2" for a left press of click count 2, "R1" for a left release, "rP1" for a right press, "-"
// for a frame without an edge.
std::string describe(const PointerFrame& f) {
    if (!f.edge)
        return "-";
    return (f.edge->button == PointerButton::Right ? "r" : "") + std::string(f.edge->pressed ? "P" : "R") +
           std::to_string(f.edge->clicks);
}

ButtonEdge left(bool pressed, uint8_t clicks) {
    return ButtonEdge{PointerButton::Left, pressed, clicks, std::nullopt, std::nullopt};
}

ButtonEdge right(bool pressed, uint8_t clicks) {
    return ButtonEdge{PointerButton::Right, pressed, clicks, std::nullopt, std::nullopt};
}

// Each iteration asks for one pointer frame, which takes at most one edge off the queue. The
// cursor position is an arbitrary constant, since describe does not look at it. Asking for more
// frames than there are edges yields "-".
std::vector<std::string> drain(ButtonEdgeQueue& edges, size_t frames) {
    std::vector<std::string> out;
    for (size_t i = 0; i < frames; ++i)
        out.push_back(describe(next_pointer_frame(1.0f, 2.0f, edges)));
    return out;
}

} // namespace

// All edges are queued before the first frame is drawn from them. A tap that starts and ends
// within one frame must still show up as a press and then a release, in two frames. The closing
// "-" in the expected lists proves that the queue ran empty and no edge was repeated.
TEST(ButtonEdges, EachFrameAppliesTheNextEdgeInArrivalOrder) {
    struct Case {
        const char* name;
        std::vector<ButtonEdge> arrived; // within one frame
        std::vector<std::string> frames;
    };
    const Case cases[] = {
        {"nothing", {}, {"-", "-"}},
        {"tap", {left(true, 1), left(false, 1)}, {"P1", "R1", "-"}},
        {"release then press of a held button", {left(false, 1), left(true, 2)}, {"R1", "P2", "-"}},
        {"double click",
         {left(true, 1), left(false, 1), left(true, 2), left(false, 2)},
         {"P1", "R1", "P2", "R2", "-"}},
        {"left and right taps interleaved",
         {left(true, 1), right(true, 1), left(false, 1), right(false, 1)},
         {"P1", "rP1", "R1", "rR1", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonEdgeQueue edges;
        for (const ButtonEdge& e : c.arrived)
            edges.push(e);
        EXPECT_EQ(drain(edges, c.frames.size()), c.frames);
    }
}

// The two coordinates are independent: a missing x must not discard y.
TEST(ButtonEdges, TheCursorPassesThroughUnchanged) {
    ButtonEdgeQueue edges;
    const PointerFrame f = next_pointer_frame(std::nullopt, 7.5f, edges);
    EXPECT_FALSE(f.x.has_value());
    EXPECT_EQ(f.y, 7.5f);
}

// Pushes one edge more than fits, with odd counts as presses and even ones as releases. Making
// room removes edges 1 and 2 together, because dropping only the press would leave a release
// without its press at the front. That leaves capacity + 1 - 2 edges, starting with number 3.
TEST(ButtonEdges, AFullQueueDropsTheOldestWholeClick) {
    ButtonEdgeQueue edges;
    // Alternating presses and releases; the click count tells the edges apart.
    for (uint8_t i = 1; i <= ButtonEdgeQueue::capacity + 1; ++i)
        edges.push(left(i % 2 == 1, i));
    EXPECT_EQ(edges.size(), ButtonEdgeQueue::capacity - 1);
    const auto first = edges.pop();
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->pressed) << "the queue still starts with a press";
    EXPECT_EQ(first->clicks, 3);
    // Pops the rest to reach the newest edge.
    std::optional<ButtonEdge> last;
    while (auto e = edges.pop())
        last = e;
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->clicks, ButtonEdgeQueue::capacity + 1) << "the newest edge is kept";
}

// A single click presses the node whatever its age. From the second click on, a node newer than
// the click sequence stays hovered, so a double click does not land on something that appeared
// under the cursor after the first click.
TEST(Pointer, RepeatedClickSkipsNodesNewerThanItsSequence) {
    struct Case {
        bool newer_than_click;
        uint8_t clicks;
        Interaction want;
    };
    const Case cases[] = {
        {false, 1, Interaction::Pressed}, {true, 1, Interaction::Pressed}, {false, 2, Interaction::Pressed},
        {true, 2, Interaction::Hovered},  {true, 3, Interaction::Hovered},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "newer " << c.newer_than_click << ", clicks " << int(c.clicks));
        std::vector<PointerNode> nodes(1);
        nodes[0] = {true, PointerPolicy::Block, UINT32_MAX, c.newer_than_click};
        std::vector<LayoutBox> boxes(1);
        boxes[0].visible = true;
        boxes[0].clip = {0, 0, 10, 10};
        // Starting from Hovered means that a Pressed result can only come from this update.
        std::vector<Interaction> state{Interaction::Hovered};
        std::vector<uint8_t> changed;
        // The press lies at 5, 5, inside the 10 x 10 clip, so the node is hit and only its age and
        // the click count decide the outcome.
        const PointerFrame press{5.0f, 5.0f, ButtonEdge{PointerButton::Left, true, c.clicks, 5.0f, 5.0f}};
        update_interaction(nodes, boxes, {0}, press, PointerButton::Left, state, changed);
        EXPECT_EQ(state[0], c.want);
    }
}
