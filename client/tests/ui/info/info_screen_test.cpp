// The info screen headless: when its page is built again, what clicks on tabs, entries and the
// turn buttons change, and what a visit keeps for the next one.
#include "ui/screen_harness.hpp"
#include "ui/screens/info/info_entries.hpp"
#include "ui/screens/info/info_rules.hpp"
#include "ui/screens/info/info_screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

namespace velmora::client {
namespace {

using testing::ScreenHarness;

// The cases run in order on one InfoState, and each is judged against the key left by the one
// before. take_page_rebuild both compares and remembers: it returns true when the key differs, and
// the same key then gives false. Moving or removing a case can therefore change what the next one
// expects.
TEST(InfoRules, ThePageIsBuiltAgainExactlyWhenWhatItShowsChanged) {
    InfoState info;
    info.entry = mob_entry(proto::MobKind::Orc);
    // The first call has no earlier page to compare with and so must ask for a build. It also sets
    // the key that the "nothing changed" case relies on.
    ASSERT_TRUE(take_page_rebuild(info, info_page_key(info, false, "")));
    struct Case {
        const char* what;
        InfoTab tab;
        InfoEntry entry;
        bool image;
        const char* filter;
        bool rebuilt;
    };
    const Case cases[] = {
        {"nothing changed", InfoTab::Mobs, mob_entry(proto::MobKind::Orc), false, "", false},
        {"the stage image appeared", InfoTab::Mobs, mob_entry(proto::MobKind::Orc), true, "", true},
        {"same again", InfoTab::Mobs, mob_entry(proto::MobKind::Orc), true, "", false},
        {"another monster", InfoTab::Mobs, mob_entry(proto::MobKind::Troll), true, "", true},
        {"filter typed", InfoTab::Mobs, mob_entry(proto::MobKind::Troll), true, "KNIGHT", true},
        {"same filter in other case", InfoTab::Mobs, mob_entry(proto::MobKind::Troll), true, "knight", false},
        {"another tab", InfoTab::Classes, class_entry("Warrior"), true, "knight", true},
        {"another class", InfoTab::Classes, class_entry("Priest"), true, "knight", true},
        {"a model", InfoTab::Models, InfoEntry::model(2), true, "knight", true},
        {"another model", InfoTab::Models, InfoEntry::model(3), true, "knight", true},
        {"filter cleared", InfoTab::Models, InfoEntry::model(3), true, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        info.tab = c.tab;
        info.entry = c.entry;
        // The filter counts without regard to case: "KNIGHT" followed by "knight" leaves the key
        // equal, so no rebuild is due.
        EXPECT_EQ(take_page_rebuild(info, info_page_key(info, c.image, c.filter)), c.rebuilt);
    }
}

TEST(InfoRules, TabClicksDefaultsAndDroppedModels) {
    InfoState info;
    info.entry = mob_entry(proto::MobKind::Ghoul);
    // Clicking the open tab must not clear the selection; clicking another tab does, and leaves it
    // to pick_default_entry to fill the gap.
    click_tab(info, InfoTab::Mobs);
    EXPECT_EQ(info.entry, mob_entry(proto::MobKind::Ghoul)) << "the open tab keeps its entry";
    click_tab(info, InfoTab::Buildings);
    EXPECT_EQ(info.tab, InfoTab::Buildings);
    EXPECT_EQ(info.entry.kind, InfoEntryKind::None);
    // The number is the count of model files. It matters only for the Models tab, so zero still
    // gives the first building.
    pick_default_entry(info, 0);
    EXPECT_EQ(info.entry, building_entry(proto::HouseKind::House));

    click_tab(info, InfoTab::Models);
    pick_default_entry(info, 0);
    EXPECT_EQ(info.entry.kind, InfoEntryKind::None) << "no files, nothing selected";
    pick_default_entry(info, 4);
    EXPECT_EQ(info.entry, InfoEntry::model(0));
    info.entry = InfoEntry::model(3);
    // Four files have indexes 0 to 3, so model 3 stays; with three files the last index is 2 and
    // the selection is dropped.
    drop_missing_model(info, 4);
    EXPECT_EQ(info.entry, InfoEntry::model(3));
    drop_missing_model(info, 3);
    EXPECT_EQ(info.entry.kind, InfoEntryKind::None);
}

// Starts in the intro and switches to the info screen the way the program does, through NextState,
// so the entry systems run. Every test begins after the two frames that follow, with the page
// built.
class InfoScreen : public ::testing::Test {
  protected:
    InfoScreen() : h(AppState::Intro) {
        // Every frame advances the clock by exactly 0.25 s, which makes the model's spin
        // predictable.
        h.app().insert_resource(ManualTimeStep{0.25});
        h.frame();
        h.world().resource_mut<NextState<AppState>>()->set(AppState::Info);
        h.frame();
        h.frame();
    }

    InfoState& info() { return *h.world().resource_mut<InfoState>(); }
    Entity content() { return h.one_with<InfoContent>(); }
    // The first node of the page, which a rebuild replaces.
    Entity page() {
        const auto children = h.children_of(content());
        // An empty Entity means there is no page; a rebuild is recognised by this entity changing.
        return children.empty() ? Entity{} : children.front();
    }
    std::vector<std::string> page_texts() { return h.texts_under(content()); }
    bool page_shows(const std::string& text) {
        const auto texts = page_texts();
        // Compares whole texts, so "35" is not found inside a longer number or sentence.
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    Entity entry_button(const InfoEntry& entry) {
        for (Entity e : h.all_with<InfoEntryButton>()) {
            if (h.world().get<InfoEntryButton>(e)->entry == entry) {
                return e;
            }
        }
        // Records a failure but does not stop the test, so the caller goes on with an empty
        // Entity.
        ADD_FAILURE() << "no button for " << entry_display_name(entry);
        return Entity{};
    }
    Entity tab_button(InfoTab tab) {
        for (Entity e : h.all_with<InfoTabButton>()) {
            if (h.world().get<InfoTabButton>(e)->tab == tab) {
                return e;
            }
        }
        ADD_FAILURE() << "no tab " << info_tab_label(tab);
        return Entity{};
    }
    Entity rotate_button(float step) {
        for (Entity e : h.all_with<InfoRotateButton>()) {
            // Exact float comparison, so callers must compute the step just as the screen does: pi
            // / 4 as a float, with its sign.
            if (h.world().get<InfoRotateButton>(e)->step == step) {
                return e;
            }
        }
        ADD_FAILURE() << "no rotate button";
        return Entity{};
    }

    ScreenHarness h;
};

TEST_F(InfoScreen, OpensOnTheFirstMonsterAndBuildsThePageOnce) {
    EXPECT_EQ(h.state(), AppState::Info);
    EXPECT_EQ(info().tab, InfoTab::Mobs);
    EXPECT_EQ(info().entry, mob_entry(proto::MobKind::Skeleton));
    EXPECT_TRUE(page_shows("Skeleton"));
    EXPECT_TRUE(page_shows("35"));
    EXPECT_TRUE(page_shows("Copper Coin x1-2  40%"));
    EXPECT_EQ(h.all_with<InfoEntryButton>().size(), 12u);
    // Remembered so that two idle frames can show that the page is left alone; a rebuild would put
    // another entity in its place.
    const Entity built = page();
    h.frame();
    h.frame();
    EXPECT_EQ(page(), built) << "nothing changed, nothing rebuilt";

    const Entity skeleton = entry_button(mob_entry(proto::MobKind::Skeleton));
    EXPECT_EQ(h.world().get<BackgroundColor>(skeleton)->color, colours::selected);
    const auto tabs = h.all_with<InfoTabButton>();
    ASSERT_EQ(tabs.size(), 4u);
    EXPECT_EQ(h.world().get<BackgroundColor>(tab_button(InfoTab::Mobs))->color, colours::selected);
    EXPECT_EQ(h.world().get<BackgroundColor>(tab_button(InfoTab::Models))->color, colours::button_rest);
    // The filter row exists on every tab and is only hidden, so it can be looked up here and shown
    // later by changing its display.
    EXPECT_EQ(h.world().get<Node>(h.one_with<ModelFilterRow>())->display, Display::None);
}

TEST_F(InfoScreen, EntryAndTabClicksSelectAndRebuild) {
    const Entity first = page();
    h.click(entry_button(mob_entry(proto::MobKind::Troll)));
    EXPECT_EQ(info().entry, mob_entry(proto::MobKind::Troll));
    EXPECT_NE(page(), first);
    EXPECT_TRUE(page_shows("Troll"));
    EXPECT_TRUE(page_shows("185"));

    const Entity troll_page = page();
    h.click(tab_button(InfoTab::Mobs));
    EXPECT_EQ(info().entry, mob_entry(proto::MobKind::Troll)) << "the open tab keeps its entry";
    // The click changed neither tab nor entry, so the key is the same and the page must stay.
    EXPECT_EQ(page(), troll_page);

    h.click(tab_button(InfoTab::Classes));
    EXPECT_EQ(info().tab, InfoTab::Classes);
    // The switch cleared the Troll, and the tab's first entry was chosen before the click's frames
    // were over.
    EXPECT_EQ(info().entry, class_entry("Warrior"));
    EXPECT_TRUE(page_shows("Always available"));
    EXPECT_EQ(h.world().get<BackgroundColor>(tab_button(InfoTab::Classes))->color, colours::selected);
    EXPECT_EQ(h.world().get<BackgroundColor>(tab_button(InfoTab::Mobs))->color, colours::button_rest);

    h.click(tab_button(InfoTab::Models));
    EXPECT_EQ(h.world().get<Node>(h.one_with<ModelFilterRow>())->display, Display::Flex);
}

TEST_F(InfoScreen, TheTurnButtonsTurnTheModelByAQuarterOfPiOnTopOfTheSpin) {
    // Taken as the base because the model has already been turning during the frames of the
    // set-up.
    const float before = info().turn;
    h.click(rotate_button(-std::numbers::pi_v<float> / 4));
    // Two frames of 0.25 s at 0.5 rad/s, and one click.
    EXPECT_NEAR(info().turn, before + 2 * 0.25f * 0.5f - std::numbers::pi_v<float> / 4, 1e-5f);
    h.click(rotate_button(std::numbers::pi_v<float> / 4));
    // The two clicks cancel out, and what remains is the spin of four frames: 4 x 0.25 x 0.5 = 0.5
    // rad.
    EXPECT_NEAR(info().turn, before + 4 * 0.25f * 0.5f, 1e-5f);
}

TEST_F(InfoScreen, AnotherVisitKeepsTabAndEntryAndBuildsThePageAgain) {
    h.click(tab_button(InfoTab::Buildings));
    h.click(entry_button(building_entry(proto::HouseKind::Chapel)));
    h.click(h.button(MenuAction::Back).value());
    EXPECT_EQ(h.state(), AppState::Intro);
    EXPECT_TRUE(h.all_with<InfoContent>().empty());
    // Tab and entry outlive the visit, but the key of the built page must not. With it kept, the
    // next visit would find an equal key and leave its new, empty content without a page.
    EXPECT_FALSE(info().built.has_value());

    h.world().resource_mut<NextState<AppState>>()->set(AppState::Info);
    h.frame();
    h.frame();
    EXPECT_EQ(info().tab, InfoTab::Buildings);
    EXPECT_EQ(info().entry, building_entry(proto::HouseKind::Chapel));
    EXPECT_TRUE(page_shows("4 x 6 tiles"));
}

} // namespace
} // namespace velmora::client
