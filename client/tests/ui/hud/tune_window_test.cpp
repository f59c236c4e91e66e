// The Tune window in play: open for every player, its tabs following the equipment, and its buttons
// nudging, resetting and copying the held and worn grip tables while the value texts follow.
#include "hud_harness.hpp"

#include "ui/hud/admin/admin_state.hpp"

#include "ui/hud/grips/grip_copy.hpp"
#include "ui/hud/grips/grip_widgets.hpp"
#include "ui/hud/hud_markers.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/tuning/tune_state.hpp"
#include "ui/hud/windows/game_window.hpp"
#include "ui/hud/windows/window_place.hpp"
#include "world/weapon/grip.hpp"
#include "world/weapon/grip_tables.hpp"

#include <log_capture.hpp>

#include <velmora/platform/clipboard.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velmora::client::testing {
namespace {

// Drives the Tune window through its real buttons and reads back both the grip tables and the
// texts on screen. Tests usually put on equipment first, open the window, press tabs or nudges,
// and compare the held and worn maps with the labels and readout. Nodes are found by component and
// not by stored handles, because a change of tab or equipment can rebuild the content. Where a
// test does keep entities, it does so to prove that they were not rebuilt. The fallback grips, the
// selected tab and the clipboard are resources shared by the window and the test.
class TuneWindow : public ::testing::Test {
  protected:
    TuneWindow() {
        h.connect();
        h.enter_game();
        h.frame();
    }

    // One frame sees the button pressed and a second sees it back at None, so pressing the same
    // button again counts as a new press.
    void press(Entity e) {
        h.set_interaction(e, Interaction::Pressed);
        h.frame();
        h.set_interaction(e, Interaction::None);
        h.frame();
    }
    // Opening, closing and changing tabs or equipment can take more than one frame to reach the
    // nodes, so tests settle before looking up new ones.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            h.frame();
        }
    }
    // Replaces the whole map, so a slot left out of the argument is taken off.
    void equip(proto::EquipmentMap equipment) {
        h.res<PlayerData>().equipment = std::move(equipment);
        settle();
    }
    // The button toggles the window: calling this while it is open closes it.
    void open() {
        press(h.one_with<TuningOpenButton>());
        settle();
    }
    std::optional<Entity> window() {
        for (Entity e : h.all_with<GameWindow>()) {
            if (h.world().get<GameWindow>(e)->kind == WindowKind::Tune) {
                return e;
            }
        }
        return std::nullopt;
    }
    std::string text_of(Entity e) { return h.world().get<Text>(e)->text; }
    std::string first_child_text(Entity e) { return text_of(h.world().get<Children>(e)->entities.front()); }
    // The body's texts that no button or label component names: the header or the empty page.
    std::vector<std::string> body_texts() {
        // Only direct children of the body are read, so texts inside buttons and rows are left
        // out. The window must be open, since value() throws on an empty optional. The copy status
        // line is skipped because it comes and goes with copying, not with the page.
        std::vector<std::string> texts;
        const Entity body = h.world().get<GameWindow>(window().value())->body;
        for (Entity child : h.world().get<Children>(body)->entities) {
            if (const Text* text = h.world().get<Text>(child);
                text && !h.world().get<CopyStatusLine>(child)) {
                texts.push_back(text->text);
            }
        }
        return texts;
    }
    std::vector<std::string> tab_labels() {
        std::vector<std::string> labels;
        for (Entity e : h.all_with<TuneTabButton>()) {
            labels.push_back(first_child_text(e));
        }
        return labels;
    }
    // A missing tab records a failure and returns an empty Entity; the test goes on, so look at
    // the first failure in the output.
    Entity tab_button(const TuneTab& tab) {
        for (Entity e : h.all_with<TuneTabButton>()) {
            if (h.world().get<TuneTabButton>(e)->tab == tab) {
                return e;
            }
        }
        ADD_FAILURE() << "no such tab";
        return Entity{};
    }
    // C is HeldNudge or WornNudge. A field has two buttons told apart by the sign of their delta,
    // so the caller names the direction and needs no step size.
    template <class C>
    Entity nudge(GripField field, bool plus) {
        for (Entity e : h.all_with<C>()) {
            const C& n = *h.world().get<C>(e);
            if (n.field == field && (n.delta > 0) == plus) {
                return e;
            }
        }
        ADD_FAILURE() << "no such nudge";
        return Entity{};
    }
    // Label is HeldValueLabel or WornValueLabel, and the text is returned as shown, with its sign
    // and two decimals, such as "+0.16".
    template <class Label>
    std::string value_text(GripField field) {
        for (Entity e : h.all_with<Label>()) {
            if (h.world().get<Label>(e)->field == field) {
                return text_of(e);
            }
        }
        ADD_FAILURE() << "no such value";
        return {};
    }
    // Both maps are returned by reference and change with the next press; copy them to compare
    // before and after.
    const GripMap& held() { return h.res<HeldGrips>().grips; }
    const GripMap& worn() { return h.res<WornGrips>().grips; }

    HudHarness h;
};

TEST_F(TuneWindow, TheTuneButtonOpensItForEveryPlayerWithNothingToTune) {
    // The harness enters the game as an ordinary player, which is what makes this a test for every
    // player.
    ASSERT_FALSE(h.res<Session>().is_admin);
    open();
    ASSERT_TRUE(window());
    const Node& node = *h.world().get<Node>(*window());
    EXPECT_EQ(node.left, px(960));
    EXPECT_EQ(node.top, px(160));
    EXPECT_EQ(node.width, px(300));
    EXPECT_TRUE(h.all_with<TuneTabButton>().empty());
    EXPECT_EQ(body_texts(), (std::vector<std::string>{"Nothing worn.\nEquip gear to tune it."}));
    EXPECT_EQ(h.res<TuneState>().tab, TuneTab{});

    // The same button closes the window again.
    press(h.one_with<TuningOpenButton>());
    settle();
    EXPECT_FALSE(window());
}

TEST_F(TuneWindow, ItReopensWhereItWasDragged) {
    // The place is stored before the window exists, so it must be read when the window opens.
    h.res<WindowPositions>().places[WindowKind::Tune] = WindowPlace{500, 240};
    open();
    const Node& node = *h.world().get<Node>(window().value());
    EXPECT_EQ(node.left, px(500));
    EXPECT_EQ(node.top, px(240));
}

TEST_F(TuneWindow, TabsFollowTheEquipmentAndTheSelectionMovesWhenItsPieceGoes) {
    // The neck piece is a known item but its slot has no tab, so two labels come from three worn
    // pieces.
    equip({{"Chest", "Plate_Chest_04"}, {"MainHand", "Axe_01"}, {"Neck", "Plate_Head_04"}});
    open();
    EXPECT_EQ(tab_labels(), (std::vector<std::string>{"Main Hand", "Chest"}));
    EXPECT_EQ(h.res<TuneState>().tab, TuneTab::held(HeldHand::Main));
    EXPECT_EQ(h.world().get<BackgroundColor>(tab_button(TuneTab::held(HeldHand::Main)))->color, SELECTED_TAB);
    EXPECT_EQ(body_texts()[0], "Main Hand: Axe");
    // Seven values can be tuned, three for position, three for rotation and one for scale, each
    // with a minus and a plus button: 7 x 2 = 14.
    EXPECT_EQ(h.all_with<HeldNudge>().size(), 14u);
    EXPECT_EQ(value_text<HeldValueLabel>(GripField::MoveX), "-0.07") << "the axe's own grip";
    EXPECT_EQ(text_of(h.one_with<HeldReadout>()), "T=(-0.07,+0.08,+0.43)\nR=(+1.40,+0.00,+0.15)\nS=1.25");

    // A tab press selects; the same tab again changes nothing.
    press(tab_button(TuneTab::worn(4)));
    settle();
    EXPECT_EQ(body_texts()[0], "Chest: Simple Plate Cuirass");
    EXPECT_EQ(value_text<WornValueLabel>(GripField::MoveY), "+0.23");
    // Kept across the second press: a rebuild would despawn this button, so its survival proves
    // that the content was left alone.
    const Entity row_button = nudge<WornNudge>(GripField::Scale, true);
    press(tab_button(TuneTab::worn(4)));
    settle();
    EXPECT_TRUE(h.world().is_alive(row_button)) << "not rebuilt";

    // The selected chest piece goes: the first tab is selected and the content rebuilt.
    equip({{"MainHand", "Axe_01"}});
    // The worn tab 4 is no longer listed, so the selection moves to the first tab without any
    // press.
    EXPECT_EQ(h.res<TuneState>().tab, TuneTab::held(HeldHand::Main));
    EXPECT_EQ(tab_labels(), (std::vector<std::string>{"Main Hand"}));
    EXPECT_EQ(body_texts()[0], "Main Hand: Axe");
    EXPECT_TRUE(h.all_with<WornNudge>().empty());
}

TEST_F(TuneWindow, TheSelectionIsKeptValidWhileTheWindowIsClosed) {
    // The window is never opened here, so the selection must be corrected by the equipment change
    // alone. Otherwise opening the window later could start on a piece that is gone.
    equip({{"Head", "Plate_Head_04"}});
    EXPECT_EQ(h.res<TuneState>().tab, TuneTab::worn(2));
    equip({});
    EXPECT_EQ(h.res<TuneState>().tab, TuneTab{});
}

TEST_F(TuneWindow, ADaggerReplacedByAShieldTakesTheShieldsFallback) {
    equip({{"OffHand", "Dagger_04"}});
    open();
    EXPECT_EQ(h.res<TuneState>().tab, TuneTab::held(HeldHand::Offhand));
    EXPECT_EQ(value_text<HeldValueLabel>(GripField::MoveY), "-0.06") << "DaggerGrip";
    // The slot stays the same but the tab changes from Offhand to Shield, so both the title and
    // the fallback behind the values have to follow.
    equip({{"OffHand", "Shield_04"}});
    EXPECT_EQ(h.res<TuneState>().tab, TuneTab::held(HeldHand::Shield));
    EXPECT_EQ(body_texts()[0], "Off Hand: Simple Shield");
    EXPECT_EQ(value_text<HeldValueLabel>(GripField::MoveX), "-0.10") << "ShieldGrip";
}

TEST_F(TuneWindow, TheFirstHeldNudgeCopiesTheGripInEffectUnderTheItemsKey) {
    equip({{"MainHand", "Sword_04"}});
    open();
    // Taken before the nudge; equal lists afterwards mean the same entities are still there.
    const std::vector<Entity> tabs = h.all_with<TuneTabButton>();
    const std::vector<Entity> rows = h.all_with<HeldNudge>();
    press(nudge<HeldNudge>(GripField::MoveX, true));
    ASSERT_TRUE(held().contains("Sword_04@hand_r"));
    // The sword has no entry, so the first nudge starts from the weapon fallback: x goes from 0.01
    // to 0.02 and the other values are copied unchanged. The result is stored under the item's
    // key, so other items on the same fallback are not moved.
    Grip expected = WeaponGrip{}.grip;
    expected.t.x += 0.01f;
    EXPECT_EQ(held().at("Sword_04@hand_r"), expected);
    EXPECT_EQ(h.res<WeaponGrip>().grip, WeaponGrip{}.grip) << "the fallback keeps its value";
    EXPECT_EQ(value_text<HeldValueLabel>(GripField::MoveX), "+0.02");
    EXPECT_EQ(text_of(h.one_with<HeldReadout>()), "T=(+0.02,-0.01,+0.51)\nR=(+1.40,+1.55,+0.15)\nS=1.25");
    EXPECT_EQ(h.all_with<TuneTabButton>(), tabs) << "a nudge rebuilds nothing";
    EXPECT_EQ(h.all_with<HeldNudge>(), rows);
}

// An item without a grip of its own is held by its hand's fallback grip: when an admin changes that
// fallback in the Admin window, the open Tune page of the same item shows the new values in place.
TEST_F(TuneWindow, AFallbackChangedInTheAdminWindowShowsInTheValueRowsAndTheReadout) {
    h.res<Session>().is_admin = true;
    equip({{"MainHand", "Sword_04"}, {"OffHand", "Dagger_04"}});
    open();
    press(h.one_with<AdminOpenButton>());
    settle();
    ASSERT_EQ(h.res<TuneState>().tab, TuneTab::held(HeldHand::Main));
    ASSERT_EQ(value_text<HeldValueLabel>(GripField::MoveX), "+0.01");
    const std::vector<Entity> rows = h.all_with<HeldValueLabel>();

    // The Admin window has nudges for several fallback grips, so the grip must be matched as well
    // as the field and direction.
    const auto weapon_nudge = [&](GripField field, bool plus) {
        for (Entity e : h.all_with<GripNudge>()) {
            const GripNudge& n = *h.world().get<GripNudge>(e);
            if (n.grip == FallbackGrip::Weapon && n.field == field && (n.delta > 0) == plus) {
                return e;
            }
        }
        ADD_FAILURE() << "no such Admin nudge";
        return Entity{};
    };
    // Two steps of 0.01 take x from +0.01 to +0.03, and one scale step of 0.05 takes 1.25 to 1.20.
    press(weapon_nudge(GripField::MoveX, true));
    press(weapon_nudge(GripField::MoveX, true));
    press(weapon_nudge(GripField::Scale, false));

    EXPECT_FALSE(held().contains("Sword_04@hand_r")) << "the item still has no grip of its own";
    EXPECT_EQ(value_text<HeldValueLabel>(GripField::MoveX), "+0.03");
    EXPECT_EQ(value_text<HeldValueLabel>(GripField::Scale), "+1.20");
    EXPECT_EQ(text_of(h.one_with<HeldReadout>()), "T=(+0.03,-0.01,+0.51)\nR=(+1.40,+1.55,+0.15)\nS=1.20");
    EXPECT_EQ(h.all_with<HeldValueLabel>(), rows) << "the same rows, updated in place";
}

TEST_F(TuneWindow, AHeldResetRestoresTheBuiltInEntryOrRemovesTheTunedOne) {
    struct Case {
        const char* item;
        const char* key;
        std::optional<Grip> after; // none: no entry
        const char* move_x_after;
    };
    // The axe has a built-in entry, so a reset puts that one back. Sword_08 has none, so its tuned
    // entry is erased and the value shown is the weapon fallback's +0.01 again.
    const Case cases[] = {
        {"Axe_01", "Axe_01@hand_r", default_held_grips().grips.at("Axe_01@hand_r"), "-0.07"},
        {"Sword_08", "Sword_08@hand_r", std::nullopt, "+0.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        equip({{"MainHand", c.item}});
        open();
        // Two nudges move the value well off its start, so a reset that only undid the last step
        // would be caught.
        press(nudge<HeldNudge>(GripField::MoveX, false));
        press(nudge<HeldNudge>(GripField::MoveX, false));
        ASSERT_TRUE(held().contains(c.key));
        press(h.one_with<HeldReset>());
        EXPECT_EQ(held().contains(c.key), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(held().at(c.key), *c.after);
        }
        EXPECT_EQ(value_text<HeldValueLabel>(GripField::MoveX), c.move_x_after);
        // Closes the window, so that open() in the next case opens it and does not toggle it shut.
        press(h.one_with<TuningOpenButton>());
        settle();
    }
}

TEST_F(TuneWindow, WornNudgesSeedTheSlotDefaultAndResetsFollowTheBuiltInTable) {
    equip({{"Back", "Cloak_04"}, {"Head", "Plate_Head_04"}});
    open();
    // Head comes before Back in the tab order, so the cloak's tab has to be chosen by hand.
    press(tab_button(TuneTab::worn(11)));
    settle();
    EXPECT_EQ(value_text<WornValueLabel>(GripField::MoveY), "+0.16") << "the Back slot's default";
    press(nudge<WornNudge>(GripField::MoveY, false));
    ASSERT_TRUE(worn().contains("Cloak_04"));
    // The subtraction repeats the nudge's arithmetic; 0.15f need not be the very same float. The
    // other values are seeded from the slot default.
    EXPECT_EQ(worn().at("Cloak_04"), (Grip{{0.0f, 0.16f - 0.01f, -0.16f}, {0, 0, 0}, 1.0f}));
    EXPECT_EQ(value_text<WornValueLabel>(GripField::MoveY), "+0.15");
    // Cloak_04 has no built-in entry, so the reset erases the tuned one and the slot default shows
    // again. The helmet below has an entry, which is restored.
    press(h.one_with<WornReset>());
    EXPECT_FALSE(worn().contains("Cloak_04"));
    EXPECT_EQ(value_text<WornValueLabel>(GripField::MoveY), "+0.16");

    press(tab_button(TuneTab::worn(2)));
    settle();
    // One lookup serves all the presses, because a nudge updates the values without rebuilding the
    // buttons.
    const Entity minus_scale = nudge<WornNudge>(GripField::Scale, false);
    // Enough presses to run from 1.00 into the lower limit, where the scale must stop and stay
    // however often minus is pressed.
    for (int i = 0; i < 25; ++i) {
        press(minus_scale);
    }
    EXPECT_FLOAT_EQ(worn().at("Plate_Head_04").s, MIN_GRIP_SCALE);
    press(h.one_with<WornReset>());
    EXPECT_EQ(worn().at("Plate_Head_04"), default_worn_grips().grips.at("Plate_Head_04"));
    EXPECT_EQ(value_text<WornValueLabel>(GripField::Scale), "+1.00");
}

TEST_F(TuneWindow, CopyPutsTheGripInEffectOnTheClipboardOrReportsWhyNot) {
    // The refused case depends on the system clipboard failing. On a machine where it works, the
    // test stops here and does not report a wrong result later.
    ASSERT_FALSE(Clipboard{true}.set_text("probe").ok()) << "needs the system clipboard to refuse (no video)";
    equip({{"MainHand", "Axe_01"}, {"Back", "Cloak_04"}});
    open();
    // A held copy carries the item's key along with the grip, and a worn copy only the grip under
    // a comment with the item's name. Numbers have three decimals, so -0.07 becomes -0.070.
    const std::string held_text =
        "(\n"
        "    // Axe_01\n"
        "    std::string(\"Axe_01@hand_r\"),\n"
        "    Grip{.t = glm::vec3(-0.070, 0.080, 0.430), .r = glm::vec3(1.400, 0.000, "
        "0.150), .s = 1.250},\n"
        "),";
    const std::string worn_text = "// Cloak_04\n"
                                  "Grip{.t = glm::vec3(0.000, 0.160, -0.160), .r = glm::vec3(0.000, 0.000, "
                                  "0.000), .s = 1.000},";
    struct Case {
        const char* name;
        TuneTab tab;
        std::optional<bool> system_clipboard; // none: no clipboard at all
        const char* log;
        std::string copied; // empty: the copy failed
    };
    // The flag picks the clipboard: false is a private one that accepts text, true the system one
    // that refuses here, and none leaves no resource at all. The worn cases use a cloak without an
    // entry, so the text must come from the slot default.
    const Case cases[] = {
        {"held, private", TuneTab::held(HeldHand::Main), false, "held grip for Axe_01 copied to clipboard",
         held_text},
        {"held, refused", TuneTab::held(HeldHand::Main), true, "clipboard copy failed: ", ""},
        {"worn never nudged, private", TuneTab::worn(11), false, "worn grip for Cloak_04 copied to clipboard",
         worn_text},
        {"worn, no clipboard", TuneTab::worn(11), std::nullopt, "clipboard copy failed: no clipboard", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press(tab_button(c.tab));
        settle();
        // Removed first in each case, so that nothing copied earlier is left to satisfy the check
        // and the last case really has no clipboard.
        h.world().remove_resource<Clipboard>();
        if (c.system_clipboard) {
            h.world().insert_resource(Clipboard{*c.system_clipboard});
        }
        // These are copies, not references, so they can show that copying a grip adds no entry,
        // even for an item that still uses a default.
        const GripMap held_before = held();
        const GripMap worn_before = worn();
        // Created after the tab press and anew for each case, so the count of one covers this copy
        // alone.
        const test::LogCapture log("client::ui::hud::tuning");
        if (c.tab.kind == TuneTabKind::Held) {
            press(h.one_with<HeldCopy>());
        } else {
            press(h.one_with<WornCopy>());
        }
        EXPECT_EQ(log.count_containing(c.log), 1u);
        const std::string status = text_of(h.one_with<CopyStatusLine>());
        if (c.copied.empty()) {
            // rfind with position 0 matches only at the start of the text, so this is a test for
            // the prefix; the size check then asks for a reason after it.
            EXPECT_EQ(status.rfind("clipboard copy failed: ", 0), 0u) << status;
            EXPECT_GT(status.size(), std::string("clipboard copy failed: ").size()) << "the reason is given";
        } else {
            // Success leaves the status line empty and is reported in the log only.
            EXPECT_EQ(status, "");
            EXPECT_EQ(h.world().resource<Clipboard>()->get_text(), c.copied);
        }
        EXPECT_EQ(held(), held_before);
        EXPECT_EQ(worn(), worn_before);
    }
}

} // namespace
} // namespace velmora::client::testing
