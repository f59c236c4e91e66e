// The HUD tree on entering play, what leaving play resets and keeps, and a trip to the settings
// screen and back.
#include "hud_harness.hpp"

#include "state/chat_log.hpp"
#include "ui/hud/actionbar/actionbar.hpp"
#include "ui/hud/hud_markers.hpp"
#include "ui/hud/icon_paths.hpp"
#include "ui/hud/pause.hpp"
#include "world/game_entity.hpp"

#include <velmora/ecs/hierarchy.hpp>

#include <gtest/gtest.h>

namespace velmora::client::testing {
namespace {

// Drives a client through the test harness and checks what the HUD holds on entering play, what
// leaving play resets, and what a rebuilt HUD shows. The tests enter the game and, where needed,
// write to shared resources such as HudFlags, PlayerData or Session, then run a frame so that the
// HUD can react. Moving to another AppState is what brings the resets about. Entities are found by
// their marker component, so a test that has the tree rebuilt must look them up again.
template <class... Markers>
void expect_one_of_each(HudHarness& h) {
    (
        [&] {
            // All markers share the one expectation below, so its line number would not tell which
            // of them failed. The type name is implementation-defined, which is good enough for a
            // message.
            SCOPED_TRACE(typeid(Markers).name());
            EXPECT_EQ(h.all_with<Markers>().size(), 1u);
        }(),
        ...);
}

TEST(HudTree, EnteringPlayBuildsEveryFixedElementOnce) {
    HudHarness h;
    h.enter_game();
    expect_one_of_each<HudRoot, WorldLabelLayer, PlayerPlateText, PlayerHpBar, PlayerXpBar, BuffIconBread,
                       PlayerBuffText, BuffIconCampfire, TargetPlate, TargetPlateText, TargetHpBarBg,
                       TargetHpBar, ChatBox, ChatLogText, ChatScrollTrack, ChatScrollThumb, HeldItemVisual,
                       ChatBar, ChatInputText, FpsText, TuningOpenButton, AdminOpenButton, GatherBar,
                       GatherBarFill, GatherBarLabel, ActionbarAttack, ActionbarIcon, TooltipRoot,
                       TooltipBox>(h);
    EXPECT_EQ(h.all_with<CircleButton>().size(), 2u);
    const TextField* chat = h.world().get<TextField>(h.one_with<ChatBar>());
    // Stops the test on a missing component, because the next lines read through the pointer.
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->placeholder, "Say something...");
    EXPECT_EQ(chat->max_len, 120u);
    EXPECT_EQ(h.world().get<TooltipText>(h.one_with<ActionbarAttack>())->text, "Auto Attack  [1]");
    EXPECT_EQ(h.world().get<IconPath>(h.one_with<ActionbarIcon>())->path, "textures/items/Fist01.png");
}

// Every top-level tree the HUD builds goes with the play-time entities.
TEST(HudTree, EveryHudRootWindowAndOverlayCarriesGameEntity) {
    HudHarness h;
    h.enter_game();
    h.res<HudFlags>().pause_open = true;
    h.res<HudFlags>().pw_change_open = true;
    // The two windows are asked for through flags, so a frame has to run before their trees exist.
    // They supply two of the four roots counted below.
    h.frame();
    ASSERT_EQ(h.all_with<PauseRoot>().size(), 1u);
    ASSERT_EQ(h.all_with<PwChangeRoot>().size(), 1u);
    std::size_t roots = 0;
    for (Entity e : h.all_with<Node>()) {
        // A node without a Parent is the top of a tree of its own; nodes further down are neither
        // counted nor checked.
        if (h.world().get<Parent>(e) == nullptr) {
            ++roots;
            EXPECT_NE(h.world().get<GameEntity>(e), nullptr)
                << "a root without GameEntity would outlive play";
        }
    }
    EXPECT_EQ(roots, 4u) << "label layer, HUD root, pause menu, password panel";
}

TEST(HudTeardown, LeavingPlayClosesEverythingButKeepsTheClientsOwnChatLines) {
    HudHarness h;
    h.enter_game();
    HudFlags open;
    open.vendor = "vendor_cloak";
    open.corpse = 4;
    open.house_chest = std::pair{7, 9};
    open.inventory_open = open.player_open = open.pause_open = open.chat_open = open.tune_open = true;
    h.res<HudFlags>() = open;
    h.res<ChatLog>().lines = {{"Bran", "hello", 1'700'000'000}, {"[SERVER]", "Welcome", 1'700'000'001}};
    h.res<ChatExtras>().lines = {{"[SERVER]", "Password changed.", 1'700'000'002}};
    h.res<CurrentTarget>() = CurrentTarget{"12", proto::TargetType::Mob};
    h.res<TextFocus>().field = h.one_with<ChatBar>();
    h.res<VendorUi>().tab = VendorTab::Sell;
    h.frame();
    // Has to hold before leaving play, or the false expected afterwards would prove nothing.
    ASSERT_TRUE(h.res<KeyboardCaptured>().captured);

    h.go_to(AppState::Settings);
    const HudFlags& flags = h.res<HudFlags>();
    EXPECT_FALSE(flags.vendor || flags.corpse || flags.house_chest);
    EXPECT_FALSE(flags.inventory_open || flags.player_open || flags.pause_open || flags.chat_open ||
                 flags.tune_open);
    // The list a line is in decides its fate, not its sender: this one loses its [SERVER] line
    // too, while the [SERVER] line in ChatExtras stays.
    EXPECT_TRUE(h.res<ChatLog>().lines.empty());
    ASSERT_EQ(h.res<ChatExtras>().lines.size(), 1u) << "merged back by the next full snapshot";
    EXPECT_EQ(h.res<ChatExtras>().lines[0].text, "Password changed.");
    EXPECT_EQ(h.res<CurrentTarget>().kind, proto::TargetType::None);
    EXPECT_EQ(h.res<CurrentTarget>().id, "");
    EXPECT_FALSE(h.res<KeyboardCaptured>().captured);
    EXPECT_FALSE(h.res<TextFocus>().field.has_value());
    EXPECT_EQ(h.res<VendorUi>().tab, VendorTab::Sell) << "kept for the whole run";
}

proto::EquipmentMap holding(const char* item) {
    proto::EquipmentMap equipment;
    (void)equipment.insert_or_assign("MainHand", item);
    return equipment;
}

// The attack slot's picture follows the main hand even when the equipment changed in a frame in
// which the slot did not exist: the HUD compares with what it shows instead of waiting for news.
TEST(HudAfterSettings, TheAttackSlotShowsTheWeaponEquippedWhileItsNodeWasMissing) {
    HudHarness h;
    h.enter_game();
    // A copy of the text, since the node it is read from is despawned below.
    const std::string fist = h.world().get<IconPath>(h.one_with<ActionbarIcon>())->path;

    // The tree is gone for a frame (as between a teardown and the next set-up) while news arrives.
    const Entity root = h.one_with<HudRoot>();
    h.world().despawn_recursive(root);
    h.res<PlayerData>().equipment = holding("Sword_08");
    // Raised for a frame in which no slot exists to take it up. A HUD that relied on this flag
    // alone would come back showing the fist.
    h.res<PlayerData>().changed = true;
    h.frame();
    // Leaving and entering again is what builds a new tree, with a new icon entity to look up.
    h.go_to(AppState::Settings);
    h.go_to(AppState::Game);
    h.frame();

    const std::string shown = h.world().get<IconPath>(h.one_with<ActionbarIcon>())->path;
    EXPECT_NE(shown, fist);
    // The file name is lower case although the item is "Sword_08", so the path is not simply the
    // equipped name with an ending added.
    EXPECT_EQ(shown, "textures/items/sword_08.png");

    // The flag is not raised here, in keeping with a slot that compares the equipment with the
    // picture it shows.
    h.res<PlayerData>().equipment.clear();
    h.frame();
    EXPECT_EQ(h.world().get<IconPath>(h.one_with<ActionbarIcon>())->path, fist)
        << "unequipping brings the fist back";
}

TEST(AdminButton, IsShownToAdminsOnlyAndHiddenWhenTheRightIsTakenAway) {
    HudHarness h;
    h.enter_game();
    const Entity button = h.one_with<AdminOpenButton>();
    EXPECT_EQ(h.world().get<Node>(button)->display, Display::Flex) << "built shown";
    h.frame();
    EXPECT_EQ(h.world().get<Node>(button)->display, Display::None) << "hidden by the first frame of play";
    // The same entity is read throughout: the button stays in the tree and just its display value
    // changes, in both directions.
    h.res<Session>().is_admin = true;
    h.frame();
    EXPECT_EQ(h.world().get<Node>(button)->display, Display::Flex);
    h.res<Session>().is_admin = false;
    h.frame();
    EXPECT_EQ(h.world().get<Node>(button)->display, Display::None);
}

} // namespace
} // namespace velmora::client::testing
