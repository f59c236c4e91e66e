// The house panel and the demolition dialog: which selections show the panel, what the dialog
// names, and that "Demolish" asks for exactly the own building the dialog names, or for nothing.
#include "hud_harness.hpp"

#include "state/blocks_clicks.hpp"
#include "ui/hud/house/house_panel.hpp"
#include "ui/hud/ui_hover.hpp"
#include "world/game_entity.hpp"

#include <velmora/ecs/hierarchy.hpp>
#include <velmora/ui/ui_plugin.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::client::testing {
namespace {

using CM = proto::ClientMessage;
// The demolition test spells out this tile's encoded bytes, so changing either coordinate means
// changing those bytes too.
constexpr HouseTile kHome{120, 300};
constexpr HouseTile kChapel{64, 410};
constexpr HouseTile kNeighbour{90, 95};

// `placed_by` is set to a name that matches no account used here, so a building can count as the
// player's own only through `owner`.
proto::HouseSnapshot house(HouseTile tile, proto::HouseKind kind, std::string owner) {
    proto::HouseSnapshot h;
    h.tx = tile.first;
    h.ty = tile.second;
    h.kind = kind;
    h.owner = std::move(owner);
    h.placed_by = "someone";
    return h;
}

// A HUD in play with three buildings: the own house and chapel, and a neighbour's tavern.
struct HouseFlow {
    // The order of the three pushes matters: tests reach the own house as the first element,
    // through `begin()` and `at(0)`. Its owner is "Ann" while the account is "ann", so each flow
    // that starts from it also relies on names matching without regard to case.
    HouseFlow() {
        h.connect();
        h.enter_game();
        h.res<Session>().account_name = "ann";
        auto& houses = h.res<WorldState>().snapshot.houses;
        houses.push_back(house(kHome, proto::HouseKind::House, "Ann"));
        houses.push_back(house(kChapel, proto::HouseKind::Chapel, "ann"));
        houses.push_back(house(kNeighbour, proto::HouseKind::Tavern, "bea"));
    }
    // Only writes the selection; the panel follows when the next frame runs.
    void select(std::optional<HouseTile> tile) { h.res<SelectedHouse>().tile = tile; }
    // No panel gives nullopt, which tells "not shown" apart from a wrong label. The label is found
    // by position, as the first child of the panel's first child, so putting another node before
    // either one breaks this lookup.
    std::optional<std::string> panel_text() {
        const auto panels = h.all_with<HousePanel>();
        if (panels.empty()) {
            return std::nullopt;
        }
        EXPECT_EQ(panels.size(), 1u);
        const Entity button = h.world().get<Children>(panels[0])->entities.at(0);
        EXPECT_TRUE(h.world().has<DemolishButton>(button));
        return h.world().get<Text>(h.world().get<Children>(button)->entities.at(0))->text;
    }
    // Collects text only from direct children of the dialog root, in child order. A caller can
    // therefore compare the title and body without the labels of the buttons.
    std::vector<std::string> dialog_texts() {
        std::vector<std::string> texts;
        for (Entity child : h.world().get<Children>(h.one_with<DemolishConfirmRoot>())->entities) {
            if (const Text* text = h.world().get<Text>(child)) {
                texts.push_back(text->text);
            }
        }
        return texts;
    }
    // The failure is recorded with ADD_FAILURE because GoogleTest's fatal assertions return
    // without a value and cannot be used in a function that returns an Entity.
    Entity dialog_button(DemolishAction action) {
        for (Entity e : h.all_with<DemolishAction>()) {
            if (*h.world().get<DemolishAction>(e) == action) {
                return e;
            }
        }
        ADD_FAILURE() << "no dialog button " << static_cast<int>(action);
        return Entity{};
    }
    // The node stays Pressed afterwards. Pressing the same node again would need another state in
    // between to count as a change.
    void press(Entity e) {
        h.set_interaction(e, Interaction::Pressed);
        h.frame();
    }
    // Selects `tile`, presses the panel's button and lets the dialog be built.
    void open_dialog_for(HouseTile tile) {
        // Three frames are needed: the first builds the panel, the second handles the press and
        // raises the flag, and the third builds the dialog from that flag. An ASSERT that fails
        // here ends this helper, not the test that called it.
        select(tile);
        h.frame();
        press(h.one_with<DemolishButton>());
        ASSERT_TRUE(h.res<HudFlags>().demolish_confirm_open);
        h.frame();
        ASSERT_EQ(h.all_with<DemolishConfirmRoot>().size(), 1u);
    }

    HudHarness h;
};

// The flow is kept apart from the fixture so that a test can also create a fresh HouseFlow of its
// own for every table row.
class HousePanelFlow : public ::testing::Test, public HouseFlow {};

TEST_F(HousePanelFlow, ShowsTheButtonOnlyForOwnBuildings) {
    struct Case {
        const char* what;
        std::string account;
        std::optional<HouseTile> selected;
        std::optional<std::string> text;
    };
    // The rows share one HUD and run in order, so going from the chapel to the neighbour's tavern
    // also checks that a panel already shown is taken away. "annabel" and "an" against the owner
    // "Ann" rule out a prefix match in either direction.
    const Case cases[] = {
        {"own house, owner with a capital letter", "ann", kHome, "Demolish House"},
        {"own chapel", "ann", kChapel, "Demolish Chapel"},
        {"account in capitals", "ANN", kChapel, "Demolish Chapel"},
        {"another player's tavern", "ann", kNeighbour, std::nullopt},
        {"an account that only begins with the owner's name", "annabel", kHome, std::nullopt},
        {"an account the owner's name only begins with", "an", kHome, std::nullopt},
        {"nothing selected", "ann", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.res<Session>().account_name = c.account;
        select(c.selected);
        h.frame();
        EXPECT_EQ(panel_text(), c.text);
        if (c.text) {
            const Entity root = h.one_with<HousePanel>();
            EXPECT_TRUE(h.world().has<GameEntity>(root));
            EXPECT_TRUE(h.world().has<BlocksClicks>(h.one_with<DemolishButton>()));
        }
    }
}

TEST_F(HousePanelFlow, ANewOwnSelectionRenamesThePanel) {
    select(kHome);
    h.frame();
    // Keeping the entity and comparing it after another frame shows whether the panel is rebuilt
    // without need; comparing the text would not reveal that.
    const Entity first = h.one_with<HousePanel>();
    h.frame();
    EXPECT_EQ(h.one_with<HousePanel>(), first) << "kept while the selection lasts";
    select(kChapel);
    h.frame();
    EXPECT_EQ(panel_text(), "Demolish Chapel");
}

TEST_F(HousePanelFlow, AVanishedBuildingEndsTheSelectionAndThePanel) {
    select(kHome);
    h.frame();
    ASSERT_TRUE(panel_text().has_value());
    // Removes the own house, the first one pushed. The selection still points at its tile until
    // the HUD runs and clears it.
    h.res<WorldState>().snapshot.houses.erase(h.res<WorldState>().snapshot.houses.begin());
    h.frame();
    EXPECT_FALSE(h.res<SelectedHouse>().tile.has_value());
    EXPECT_FALSE(panel_text().has_value()) << "gone in the same frame";
}

TEST_F(HousePanelFlow, TheDialogNamesTheBuildingAndTheRefund) {
    open_dialog_for(kChapel);
    EXPECT_EQ(dialog_texts(), (std::vector<std::string>{"Demolish this Chapel?",
                                                        "You get back 40% of the materials\n(20x Log + 8x "
                                                        "Stone). The deed is lost."}));
    const Entity root = h.one_with<DemolishConfirmRoot>();
    EXPECT_TRUE(h.world().has<GameEntity>(root));
    EXPECT_TRUE(h.world().has<BlocksClicks>(root)) << "the backdrop swallows clicks";
    for (DemolishAction action : {DemolishAction::Confirm, DemolishAction::Cancel}) {
        EXPECT_TRUE(h.world().has<BlocksClicks>(dialog_button(action)));
    }
}

TEST_F(HousePanelFlow, ADialogWithoutABuildingSaysHouseAndDemolishesNothing) {
    // Raises the flag with nothing selected, a state the panel's button does not lead to in these
    // tests. The lower-case "house" is the fallback wording; a known building gives its kind, as
    // in "House" or "Chapel".
    h.res<HudFlags>().demolish_confirm_open = true;
    h.frame();
    EXPECT_EQ(dialog_texts().at(0), "Demolish this house?");
    press(dialog_button(DemolishAction::Confirm));
    EXPECT_FALSE(h.res<HudFlags>().demolish_confirm_open);
    EXPECT_TRUE(h.sent_bytes().empty());
}

TEST_F(HousePanelFlow, CancelClosesTheDialogAndKeepsThePanel) {
    open_dialog_for(kHome);
    press(dialog_button(DemolishAction::Cancel));
    EXPECT_FALSE(h.res<HudFlags>().demolish_confirm_open);
    // The press clears the flag in its own frame; the dialog's nodes are checked only after one
    // more.
    h.frame();
    EXPECT_TRUE(h.all_with<DemolishConfirmRoot>().empty());
    EXPECT_EQ(panel_text(), "Demolish House");
    EXPECT_EQ(h.res<SelectedHouse>().tile, kHome);
    EXPECT_TRUE(h.sent_bytes().empty());
}

TEST_F(HousePanelFlow, DemolishSendsTheNamedTileOnceAndRemovesDialogAndPanel) {
    open_dialog_for(kHome);
    // The first four bytes are the payload length, high byte first: 5 is one byte for the message
    // number (0x19 is 25), one for tx and three for ty. Zigzag doubles a value that is not
    // negative, so 120 becomes 240 (0xF0) and 300 becomes 600, whose two bytes follow the 0xFB
    // marker low byte first (0x58, 0x02).
    press(dialog_button(DemolishAction::Confirm));
    // DemolishHouse is message 25: tx 120 and ty 300 as zigzag varints (240; 600 = 251 then 0x0258).
    EXPECT_EQ(h.sent_bytes(),
              (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x05, 0x19, 0xF0, 0xFB, 0x58, 0x02}));
    EXPECT_FALSE(h.res<HudFlags>().demolish_confirm_open);
    EXPECT_FALSE(h.res<SelectedHouse>().tile.has_value());
    h.frame();
    EXPECT_TRUE(h.all_with<DemolishConfirmRoot>().empty());
    EXPECT_FALSE(panel_text().has_value());
    // The earlier `sent_bytes` call already took the message, so whatever arrives now would be a
    // second one.
    h.frame();
    EXPECT_TRUE(h.sent().empty()) << "once";
}

TEST_F(HousePanelFlow, DemolishSendsNothingOnceTheBuildingIsNoLongerTheOneMeant) {
    struct Case {
        const char* what;
        std::function<void(HouseFlow&)> behind_the_dialog;
    };
    // Each change happens after the dialog was built for the own house. The selection, the owner
    // or the building itself may differ by the time Demolish is pressed, so the check has to be
    // made at the press and not only when the dialog opens.
    const Case cases[] = {
        {"another own building selected", [](HouseFlow& t) { t.select(kChapel); }},
        {"another player's building selected", [](HouseFlow& t) { t.select(kNeighbour); }},
        {"the selection ended", [](HouseFlow& t) { t.select(std::nullopt); }},
        {"the building changed hands",
         [](HouseFlow& t) { t.h.res<WorldState>().snapshot.houses.at(0).owner = "bea"; }},
        {"the building was pulled down",
         [](HouseFlow& t) {
             auto& houses = t.h.res<WorldState>().snapshot.houses;
             houses.erase(houses.begin());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new HUD per row, because a row may alter the houses and the press ends both the dialog
        // and the selection.
        HouseFlow t;
        t.open_dialog_for(kHome);
        c.behind_the_dialog(t);
        // Gives the HUD a frame to react to the change before the press; the dialog must neither
        // close nor take the new building's name.
        t.h.frame();
        ASSERT_EQ(t.h.all_with<DemolishConfirmRoot>().size(), 1u) << "the dialog stays";
        EXPECT_EQ(t.dialog_texts().at(0), "Demolish this House?");
        t.press(t.dialog_button(DemolishAction::Confirm));
        EXPECT_TRUE(t.h.sent_bytes().empty());
        EXPECT_FALSE(t.h.res<HudFlags>().demolish_confirm_open);
        // Holds even where another building was selected meanwhile: the press drops that selection
        // too.
        EXPECT_FALSE(t.h.res<SelectedHouse>().tile.has_value());
        t.h.frame();
        EXPECT_TRUE(t.h.all_with<DemolishConfirmRoot>().empty());
    }
}

TEST_F(HousePanelFlow, EscapeClosesTheDialogFirst) {
    open_dialog_for(kHome);
    // A second open window shows that one Escape closes a single thing and that the dialog comes
    // before the inventory.
    h.res<HudFlags>().inventory_open = true;
    h.press_key(KeyCode::Escape);
    EXPECT_FALSE(h.res<HudFlags>().demolish_confirm_open);
    EXPECT_TRUE(h.res<HudFlags>().inventory_open);
    h.frame();
    EXPECT_TRUE(h.all_with<DemolishConfirmRoot>().empty());
    EXPECT_EQ(panel_text(), "Demolish House");
}

TEST_F(HousePanelFlow, LeavingPlayClosesTheDialog) {
    open_dialog_for(kHome);
    // The flag is cleared within the frame that changes the state, so it is not left set for a
    // later return to play.
    h.go_to(AppState::Characters);
    EXPECT_FALSE(h.res<HudFlags>().demolish_confirm_open);
}

// Clicks through the UI's real pointer path: the cursor and the left button go through the layout
// and the interaction states.
class HouseDialogPointer : public HousePanelFlow {
  protected:
    // The base constructor has already brought the HUD into play, so the toolkit joins a running
    // app here and gets one frame before a test uses it.
    HouseDialogPointer() {
        ui::UiSettings settings;
        settings.font_path = VELMORA_TEST_FONT;
        h.app.add_plugins(ui::UiPlugin{settings});
        h.frame();
    }
    // Needs a frame in which the node was laid out. A rect at (10, 20) sized 100 by 40 gives (60,
    // 40). A node without a layout fails the expectation and yields (-1, -1), so the null pointer
    // is not read.
    std::pair<float, float> centre_of(Entity e) {
        const auto* node = h.world().get<ui::ComputedNode>(e);
        EXPECT_NE(node, nullptr);
        return node ? std::pair{node->rect.x + node->rect.width / 2, node->rect.y + node->rect.height / 2}
                    : std::pair{-1.0f, -1.0f};
    }
    // The change goes out both as a message and as button state, as systems may read either. The
    // message takes its position from the window, so the cursor must be placed before the call.
    void left(bool down) {
        const auto at = h.res<Window>().cursor_position;
        h.res<Messages<MouseButtonInput>>().write(MouseButtonInput{MouseButton::Left, down, 1, at});
        down ? h.res<ButtonInput<MouseButton>>().press(MouseButton::Left)
             : h.res<ButtonInput<MouseButton>>().release(MouseButton::Left);
        h.frame();
    }
    // The button goes down in one frame and up in the next, with the cursor at `at`.
    void click_at(std::pair<float, float> at) {
        h.res<Window>().cursor_position = at;
        left(true);
        left(false);
    }
    Entity backpack() {
        for (Entity e : h.all_with<CircleButton>()) {
            if (*h.world().get<CircleButton>(e) == CircleButton::Backpack) {
                return e;
            }
        }
        ADD_FAILURE() << "no backpack button";
        return Entity{};
    }
};

TEST_F(HouseDialogPointer, OnlyTheDialogTakesClicksWhileItIsOpen) {
    select(kHome);
    h.frame();
    h.frame(); // laid out
    // Measured before the dialog opens, so that the same point can be clicked again with the
    // dialog over it.
    const auto backpack_at = centre_of(backpack());
    click_at(backpack_at);
    ASSERT_TRUE(h.res<HudFlags>().inventory_open) << "the pointer reaches the HUD's buttons";
    // Closed by hand, so that an open inventory further down could only come from the click made
    // under the dialog.
    h.res<HudFlags>().inventory_open = false;

    click_at(centre_of(h.one_with<DemolishButton>()));
    ASSERT_TRUE(h.res<HudFlags>().demolish_confirm_open) << "the panel's button opens the dialog";
    h.frame(); // laid out

    h.res<Window>().cursor_position = backpack_at;
    // Only the press is made here, because the pointer's press has to be looked at in this frame,
    // before the release.
    left(true);
    EXPECT_FALSE(h.res<HudFlags>().inventory_open) << "the HUD under the dialog takes no click";
    EXPECT_EQ(h.res<ui::PointerInput>().press(), nullptr) << "so the world takes none either";
    left(false);

    click_at(centre_of(dialog_button(DemolishAction::Cancel)));
    EXPECT_FALSE(h.res<HudFlags>().demolish_confirm_open) << "the dialog's own button acts";
    h.frame();
    EXPECT_TRUE(h.all_with<DemolishConfirmRoot>().empty());
    EXPECT_TRUE(h.sent_bytes().empty());
}

} // namespace
} // namespace velmora::client::testing
