// Clicks through the UI toolkit's pointer interaction: short taps, several clicks in a row, and
// double clicks that change the screen.
#include "pointer_screen.hpp"

#include "ui/screens/settings.hpp"

namespace velmora::client::testing {
namespace {

TEST(PointerClicks, EveryTapOnTheFrameLimitButtonStepsOnceAndReleasesIt) {
    TempFolder folder;
    PointerScreen h(AppState::Settings);
    const Entity down = *h.button(MenuAction::FrameLimitDown);
    const auto colour = [&] { return h.world().get<BackgroundColor>(down)->color; };
    h.point_at(down);
    h.frame();
    // Taps 0.4 s apart: the system counts them as one growing click sequence.
    const std::uint8_t clicks[] = {1, 2, 3};
    const unsigned want_limit[] = {230, 220, 210};
    for (size_t i = 0; i < std::size(clicks); ++i) {
        SCOPED_TRACE(i);
        h.tap(clicks[i]);
        EXPECT_EQ(h.options().frame_limit, want_limit[i]);
        EXPECT_EQ(colour(), colours::button_pressed);
        h.frames(3);
        EXPECT_EQ(h.options().frame_limit, want_limit[i]) << "a tap acts once";
        EXPECT_EQ(colour(), colours::button_hovered) << "and then lets go of the button";
    }
}

TEST(PointerClicks, SeveralTapsWithinOneFrameAreEachHandled) {
    TempFolder folder;
    PointerScreen h(AppState::Settings);
    const Entity up = *h.button(MenuAction::FrameLimitUp);
    h.options().frame_limit = 100;
    h.point_at(up);
    h.frame();
    h.left_button({{true, 1}, {false, 1}, {true, 2}, {false, 2}});
    h.frames(5);
    EXPECT_EQ(h.options().frame_limit, 120u);
    EXPECT_EQ(h.world().get<BackgroundColor>(up)->color, colours::button_hovered);
}

class DoubleClickOnBack : public ::testing::Test {
  protected:
    // The first click of a double click on "Back" of the join screen, which leads to the intro
    // screen; the pointer is then over its "Quit Game".
    void first_click_leaves_the_join_screen() {
        h.point_at(*h.button(MenuAction::Back));
        h.frame();
        h.left_button({{true, 1}});
        h.left_button({{false, 1}});
        ASSERT_EQ(h.state(), AppState::Intro);
        const auto quit = h.button(MenuAction::Quit);
        ASSERT_TRUE(quit.has_value());
        h.point_at(*quit);
        h.frame();
    }
    TempFolder folder;
    PointerScreen h{AppState::JoinServer};
};

TEST_F(DoubleClickOnBack, TheSecondClickDoesNotQuitFromTheIntroScreen) {
    first_click_leaves_the_join_screen();
    h.left_button({{true, 2}});
    h.left_button({{false, 2}});
    h.frames(2);
    EXPECT_FALSE(h.app().exit_requested().has_value());
    EXPECT_EQ(h.state(), AppState::Intro);
    EXPECT_EQ(h.world().get<BackgroundColor>(*h.button(MenuAction::Quit))->color, colours::button_hovered);
}

TEST_F(DoubleClickOnBack, ADoubleClickWithinOneFrameDoesNotQuitEither) {
    h.point_at(*h.button(MenuAction::Back));
    h.frame();
    // The intro screen comes up while the rest of the click is still queued; its "Quit Game" takes
    // the pointer as soon as it is laid out.
    h.left_button({{true, 1}, {false, 1}, {true, 2}, {false, 2}});
    ASSERT_EQ(h.state(), AppState::Intro);
    h.point_at(*h.button(MenuAction::Quit));
    h.frames(5);
    EXPECT_FALSE(h.app().exit_requested().has_value());
}

TEST_F(DoubleClickOnBack, AFreshClickAfterwardsQuits) {
    first_click_leaves_the_join_screen();
    h.left_button({{true, 2}});
    h.left_button({{false, 2}});
    h.tap(1);
    ASSERT_TRUE(h.app().exit_requested().has_value());
    EXPECT_EQ(h.app().exit_requested()->code, 0);
}

// A slow frame sees a click on "Settings" together with the move onto "Quit Game" that followed it:
// the click acts on the button it was made on.
TEST(PointerClicks, AClickActsOnTheButtonItWasMadeOnNotWhereThePointerWentSince) {
    TempFolder folder;
    PointerScreen h(AppState::Intro);
    const Entity settings = *h.button(MenuAction::Settings);
    const Entity quit = *h.button(MenuAction::Quit);
    h.point_at(settings);
    h.frame();
    const std::optional<std::pair<float, float>> made_at = h.world().resource<Window>()->cursor_position;
    auto& messages = *h.world().resource_mut<Messages<MouseButtonInput>>();
    messages.write(MouseButtonInput{MouseButton::Left, true, 1, made_at});
    messages.write(MouseButtonInput{MouseButton::Left, false, 1, made_at});
    h.point_at(quit);
    h.frames(3);
    EXPECT_FALSE(h.app().exit_requested().has_value()) << "Quit Game acted";
    EXPECT_EQ(h.state(), AppState::Settings);
}

TEST(PointerClicks, ADoubleClickOnAButtonThatStaysActsTwice) {
    TempFolder folder;
    PointerScreen h(AppState::Settings);
    h.point_at(*h.button(MenuAction::FrameLimitDown));
    h.frame();
    h.left_button({{true, 1}});
    h.left_button({{false, 1}});
    h.left_button({{true, 2}});
    h.left_button({{false, 2}});
    EXPECT_EQ(h.options().frame_limit, 220u);
}

} // namespace
} // namespace velmora::client::testing
