#pragma once
// A screen harness whose clicks travel the real way: button messages and held buttons as the window
// shell writes them, the UI toolkit's layout and interaction states, then the screens.
#include "screen_harness.hpp"

#include <velmora/render/render_plugin.hpp>
#include <velmora/ui/ui_plugin.hpp>

#include <cstdint>

namespace velmora::client::testing {

class PointerScreen : public ScreenHarness {
  public:
    explicit PointerScreen(AppState initial) : ScreenHarness(initial) {
        // No font: menu buttons have fixed sizes, and labels need not be measured.
        app().insert_resource(UiFonts{}).add_plugins(ui::UiPlugin{});
        frame(); // builds the screen
        frame(); // lays it out
    }

    // Moves the cursor to the centre of `e` as last laid out.
    void point_at(Entity e) {
        const ui::ComputedNode* node = world().get<ui::ComputedNode>(e);
        ASSERT_NE(node, nullptr) << "not laid out";
        world().resource_mut<Window>()->cursor_position =
            std::pair{node->rect.x + node->rect.width / 2, node->rect.y + node->rect.height / 2};
    }

    // A click shorter than a frame (a touchpad tap): pressed and released within one frame.
    void tap(std::uint8_t clicks = 1) { left_button({{true, clicks}, {false, clicks}}); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            frame();
        }
    }
};

} // namespace velmora::client::testing
