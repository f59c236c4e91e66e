#pragma once
// A screen harness whose clicks travel the real way: button messages and held buttons as the window
// shell writes them, the UI toolkit's layout and interaction states, then the screens.
#include "screen_harness.hpp"

#include <velmora/render/render_plugin.hpp>
#include <velmora/ui/ui_plugin.hpp>

#include <cstdint>
#include <vector>

namespace velmora::client::testing {

class PointerScreen : public ScreenHarness {
  public:
    explicit PointerScreen(AppState initial) : ScreenHarness(initial) {
        // No font: menu buttons have fixed sizes, and labels need not be measured.
        app().insert_resource(UiFonts{}).add_message<MouseButtonInput>().add_plugins(ui::UiPlugin{});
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

    // One frame in which the left button changes as given, in order.
    void left_button(const std::vector<std::pair<bool, std::uint8_t>>& changes) {
        auto& mouse = *world().resource_mut<ButtonInput<MouseButton>>();
        auto& messages = *world().resource_mut<Messages<MouseButtonInput>>();
        for (const auto& [pressed, clicks] : changes) {
            messages.write(MouseButtonInput{MouseButton::Left, pressed, clicks});
            pressed ? mouse.press(MouseButton::Left) : mouse.release(MouseButton::Left);
        }
        frame();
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
