// Whether the pointer is over HUD that swallows clicks, and the HUD's taking of the presses made on
// it.
#include "state/state.hpp"
#include "support/world_harness.hpp"
#include "ui/hud/ui_hover.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::client {
namespace {

TEST(UiHover, TrueWhileANodeThatBlocksClicksIsHoveredOrPressed) {
    struct Node {
        bool blocks;
        ui::Interaction interaction;
    };
    struct Case {
        const char* what;
        std::vector<Node> nodes;
        bool hovered;
    };
    using I = ui::Interaction;
    const Case cases[] = {
        {"no HUD", {}, false},
        {"a blocking node under the pointer", {{true, I::Hovered}}, true},
        {"a blocking node pressed", {{true, I::Pressed}}, true},
        {"a blocking node away from the pointer", {{true, I::None}}, false},
        {"a node that lets clicks through, hovered", {{false, I::Hovered}}, false},
        {"one of several", {{true, I::None}, {false, I::Pressed}, {true, I::Hovered}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::WorldHarness h;
        add_ui_hover_system(h.app);
        h.enter_game();
        for (const Node& node : c.nodes) {
            const Entity e = h.app.world().spawn(node.interaction);
            if (node.blocks) {
                (void)h.app.world().insert(e, BlocksClicks{});
            }
        }
        h.res<UiHovered>().hovered = !c.hovered;
        h.frame();
        EXPECT_EQ(h.res<UiHovered>().hovered, c.hovered);
    }
}

TEST(UiHover, IsWrittenEveryFrame) {
    testing::WorldHarness h;
    add_ui_hover_system(h.app);
    h.enter_game();
    const Entity node = h.app.world().spawn(BlocksClicks{}, ui::Interaction::Hovered);
    h.frame();
    EXPECT_TRUE(h.res<UiHovered>().hovered);
    *h.app.world().get_mut<ui::Interaction>(node) = ui::Interaction::None;
    h.frame();
    EXPECT_FALSE(h.res<UiHovered>().hovered);
}

// The HUD takes a press the UI found on a click-blocking node, so that the world leaves it alone;
// where the pointer is when the frame runs plays no part.
TEST(UiHover, TheHudTakesAPressMadeOnANodeThatBlocksClicks) {
    struct Case {
        const char* what;
        std::vector<bool> under; // the nodes at the press, front-most first: does each block clicks?
        bool pressed;
        bool taken;
    };
    const Case cases[] = {
        {"a press on no UI", {}, true, false},
        {"a press on a blocking node", {true}, true, true},
        {"a press on a node that lets clicks through", {false}, true, false},
        {"a press on a plain node inside a blocking one", {false, true}, true, true},
        {"a release on a blocking node", {true}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::WorldHarness h;
        add_ui_hover_system(h.app);
        h.enter_game();
        // The pointer is over a blocking node now; the press was made elsewhere.
        h.app.world().spawn(BlocksClicks{}, ui::Interaction::Hovered);
        std::vector<Entity> under;
        for (const bool blocks : c.under) {
            under.push_back(blocks ? h.app.world().spawn(BlocksClicks{}, ui::Interaction::Pressed)
                                   : h.app.world().spawn(ui::Interaction::Pressed));
        }
        testing::apply_edge(h.res<ui::PointerInput>(), MouseButton::Left, c.pressed, std::pair{30.0f, 40.0f},
                            under);
        h.frame();
        ASSERT_TRUE(h.res<ui::PointerInput>().edge.has_value());
        EXPECT_EQ(h.res<ui::PointerInput>().edge->taken, c.taken);
    }
}

} // namespace
} // namespace velmora::client
