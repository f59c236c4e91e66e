// The tooltip box: the item's description (in detail with Tab), the extra line, a fixed text, its
// place beside the cursor, and when it hides.
#include "slot_fixture.hpp"

#include "rules/item_def.hpp"
#include "rules/item_text.hpp"
#include "ui/hud/hud_markers.hpp"
#include "ui/hud/tooltip_text.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace velmora::client::testing {
namespace {

// Checks the tooltip box by spawning nodes that carry tooltip components, marking them hovered and
// running a frame before reading the result. The constructor fixes the window's size, scale and
// cursor, so the box's place can be given in exact pixels. Display and position are read from the
// root node and the words from the text node. The held stack, the Tab key and the cursor position
// are shared HUD resources which the tests change between frames, so each change needs a frame
// before it can be checked.
class Tooltip : public SlotFixture {
  public:
    Tooltip() {
        Window& window = h.res<Window>();
        window.drawable_width = 1280;
        window.drawable_height = 720;
        window.scale_factor = 1.0;
        window.cursor_position = std::pair{200.0f, 150.0f};
    }
    const Node& box() { return *h.world().get<Node>(h.one_with<TooltipRoot>()); }
    const std::string& text() { return h.world().get<Text>(h.one_with<TooltipBox>())->text; }
    // The definition is dereferenced unchecked, so pass only items the rules know; "Mystery_Hat"
    // has no place here.
    static std::string described(const char* item, bool detailed) {
        return rules::item_tooltip(*rules::item_def(item), detailed);
    }
    // Nodes spawn with Interaction::None, so the hover is set afterwards; the caller still has to
    // run a frame before the box reacts.
    Entity hovered(auto... components) {
        const Entity e = spawn_control(components...);
        h.set_interaction(e, Interaction::Hovered);
        return e;
    }
};

TEST_F(Tooltip, HoveringAnItemShowsItsDescriptionBesideTheCursorAndTabShowsTheDetail) {
    hovered(InvSlot{PICKAXE}, TooltipItem{"Pickaxe_01", ""});
    h.frame();
    EXPECT_EQ(box().display, Display::Flex);
    // The box sits 14 pixels right of and below the cursor: 200 + 14 = 214 and 150 + 14 = 164.
    EXPECT_EQ(box().left, px(214.0f));
    EXPECT_EQ(box().top, px(164.0f));
    EXPECT_EQ(text(), described("Pickaxe_01", false));

    h.res<ButtonInput<KeyCode>>().press(KeyCode::Tab);
    h.frame();
    EXPECT_EQ(text(), described("Pickaxe_01", true));
    // If both texts were equal, the checks around Tab would pass without any detail being shown.
    EXPECT_NE(described("Pickaxe_01", true), described("Pickaxe_01", false)) << "the detail must show";
    h.res<ButtonInput<KeyCode>>().release(KeyCode::Tab);
    h.frame();
    EXPECT_EQ(text(), described("Pickaxe_01", false));
}

TEST_F(Tooltip, TheTextFollowsWhatTheNodeCarries) {
    struct Case {
        const char* name;
        std::function<Entity(Tooltip&)> spawn;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"an extra line under the item",
         [](Tooltip& t) {
             return t.hovered(TooltipItem{"Bread", "Cost : 5c"});
         },
         described("Bread", false) + "\nCost : 5c"},
        {"an extra line from the server is cut after 160 bytes at a character boundary",
         [](Tooltip& t) {
             // "Cost: " takes 6 bytes, so 153 bytes of the name bring the line to 159; the next
             // character would need bytes 160 and 161.
             return t.hovered(TooltipItem{"Bread", "Cost: " + overlong_name()});
         },
         // 159 bytes: the two-byte character across the limit is left out whole.
         described("Bread", false) + "\nCost: " + overlong_name().substr(0, 153)},
        {"a fixed text", [](Tooltip& t) { return t.hovered(TooltipText{"Auto Attack  [1]"}); },
         "Auto Attack  [1]"},
        {"an unknown item shows nothing, not the fixed text",
         [](Tooltip& t) {
             return t.hovered(TooltipItem{"Mystery_Hat", ""}, TooltipText{"never"});
         },
         std::nullopt},
        {"a pressed node counts as under the cursor",
         [](Tooltip& t) {
             const Entity e = t.hovered(TooltipText{"pressed"});
             t.h.set_interaction(e, Interaction::Pressed);
             return e;
         },
         "pressed"},
        {"a node without a tooltip shows nothing", [](Tooltip& t) { return t.hovered(InvSlot{EMPTY}); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Entity e = c.spawn(*this);
        h.frame();
        EXPECT_EQ(box().display, c.text ? Display::Flex : Display::None);
        if (c.text) {
            EXPECT_EQ(text(), *c.text);
        }
        // Without this the next case would start with two hovered nodes, and the box could show
        // the text of the wrong one.
        h.world().despawn(e);
    }
}

TEST_F(Tooltip, HidesWhileAStackIsHeldAndWhenTheCursorLeavesTheWindow) {
    hovered(TooltipItem{"Bread", ""});
    h.frame();
    ASSERT_EQ(box().display, Display::Flex);

    hold(held_from(HeldSource::Inventory, BREAD_7, stack_of("Bread", 7)));
    h.frame();
    EXPECT_EQ(box().display, Display::None);
    // The node is still hovered, so clearing the held stack is enough to bring the box back.
    h.res<HeldItem>().clear();
    h.frame();
    EXPECT_EQ(box().display, Display::Flex);

    // The window is 1280 wide, so its columns end at 1279 and x = 1280 is the first position
    // outside.
    h.res<Window>().cursor_position = std::pair{1280.0f, 100.0f};
    h.frame();
    EXPECT_EQ(box().display, Display::None);
    h.res<Window>().cursor_position.reset();
    h.frame();
    EXPECT_EQ(box().display, Display::None);
}

} // namespace
} // namespace velmora::client::testing
