// Whether the pointer is over HUD that swallows clicks.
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

} // namespace
} // namespace velmora::client
