// Every menu screen, laid out headless at the window's minimum size, keeps its buttons and fields
// inside the window.
#include "screen_harness.hpp"

#include "startup/startup.hpp"
#include "ui/screens/characters.hpp"
#include "ui/screens/window_fit.hpp"

#include <velmora/ui/ui_plugin.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::client {
namespace {

using testing::ScreenHarness;
using testing::TempFolder;

TEST(MenuWindowSize, IsTheWidestRowWideAndOfTheFullWindowsShape) {
    EXPECT_EQ(character_button_row_width(), 6 * 170 + 5 * 10) << "the administrator's row of buttons";
    const MenuWindowSize size = menu_minimum_window_size({1920, 1080});
    EXPECT_EQ(size.width, 1070u);
    EXPECT_EQ(size.height, 602u) << "1070 * 1080 / 1920, rounded up";
    EXPECT_EQ(menu_minimum_window_size({1000, 1000}).height, 1070u);
    EXPECT_EQ(menu_minimum_window_size({0, 1080}).height, 1070u) << "no shape: square";
}

TEST(MenuWindowSize, IsTheMainWindowsMinimum) {
    const WindowSettings w = window_settings("C121S57", Options{});
    const MenuWindowSize fit = menu_minimum_window_size({w.width, w.height});
    EXPECT_EQ(w.min_width, fit.width);
    EXPECT_EQ(w.min_height, fit.height);
    EXPECT_LE(w.min_width, w.width);
    EXPECT_LE(w.min_height, w.height);
}

struct Box {
    std::string what;
    ui::Rect rect;
};

// The laid-out rectangles of every shown button, text field and character row.
std::vector<Box> pressables(ScreenHarness& h) {
    std::vector<Box> boxes;
    const auto add = [&](Entity e, const std::string& kind) {
        const ui::ComputedNode* node = h.world().get<ui::ComputedNode>(e);
        ASSERT_NE(node, nullptr) << kind << " " << h.label_of(e);
        if (!node->visible) {
            return;
        }
        boxes.push_back({kind + " '" + h.label_of(e) + "'", node->rect});
    };
    for (Entity e : h.all_with<MenuAction>()) {
        add(e, "button");
    }
    for (Entity e : h.all_with<TextField>()) {
        add(e, "field");
    }
    for (Entity e : h.all_with<CharacterRow>()) {
        add(e, "row");
    }
    return boxes;
}

TEST(MenuWindowSize, EveryScreenFitsAtTheMinimumSize) {
    TempFolder folder;
    const MenuWindowSize size = menu_minimum_window_size({1920, 1080});
    for (const AppState state : {AppState::Intro, AppState::JoinServer, AppState::Login, AppState::Characters,
                                 AppState::CreateCharacter, AppState::Settings, AppState::Accounts}) {
        SCOPED_TRACE(static_cast<int>(state));
        ScreenHarness h(state);
        Window& window = *h.world().resource_mut<Window>();
        window.width = size.width;
        window.height = size.height;
        ui::UiSettings settings;
        settings.font_path = std::string(VELMORA_TEST_ASSET_DIR) + "/fonts/DejaVuSans.ttf";
        h.app().add_plugins(ui::UiPlugin{settings});
        // The fullest screens: an administrator with characters and accounts listed.
        h.session().is_admin = true;
        h.session().max_characters = 4;
        h.session().server_addr = "velmora.example.net:25000";
        h.session().characters = {{"Aldric", "Warrior", 12, {}},
                                  {"Brisa", "Priest", 40, {}},
                                  {"Corwin", "Rogue", 7, {}},
                                  {"Dagny", "Warrior", 99, {}}};
        ++h.session().characters_rev;
        h.world().resource_mut<AdminAccounts>()->accounts = {{"admin", true, 2}, {"player", false, 1}};
        ++h.world().resource_mut<AdminAccounts>()->revision;
        h.frame();
        h.frame();
        h.frame();

        const std::vector<Box> boxes = pressables(h);
        EXPECT_FALSE(boxes.empty());
        for (const Box& box : boxes) {
            SCOPED_TRACE(box.what);
            EXPECT_GT(box.rect.width, 0.0f);
            EXPECT_GE(box.rect.x, 0.0f);
            EXPECT_GE(box.rect.y, 0.0f);
            EXPECT_LE(box.rect.x + box.rect.width, static_cast<float>(size.width));
            EXPECT_LE(box.rect.y + box.rect.height, static_cast<float>(size.height));
        }
    }
}

} // namespace
} // namespace velmora::client
