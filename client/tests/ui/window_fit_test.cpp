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

// The minimum width is the widest button row, and the height is that width scaled by the full
// window's shape. 1070 wide at 1920 by 1080 gives 601.875, which must round up to 602, since
// rounding down would make the window flatter than its shape. A square window gives 1070 by 1070.
TEST(MenuWindowSize, IsTheWidestRowWideAndOfTheFullWindowsShape) {
    // Six buttons of 170 and the five gaps of 10 between them: 1020 + 50 = 1070. Another button or
    // a wider one moves every number below.
    EXPECT_EQ(character_button_row_width(), 6 * 170 + 5 * 10) << "the administrator's row of buttons";
    const MenuWindowSize size = menu_minimum_window_size({1920, 1080});
    EXPECT_EQ(size.width, 1070u);
    EXPECT_EQ(size.height, 602u) << "1070 * 1080 / 1920, rounded up";
    EXPECT_EQ(menu_minimum_window_size({1000, 1000}).height, 1070u);
    // A zero width cannot serve as the divisor of the shape, so the height falls back to the
    // width.
    EXPECT_EQ(menu_minimum_window_size({0, 1080}).height, 1070u) << "no shape: square";
}

// The minimum is worked out from the window's own default size, so both have the same shape. It
// must not exceed that default, or the window would open smaller than its own limit.
TEST(MenuWindowSize, IsTheMainWindowsMinimum) {
    const WindowSettings w = window_settings("C121S57", Options{});
    const MenuWindowSize fit = menu_minimum_window_size({w.width, w.height});
    EXPECT_EQ(w.min_width, fit.width);
    EXPECT_EQ(w.min_height, fit.height);
    EXPECT_LE(w.min_width, w.width);
    EXPECT_LE(w.min_height, w.height);
}

// The label serves the failure message; the rectangle is the part that has to lie inside the
// window.
struct Box {
    std::string what;
    ui::Rect rect;
};

// Gives the screen a window of `size` and the UI toolkit's layout with the real font.
void lay_out_at(ScreenHarness& h, MenuWindowSize size) {
    Window& window = *h.world().resource_mut<Window>();
    window.width = size.width;
    window.height = size.height;
    ui::UiSettings settings;
    settings.font_path = std::string(VELMORA_TEST_ASSET_DIR) + "/fonts/DejaVuSans.ttf";
    // The size is already in the Window resource when the toolkit is added, and callers run their
    // first frame only after this, so no layout is made at another size.
    h.app().add_plugins(ui::UiPlugin{settings});
}

// Twelve characters: more than the list shows at once, so it scrolls.
std::vector<proto::CharacterSummary> many_characters() {
    // Four named entries and the eight generated ones make twelve, the same number the tests put
    // in max_characters.
    std::vector<proto::CharacterSummary> list = {{"Aldric", "Warrior", 12, {}},
                                                 {"Brisa", "Priest", 40, {}},
                                                 {"Corwin", "Rogue", 7, {}},
                                                 {"Dagny", "Warrior", 99, {}}};
    for (int i = 0; i < 8; ++i) {
        list.push_back({"Extra" + std::to_string(i), "Rogue", static_cast<std::uint32_t>(i + 1), {}});
    }
    return list;
}

// The laid-out rectangles of every shown button, text field and character row.
std::vector<Box> pressables(ScreenHarness& h) {
    std::vector<Box> boxes;
    // ASSERT_NE returns from the function it stands in and so needs one that returns void; in this
    // lambda it drops a single entity and the loops below carry on with the rest.
    const auto add = [&](Entity e, const std::string& kind) {
        const ui::ComputedNode* node = h.world().get<ui::ComputedNode>(e);
        ASSERT_NE(node, nullptr) << kind << " " << h.label_of(e);
        if (!node->visible) {
            return;
        }
        // A row scrolled out of its list shows only its visible part (possibly nothing).
        const ui::Rect shown = kind == "row" ? node->clip : node->rect;
        // A row's clip is empty when it is scrolled out of the list, and such a row is left out
        // rather than reported as lying outside the window. Buttons and fields are measured by
        // their full rectangle, so clipping cannot hide an overflow.
        if (shown.width > 0 && shown.height > 0) {
            boxes.push_back({kind + " '" + h.label_of(e) + "'", shown});
        }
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

// Each screen gets its own harness, so nothing laid out for one state carries over to the next.
// The session is filled before the first frame, then every pressable rectangle is held against the
// 1070 by 602 window.
TEST(MenuWindowSize, EveryScreenFitsAtTheMinimumSize) {
    TempFolder folder;
    const MenuWindowSize size = menu_minimum_window_size({1920, 1080});
    for (const AppState state : {AppState::Intro, AppState::JoinServer, AppState::Login, AppState::Characters,
                                 AppState::CreateCharacter, AppState::Settings, AppState::Accounts}) {
        SCOPED_TRACE(static_cast<int>(state));
        ScreenHarness h(state);
        lay_out_at(h, size);
        // The fullest screens: an administrator with characters and accounts listed.
        h.session().is_admin = true;
        h.session().max_characters = 12;
        h.session().server_addr = "velmora.example.net:25000";
        h.session().characters = many_characters();
        // The list and its revision counter change together, here and for the accounts below; keep
        // them paired when changing the data.
        ++h.session().characters_rev;
        h.world().resource_mut<AdminAccounts>()->accounts = {{"admin", true, 2}, {"player", false, 1}};
        ++h.world().resource_mut<AdminAccounts>()->revision;
        // Rectangles can be read only after frames have run, because pressables() fails on an
        // entity that has no ComputedNode yet.
        h.frame();
        h.frame();
        h.frame();

        const std::vector<Box> boxes = pressables(h);
        // With no boxes the loop below would check nothing and the test would pass on an empty
        // screen.
        EXPECT_FALSE(boxes.empty());
        for (const Box& box : boxes) {
            SCOPED_TRACE(box.what);
            EXPECT_GT(box.rect.width, 0.0f);
            EXPECT_GE(box.rect.x, 0.0f);
            EXPECT_GE(box.rect.y, 0.0f);
            // The far edge may touch the border but not cross it, with no tolerance: a button 170
            // wide at x 900 ends at exactly 1070 and passes.
            EXPECT_LE(box.rect.x + box.rect.width, static_cast<float>(size.width));
            EXPECT_LE(box.rect.y + box.rect.height, static_cast<float>(size.height));
        }
    }
}

TEST(MenuWindowSize, TheWheelScrollsALongCharacterListWithinItsPlace) {
    TempFolder folder;
    const MenuWindowSize size = menu_minimum_window_size({1920, 1080});
    ScreenHarness h(AppState::Characters);
    lay_out_at(h, size);
    Window& window = *h.world().resource_mut<Window>();
    h.session().max_characters = 12;
    h.session().characters = many_characters();
    ++h.session().characters_rev;
    h.frame();
    h.frame();

    const Entity list = h.one_with<CharacterListRoot>();
    const std::vector<Entity> rows = h.children_of(list);
    // Stops here on a wrong count, since rows.back() below needs at least one row and has to be
    // the twelfth.
    ASSERT_EQ(rows.size(), 12u);
    const ui::ComputedNode& view = *h.world().get<ui::ComputedNode>(list);
    // The half pixel allows for rounding in the layout.
    EXPECT_LE(view.rect.height, CHARACTER_PREVIEW_SIZE + 0.5f) << "the list keeps to its place";
    EXPECT_EQ(h.world().get<ui::ComputedNode>(rows.back())->clip.height, 0.0f)
        << "the last row starts hidden";

    // The wheel over the list scrolls it; towards the user shows the rows below.
    window.cursor_position = std::pair{view.rect.x + view.rect.width / 2, view.rect.y + view.rect.height / 2};
    // One frame passes with the cursor over the list before the first wheel message is written.
    h.frame();
    // Twenty notches, one per frame, bring the list to its end, where the last row shows at full
    // height and further notches must not push the offset on.
    for (int step = 0; step < 20; ++step) {
        h.world().resource_mut<Messages<MouseWheel>>()->write(MouseWheel{MouseScrollUnit::Line, 0, -1});
        h.frame();
    }
    h.frame();
    const ui::ComputedNode& last = *h.world().get<ui::ComputedNode>(rows.back());
    EXPECT_NEAR(last.clip.height, CHARACTER_ROW_HEIGHT, 0.5f) << "the last row is in view";
    // The largest offset is the content height less the visible height: content of 600 in a view
    // of 360 would stop at 240.
    EXPECT_LE(h.world().get<ui::ScrollPosition>(list)->offset_y,
              view.content.height - view.view.height + 0.5f)
        << "the offset stops at the end";

    // Away from the list the wheel does nothing.
    const float offset = h.world().get<ui::ScrollPosition>(list)->offset_y;
    window.cursor_position = std::pair{2.0f, 2.0f};
    h.frame();
    // This turns the wheel the other way, back up the list. The list stands at its end and has
    // room to move that way, so an unchanged offset shows the message was ignored and not merely
    // stopped by a limit.
    h.world().resource_mut<Messages<MouseWheel>>()->write(MouseWheel{MouseScrollUnit::Line, 0, 3});
    h.frame();
    EXPECT_EQ(h.world().get<ui::ScrollPosition>(list)->offset_y, offset);
}

} // namespace
} // namespace velmora::client
