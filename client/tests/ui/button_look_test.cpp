// Every kind of button on the screens and the password panel keeps its measures and colours.
#include "screen_harness.hpp"

#include "ui/hud/pause.hpp"
#include "ui/screens/create.hpp"

namespace velmora::client::testing {
namespace {

// Expected measures of one button in pixels. A radius of 0 also covers a button that has no
// BorderRadius component.
struct Look {
    float width, height, radius, font;
};

// The ASSERT checks guard pointers and the child list used after them; on failure they leave this
// function only, not the calling test. The button must be neither hovered nor pressed, since its
// background is compared with the rest colour.
void expect_button_look(ScreenHarness& h, Entity button, const Look& want) {
    const Node* node = h.world().get<Node>(button);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->width, px(want.width));
    EXPECT_EQ(node->height, px(want.height));
    EXPECT_EQ(node->align_items, Align::Center);
    EXPECT_EQ(node->justify_content, Justify::Center);
    const auto* radius = h.world().get<BorderRadius>(button);
    const float corner = radius == nullptr ? 0 : radius->top_left;
    EXPECT_EQ(corner, want.radius);
    if (radius != nullptr) {
        // Top left and bottom right are compared as a sample of the four corners.
        EXPECT_EQ(radius->bottom_right, want.radius);
    }
    EXPECT_EQ(h.world().get<BackgroundColor>(button)->color, colours::button_rest);
    ASSERT_NE(h.world().get<Interaction>(button), nullptr);
    const auto children = h.children_of(button);
    ASSERT_EQ(children.size(), 1u);
    const Text* label = h.world().get<Text>(children[0]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font_size, want.font);
    EXPECT_EQ(label->color, colours::text);
}

// Takes the first match in the order of the candidates, so a label that occurs twice yields the
// earlier button. A missing label is recorded as a failure, and a default entity is returned.
Entity first_with_label(ScreenHarness& h, const std::vector<Entity>& candidates, const std::string& label) {
    for (Entity e : candidates) {
        if (h.label_of(e) == label) {
            return e;
        }
    }
    ADD_FAILURE() << "no button labelled " << label;
    return Entity{};
}

TEST(ButtonLook, EachScreenKeepsItsButtonMeasures) {
    struct Case {
        AppState state;
        std::string label;
        Look look;
        bool follows_pointer; // carries MenuButton
    };
    const std::vector<Case> cases{
        {AppState::Intro, "Join Server", {240, 64, 6, 22}, true},
        {AppState::Login, "Create Account", {240, 64, 6, 22}, true},
        {AppState::Characters, "Create New", {170, 48, 6, 18}, true},
        {AppState::Settings, "-", {48, 48, 0, 22}, true},
        {AppState::Settings, "Back", {240, 64, 6, 22}, true},
        {AppState::CreateCharacter, "Rogue", {130, 44, 6, 18}, false},
        {AppState::Characters, "Cancel", {220, 40, 6, 16}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own folder and app, so a panel opened or a state entered by one case
        // cannot affect the next.
        TempFolder folder;
        ScreenHarness h(c.state);
        h.session().unlocked_classes = {"Rogue"}; // neither locked nor selected: the rest colour
        h.frame();
        // Cancel belongs to the password panel, so the panel is opened and given a frame to appear
        // before the buttons are collected.
        if (c.label == "Cancel") {
            h.hud().pw_change_open = true;
            h.frame();
        }
        std::vector<Entity> candidates = h.all_with<Interaction>();
        const Entity button = first_with_label(h, candidates, c.label);
        expect_button_look(h, button, c.look);
        // Checked in both directions: the class choice and the panel's Cancel must not carry
        // MenuButton.
        EXPECT_EQ(h.world().has<MenuButton>(button), c.follows_pointer);
    }
}

} // namespace
} // namespace velmora::client::testing
