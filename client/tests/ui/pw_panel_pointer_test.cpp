// The password panel over the characters screen, clicked through the real pointer path: the
// cursor position and the mouse button go through the UI's layout and interaction systems.
#include "screen_harness.hpp"

#include "state/blocks_clicks.hpp"
#include "ui/hud/pause.hpp"
#include "ui/screens/characters.hpp"
#include "world/game_entity.hpp"

namespace velmora::client::testing {
namespace {

class PanelOverCharacters : public ::testing::Test {
  protected:
    PanelOverCharacters() : h(AppState::Characters) {
        h.add_ui();
        h.connect();
        h.session().max_characters = 3;
        // An entity older than the screen, despawned before the panel opens: the panel's root may
        // then reuse a lower entity index than the screen's root, and must still be on top.
        filler = h.world().spawn(Node{});
        h.frame();
        h.session().characters = {{"Aria", "Priest", 3, {}}, {"Bran", "Rogue", 7, {}}};
        h.session().characters_rev += 1;
        h.frame();
        h.frame(); // laid out
    }
    Entity panel_button(PwAction action) {
        for (Entity e : h.all_with<PwAction>()) {
            if (*h.world().get<PwAction>(e) == action) {
                return e;
            }
        }
        ADD_FAILURE() << "no panel button";
        return Entity{};
    }
    // True when (x, y) lies inside a laid-out node of the panel other than its full-window root.
    bool on_a_panel_widget(std::pair<float, float> at) {
        const Entity panel = h.one_with<PwChangeRoot>();
        for (Entity child : h.children_of(panel)) {
            const auto* computed = h.world().get<ui::ComputedNode>(child);
            if (computed != nullptr && computed->rect.contains(at.first, at.second)) {
                return true;
            }
        }
        return false;
    }
    void open_panel() {
        (void)h.world().despawn(filler);
        h.pointer_click(h.centre_of(*h.button(MenuAction::ChangePassword)));
        ASSERT_TRUE(h.hud().pw_change_open) << "the pointer reaches the screen's own buttons";
        h.frame(); // the panel is laid out
        ASSERT_EQ(h.all_with<PwChangeRoot>().size(), 1u);
    }

    TempFolder folder;
    ScreenHarness h;
    Entity filler;
};

TEST_F(PanelOverCharacters, WithoutThePanelCreateNewOpensCharacterCreation) {
    h.pointer_click(h.centre_of(*h.button(MenuAction::CreateNew)));
    EXPECT_EQ(h.state(), AppState::CreateCharacter);
}

TEST_F(PanelOverCharacters, OnlyThePanelTakesClicksWhileItIsOpen) {
    open_panel();
    const Entity create_new = *h.button(MenuAction::CreateNew);
    const auto create_at = h.centre_of(create_new);
    ASSERT_FALSE(on_a_panel_widget(create_at)) << "the click must land on the backdrop only";
    h.pointer_click(create_at);
    ASSERT_EQ(h.state(), AppState::Characters) << "Create New under the panel does not act";
    EXPECT_EQ(*h.world().get<Interaction>(create_new), Interaction::None);

    const Entity first_row = h.children_of(h.one_with<CharacterListRoot>()).at(0);
    const auto row_at = h.centre_of(first_row);
    h.pointer_click(row_at);
    EXPECT_FALSE(h.session().selected.has_value()) << "the rows under the panel are not selectable";

    h.pointer_click(h.centre_of(panel_button(PwAction::Cancel)));
    EXPECT_FALSE(h.hud().pw_change_open) << "the panel's own Cancel acts";
    h.frame();
    EXPECT_TRUE(h.all_with<PwChangeRoot>().empty());

    h.pointer_click(h.centre_of(create_new));
    EXPECT_EQ(h.state(), AppState::CreateCharacter) << "with the panel gone the screen takes clicks again";
}

TEST_F(PanelOverCharacters, TheButtonThatOpenedThePanelComesBackToRest) {
    open_panel();
    h.frame();
    const Entity password = *h.button(MenuAction::ChangePassword);
    EXPECT_EQ(*h.world().get<Interaction>(password), Interaction::None) << "released under the panel";
    EXPECT_EQ(h.world().get<BackgroundColor>(password)->color, colours::button_rest);
}

TEST_F(PanelOverCharacters, PanelFieldTakesTheFocusThroughThePointer) {
    open_panel();
    const Entity field = h.one_with<PwOldField>();
    h.pointer_click(h.centre_of(field));
    EXPECT_EQ(h.focus().field, field);
}

TEST_F(PanelOverCharacters, PanelLivesWithMenusAndPlayAndItsButtonsSwallowClicks) {
    open_panel();
    const Entity panel = h.one_with<PwChangeRoot>();
    EXPECT_TRUE(h.world().has<MenuRoot>(panel));
    EXPECT_TRUE(h.world().has<GameEntity>(panel));
    EXPECT_EQ(h.world().get<Parent>(panel), nullptr);
    ASSERT_NE(h.world().get<GlobalZIndex>(panel), nullptr);
    EXPECT_GT(h.world().get<GlobalZIndex>(panel)->value, 0) << "above every screen";
    for (PwAction action : {PwAction::Submit, PwAction::Cancel}) {
        SCOPED_TRACE(static_cast<int>(action));
        EXPECT_TRUE(h.world().has<BlocksClicks>(panel_button(action)));
    }
}

} // namespace
} // namespace velmora::client::testing
