#pragma once
// A headless app with the UI toolkit and a pointer that tests move and click frame by frame.
#include <velmora/platform/platform_plugin.hpp>
#include <velmora/render/render_plugin.hpp>
#include <velmora/ui/ui_plugin.hpp>

#include <gtest/gtest.h>

namespace velmora::ui::test {

struct PointerScript {
    std::optional<std::pair<float, float>> cursor;
    std::vector<MouseButtonInput> buttons; // in the order the window reports them
};

// Feeds the scripted pointer in as the window shell does: the cursor, and each button change as a
// message and in the held-buttons resource.
inline void inject_pointer(ResMut<PointerScript> script, ResMut<ButtonInput<MouseButton>> mouse,
                           ResMut<Window> window, MessageWriter<MouseButtonInput> messages) {
    window->cursor_position = script->cursor;
    for (const MouseButtonInput& input : script->buttons) {
        messages.write(input);
        input.pressed ? mouse->press(input.button) : mouse->release(input.button);
    }
    script->buttons.clear();
}

class UiApp {
  public:
    explicit UiApp(bool with_renderer = false, uint32_t width = 400, uint32_t height = 300,
                   double scale = 1.0) {
        PlatformPlugin platform;
        platform.headless = true;
        platform.window.width = width;
        platform.window.height = height;
        platform.window.scale_factor = scale;
        UiSettings settings;
        settings.font_path = VELMORA_TEST_FONT;
        app.set_strict(true);
        settings.fallback_font_paths = {VELMORA_TEST_FALLBACK_FONT};
        app.add_plugins(platform);
        if (with_renderer) {
            RenderSettings rs;
            rs.validation = true;
            app.add_plugins(RenderPlugin{rs});
        }
        app.add_plugins(UiPlugin{settings})
            .init_resource<PointerScript>()
            .add_systems(First, VELMORA_SYSTEM(inject_pointer), before("ui_interaction_system"));
    }
    World& world() { return app.world(); }
    Entity spawn_child(Entity parent, Entity child) {
        world().set_parent(child, parent);
        return child;
    }
    // One frame with the pointer at (x, y) and the given left-button edges, made there.
    void frame(std::optional<std::pair<float, float>> cursor, bool press = false, bool release = false) {
        std::vector<MouseButtonInput> buttons;
        if (press)
            buttons.push_back({MouseButton::Left, true, 1, cursor});
        if (release)
            buttons.push_back({MouseButton::Left, false, 1, cursor});
        frame(cursor, std::move(buttons));
    }
    // One frame with the pointer at (x, y) and these button changes, in order.
    void frame(std::optional<std::pair<float, float>> cursor, std::vector<MouseButtonInput> buttons) {
        *world().resource_mut<PointerScript>() = {cursor, std::move(buttons)};
        app.update();
    }
    App app;
};

} // namespace velmora::ui::test
