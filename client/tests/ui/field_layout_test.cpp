// Single-line fields laid out with the real UI font: long text stays on one line inside the field,
// with its end (the caret) in view.
#include "screen_harness.hpp"

#include "ui/screens/accounts.hpp"
#include "ui/screens/join.hpp"

#include <velmora/ui/ui_plugin.hpp>

namespace velmora::client::testing {
namespace {

void add_ui_layout(ScreenHarness& h) {
    ui::UiSettings settings;
    settings.font_path = VELMORA_TEST_FONT;
    h.app().add_plugins(ui::UiPlugin{settings});
}

Entity label_of_field(ScreenHarness& h, Entity field) {
    return h.children_of(field).at(0);
}

const ui::ComputedNode& computed(ScreenHarness& h, Entity e) {
    return *h.world().get<ui::ComputedNode>(e);
}

// Types `text` into `field` and checks that its label is one line of `line_height`, ends at the
// field's content end (`inset` from its right edge) and is cut to the field.
void expect_one_line_with_end_in_view(ScreenHarness& h, Entity field, const std::string& text, float inset) {
    const Entity label = label_of_field(h, field);
    const float line_height = computed(h, label).rect.height; // the placeholder's single line
    h.world().resource_mut<TextFocus>()->field = field;
    h.type(text);
    ASSERT_EQ(h.text_of(label), text + "_");
    const ui::Rect box = computed(h, field).rect;
    const ui::ComputedNode& shown = computed(h, label);
    EXPECT_FLOAT_EQ(shown.rect.height, line_height) << "one line";
    EXPECT_NEAR(shown.rect.x + shown.rect.width, box.x + box.width - inset, 0.5f) << "the caret shows";
    EXPECT_GE(shown.clip.x, box.x);
    EXPECT_LE(shown.clip.x + shown.clip.width, box.x + box.width);
    EXPECT_GE(shown.clip.y, box.y);
    EXPECT_LE(shown.clip.y + shown.clip.height, box.y + box.height);
}

TEST(FieldLayout, KitFieldShowsOneLineWithTheCaretInView) {
    const std::string addresses[] = {"a-rather-long-server.example.org:4000", std::string(63, '8')};
    for (const std::string& address : addresses) {
        SCOPED_TRACE(address);
        TempFolder folder;
        ScreenHarness h(AppState::JoinServer);
        add_ui_layout(h);
        h.frame();
        expect_one_line_with_end_in_view(h, h.one_with<IpField>(), address, 12);
    }
}

TEST(FieldLayout, ShortTextStaysLeftAligned) {
    TempFolder folder;
    ScreenHarness h(AppState::JoinServer);
    add_ui_layout(h);
    h.frame();
    const Entity field = h.one_with<IpField>();
    h.world().resource_mut<TextFocus>()->field = field;
    h.type("10.0.0.5");
    EXPECT_FLOAT_EQ(computed(h, label_of_field(h, field)).rect.x, computed(h, field).rect.x + 12);
}

TEST(FieldLayout, AccountsFieldsShowOneLineWithTheCaretInView) {
    TempFolder folder;
    ScreenHarness h(AppState::Accounts);
    h.world().init_resource<AdminAccounts>();
    h.connect();
    h.session().is_admin = true;
    add_ui_layout(h);
    h.frame();
    expect_one_line_with_end_in_view(h, h.one_with<AcctNameField>(), std::string(31, 'W'), 10);
}

} // namespace
} // namespace velmora::client::testing
