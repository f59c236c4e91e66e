// The settings screen: toggles and frame limit, saved and applied at once.
#include "screen_harness.hpp"

#include "ui/screens/settings.hpp"

namespace velmora::client::testing {
namespace {

// Member order matters: `folder` is built before `h` and destroyed after it, so the app spends its
// whole life inside the private folder. The constructor runs the first frame, so a test body finds
// the screen already built.
class Settings : public ::testing::Test {
  protected:
    explicit Settings(Options options = {}) : h(AppState::Settings, std::move(options)) { h.frame(); }
    std::string frame_limit_text() { return h.text_of(h.one_with<SettingsValuesText>()); }
    Window& window() { return *h.world().resource_mut<Window>(); }

    TempFolder folder;
    ScreenHarness h;
};

TEST_F(Settings, BuildsItsScreenFromTheOptions) {
    // The texts come back depth first, so this fixes the order of the controls as well as their
    // wording.
    EXPECT_EQ(h.texts_under(h.one_with<MenuRoot>()),
              (std::vector<std::string>{"Settings", "Fullscreen: Off", "VSync: Off", "-", "Frame Limit: 240",
                                        "+", "Back", ""}));
}

TEST_F(Settings, TogglesAreSavedAppliedAndRelabelled) {
    // Each toggle has to reach the options in memory, the saved file and the window.
    // `load_options` reads the file back, so a change made only in memory would fail here.
    // Fullscreen is clicked a second time to cover the way back.
    h.click(MenuAction::ToggleFullscreen);
    EXPECT_TRUE(h.options().fullscreen);
    EXPECT_TRUE(load_options().options.fullscreen);
    EXPECT_EQ(window().mode, WindowMode::BorderlessFullscreen);
    EXPECT_EQ(h.label_of(*h.button(MenuAction::ToggleFullscreen)), "Fullscreen: On");

    h.click(MenuAction::ToggleVsync);
    EXPECT_TRUE(load_options().options.vsync);
    EXPECT_TRUE(window().vsync);
    EXPECT_EQ(h.label_of(*h.button(MenuAction::ToggleVsync)), "VSync: On");

    h.click(MenuAction::ToggleFullscreen);
    EXPECT_FALSE(load_options().options.fullscreen);
    EXPECT_EQ(window().mode, WindowMode::Windowed);
    EXPECT_EQ(h.label_of(*h.button(MenuAction::ToggleFullscreen)), "Fullscreen: Off");
}

TEST_F(Settings, FrameLimitStepsAreSavedAndShown) {
    h.click(MenuAction::FrameLimitDown);
    EXPECT_EQ(h.options().frame_limit, 230u);
    EXPECT_EQ(load_options().options.frame_limit, 230u);
    EXPECT_EQ(frame_limit_text(), "Frame Limit: 230");
    // Only the frame limit moved, yet the window settings are written from the options too.
    EXPECT_EQ(window().vsync, false);
    EXPECT_EQ(window().mode, WindowMode::Windowed);
}

TEST_F(Settings, LabelsAreNotRewrittenWhileNothingChanges) {
    const Entity text = h.one_with<SettingsValuesText>();
    // A marker that no label function produces: if a system rewrote the text in either of the two
    // frames, it would be gone.
    h.world().get_mut<Text>(text)->text = "touched";
    h.frame();
    h.frame();
    EXPECT_EQ(frame_limit_text(), "touched");
}

TEST_F(Settings, BackReturnsWhereTheScreenWasOpenedFrom) {
    for (const AppState from : {AppState::Intro, AppState::Game}) {
        // Back leaves the settings state, so each origin needs an app of its own, in its own
        // folder, instead of the fixture's.
        TempFolder inner;
        ScreenHarness s(AppState::Settings);
        s.world().resource_mut<SettingsReturn>()->state = from;
        s.frame();
        s.click(MenuAction::Back);
        EXPECT_EQ(s.state(), from);
    }
}

class HandEditedSettings : public Settings {
  protected:
    HandEditedSettings() : Settings(Options{false, false, 5, false, ""}) {}
};

// Stored limits are taken as they are, without clamping. Up gives 5 + 10 = 15, still under the
// minimum because up checks only the upper bound; down from 15 would give 5 and is held at 30.
TEST_F(HandEditedSettings, OutOfRangeLimitIsShownThenStepsIntoRange) {
    EXPECT_EQ(frame_limit_text(), "Frame Limit: 5");
    h.click(MenuAction::FrameLimitUp);
    EXPECT_EQ(h.options().frame_limit, 15u);
    h.click(MenuAction::FrameLimitDown);
    EXPECT_EQ(h.options().frame_limit, 30u);
}

class HugeLimitSettings : public Settings {
  protected:
    HugeLimitSettings() : Settings(Options{false, false, 4294967295u, false, ""}) {}
};

// The start value is the largest 32-bit unsigned number, where a plain + 10 would wrap to 9. The
// held value must also be the one that is saved.
TEST_F(HugeLimitSettings, UpSaturatesInsteadOfWrapping) {
    h.click(MenuAction::FrameLimitUp);
    EXPECT_EQ(h.options().frame_limit, 360u);
    EXPECT_EQ(load_options().options.frame_limit, 360u);
}

} // namespace
} // namespace velmora::client::testing
