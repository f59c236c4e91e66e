// Every menu screen, entered and left, leaves no UI entity behind: its root carries `MenuRoot`
// and takes its whole tree along, password panel and rebuilt lists included.
#include "screen_harness.hpp"

#include "ui/hud/pause.hpp"
#include "ui/screens/accounts.hpp"
#include "ui/screens/characters.hpp"

namespace velmora::client::testing {
namespace {

// Every entity that is part of the UI: a node, a text or something pressable.
std::vector<Entity> ui_entities(ScreenHarness& h) {
    // An entity that carries several of these components is listed once for each. That does not
    // matter while callers ask only whether the list is empty, but the size in a failure message
    // can be higher than the number of entities.
    std::vector<Entity> found = h.all_with<Node>();
    for (Entity e : h.all_with<Text>()) {
        found.push_back(e);
    }
    for (Entity e : h.all_with<Interaction>()) {
        found.push_back(e);
    }
    return found;
}

// Requests the state through `NextState` and runs one frame. Both tests run at least one more
// frame before they count entities.
void go_to(ScreenHarness& h, AppState state) {
    h.world().resource_mut<NextState<AppState>>()->set(state);
    h.frame();
}

TEST(ScreenLifetime, EveryMenuScreenLeavesNoUiBehind) {
    struct Case {
        AppState state;
        const char* name;
        bool has_screen;
    };
    const std::vector<Case> cases{
        {AppState::Intro, "intro", true},
        {AppState::JoinServer, "join", true},
        {AppState::Login, "login", true},
        {AppState::Characters, "characters", true},
        {AppState::CreateCharacter, "create", true},
        {AppState::Settings, "settings", true},
        {AppState::Info, "info", true},
        {AppState::Accounts, "accounts", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        // Each case gets its own app, started in the play state, so whatever is left at the end
        // came from this one screen.
        ScreenHarness h(AppState::Game);
        h.session().is_admin = true; // so that the accounts screen stays up
        h.frame();
        ASSERT_TRUE(ui_entities(h).empty()) << "the play state has no screen here";

        go_to(h, c.state);
        // Fill the lists the screens rebuild inside their roots, and open the password panel.
        h.session().characters = {{"Aria", "Priest", 3, {}}, {"Bran", "Rogue", 7, {}}};
        // The list and its revision change together, here and for the accounts below. The row
        // counts checked further down depend on the screen having picked up both entries.
        h.session().characters_rev += 1;
        auto& accounts = *h.world().resource_mut<AdminAccounts>();
        accounts.accounts = {{"boss", true, 3}, {"anna", false, 0}};
        accounts.revision += 1;
        if (c.state == AppState::Characters) {
            h.click(MenuAction::ChangePassword);
        }
        h.frame();
        ASSERT_EQ(h.state(), c.state);
        // The open password panel has a `MenuRoot` of its own, so the characters screen counts 1 +
        // 1 = 2 roots and the others 1 + 0.
        EXPECT_EQ(h.all_with<MenuRoot>().size(),
                  (c.has_screen ? 1u : 0u) + (c.state == AppState::Characters ? 1u : 0u));
        if (c.state == AppState::Characters) {
            EXPECT_EQ(h.all_with<PwChangeRoot>().size(), 1u);
            EXPECT_EQ(h.all_with<CharacterRow>().size(), 2u);
        }
        if (c.state == AppState::Accounts) {
            EXPECT_EQ(h.all_with<AcctGrantToggle>().size(), 2u);
        }

        go_to(h, AppState::Game);
        h.frame();
        EXPECT_TRUE(ui_entities(h).empty()) << ui_entities(h).size() << " UI entities left";
        // The open flag sits in a resource, not on an entity, so removing the panel's tree would
        // not reset it. Left set, it would claim a panel that is gone.
        EXPECT_FALSE(h.hud().pw_change_open);
    }
}

TEST(ScreenLifetime, GoingFromScreenToScreenKeepsOnlyTheCurrentOne) {
    TempFolder folder;
    ScreenHarness h(AppState::Intro);
    h.session().is_admin = true;
    h.frame();
    // One app goes through the whole list, so a leftover from one screen shows up at the next.
    // Characters comes twice, and Intro is both start and end, which covers entering a screen
    // again.
    for (AppState state :
         {AppState::JoinServer, AppState::Login, AppState::Characters, AppState::Accounts,
          AppState::Characters, AppState::CreateCharacter, AppState::Settings, AppState::Intro}) {
        SCOPED_TRACE(static_cast<int>(state));
        go_to(h, state);
        h.frame();
        ASSERT_EQ(h.all_with<MenuRoot>().size(), 1u);
        const Entity root = h.one_with<MenuRoot>();
        for (Entity e : h.all_with<Node>()) {
            Entity top = e;
            // Climbs the `Parent` links to the entity that has none. A node left from an earlier
            // screen, or spawned without a parent, ends somewhere other than the current root.
            while (const Parent* parent = h.world().get<Parent>(top)) {
                top = parent->entity;
            }
            EXPECT_EQ(top, root) << "every node hangs below the current screen's root";
        }
    }
}

} // namespace
} // namespace velmora::client::testing
