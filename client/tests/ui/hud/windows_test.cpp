// The window manager: windows open and close with their flags at their remembered or default
// places, close when the player walks away, and rebuild their bodies only when their data changed;
// dragging and the close button; windows kept on screen.
#include "hud_harness.hpp"
#include "record_builders.hpp"

#include "ui/hud/admin/admin_state.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/hud/tuning/tune_state.hpp"

#include "ui/hud/windows/game_window.hpp"
#include "ui/hud/windows/window_place.hpp"
#include "world/entity_id.hpp"
#include "world/mirror_components.hpp"

#include <velmora/ecs/hierarchy.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

namespace velmora::client::testing {
namespace {

// A connected client in the game, on a 1920 x 1080 screen. The tests set flags or snapshot data,
// run a frame and look at the outcome. The helpers search the ECS by kind on each call instead of
// keeping entities, so they stay right when a window is closed and opened again.
class Windows : public ::testing::Test {
  public:
    Windows() {
        h.connect();
        h.res<Session>().account_name = "Aria";
        h.res<Session>().character_name = "Hero";
        Window& window = h.res<Window>();
        window.drawable_width = 1920;
        window.drawable_height = 1080;
        // At scale 1 logical and physical pixels are the same, so the places in the tests can be
        // compared with the drawable size directly.
        window.scale_factor = 1.0;
        h.enter_game();
    }

    // The scan goes on after a match, so that a second window of the same kind fails the test
    // instead of being passed over.
    std::optional<Entity> root_of(WindowKind kind) {
        std::optional<Entity> found;
        for (Entity e : h.all_with<GameWindow>()) {
            if (h.world().get<GameWindow>(e)->kind == kind) {
                EXPECT_FALSE(found.has_value()) << "one window per kind";
                found = e;
            }
        }
        return found;
    }
    Entity body_of(WindowKind kind) {
        const std::optional<Entity> root = root_of(kind);
        return root ? h.world().get<GameWindow>(*root)->body : Entity::null();
    }
    // Reads the place from the root's layout node, which is what the player sees, and not from the
    // remembered positions. A closed window gives (-1, -1), which no test expects as a place.
    WindowPlace place_of(WindowKind kind) {
        const Node* node = h.world().get<Node>(root_of(kind).value_or(Entity::null()));
        return node ? WindowPlace{node->left.value, node->top.value} : WindowPlace{-1, -1};
    }
    // A title bar refers to its window's root, so the bar is found by comparing roots. The title
    // must be the bar's first child; another child put before it would break this lookup.
    std::string title_of(WindowKind kind) {
        for (Entity bar : h.all_with<DragHandle>()) {
            if (h.world().get<DragHandle>(bar)->window == root_of(kind)) {
                const Children* children = h.world().get<Children>(bar);
                return h.world().get<Text>(children->entities.front())->text;
            }
        }
        return "no title bar";
    }
    // Puts stand-in content into the body of `kind`; a rebuild despawns it.
    Entity content(WindowKind kind) {
        const Entity child = h.world().spawn(Node{});
        h.world().set_parent(child, body_of(kind));
        return child;
    }
    bool gone(Entity e) { return !h.world().is_alive(e); }

    // Every managed window open, its subject in the snapshot and in reach: the own character stands
    // by the trade chest, where the vendors, the corpse and the house are too.
    void open_everything_in_reach() {
        // This is the spot from which the trade chest's reach is measured. The corpse and the
        // house at (160, 500) are about 3.5 away and the vendors less than 1, so auto-close leaves
        // all of them open.
        stand_at(162.5f, 502.5f);
        proto::WorldSnapshot& world = h.res<WorldState>().snapshot;
        world.npcs.insert_or_assign("vendor_cloth", npc_at(162.0f, 502.0f));
        // Not the open vendor, but a test switches to it later, so it must already be present and
        // in reach.
        world.npcs.insert_or_assign("vendor_plate", npc_at(163.0f, 503.0f));
        proto::CorpseSnapshot corpse;
        corpse.pos = {160.0f, 500.0f};
        world.corpses.insert_or_assign(3u, corpse);
        world.houses.push_back(house_at(160, 500));
        // An empty chest, not a missing one: a later case adds coins through the optional and
        // needs a value in it.
        world.chest = proto::ChestSnapshot{};
        HudFlags& flags = h.res<HudFlags>();
        flags.inventory_open = flags.player_open = flags.trade_chest_open = true;
        flags.vendor = "vendor_cloth";
        flags.corpse = 3;
        flags.house_chest = std::pair{160, 500};
    }

    // The first call spawns the own character's entity under the key made from the session, and
    // later calls only move it. A test that never calls this has placed no own character, and the
    // rules for an unknown own position apply.
    void stand_at(float x, float z) {
        if (!own_) {
            own_ = h.world().spawn(EntityId::character(character_key(h.res<Session>())), RenderTarget{});
        }
        h.world().get_mut<RenderTarget>(*own_)->position = glm::vec3(x, 0.0f, z);
    }

    HudHarness h;

  private:
    std::optional<Entity> own_;
};

TEST_F(Windows, EachFlagOpensItsWindowAtItsDefaultPlaceAndClearingItClosesIt) {
    HudFlags& flags = h.res<HudFlags>();
    flags.inventory_open = flags.player_open = true;
    h.frame();
    ASSERT_TRUE(root_of(WindowKind::Inventory));
    EXPECT_EQ(place_of(WindowKind::Inventory), (WindowPlace{60, 60}));
    EXPECT_EQ(place_of(WindowKind::Player), (WindowPlace{320, 60}));
    EXPECT_EQ(title_of(WindowKind::Player), "Player");
    EXPECT_FALSE(root_of(WindowKind::Vendor));

    h.res<HudFlags>().inventory_open = false;
    h.frame();
    EXPECT_FALSE(root_of(WindowKind::Inventory));
    EXPECT_TRUE(root_of(WindowKind::Player));
}

TEST_F(Windows, TheVendorAndCorpseWindowsTakeTheirNamesFromTheSnapshot) {
    proto::WorldSnapshot& world = h.res<WorldState>().snapshot;
    world.npcs.insert_or_assign("vendor_plate", npc_at(5.0f, 5.0f, "Gorm"));
    proto::CorpseSnapshot corpse;
    corpse.name = "Troll";
    world.corpses.insert_or_assign(12u, corpse);
    h.res<HudFlags>().vendor = "vendor_plate";
    // The test does not place the own character. Vendor and corpse windows stay open without an
    // own position as long as the corpse is in the snapshot, so both titles can be read.
    h.res<HudFlags>().corpse = 12;
    h.frame();
    EXPECT_EQ(title_of(WindowKind::Vendor), "Gorm");
    EXPECT_EQ(title_of(WindowKind::Corpse), "Troll");
}

TEST_F(Windows, AdminAndTuneWindowsAreLeftToTheirOwnSystems) {
    // Both open, their bodies holding what their own systems last built, so those leave them too.
    h.res<Session>().is_admin = true;
    h.res<HudFlags>().admin_open = h.res<HudFlags>().tune_open = true;
    h.res<AdminState>().shown_tab = h.res<AdminState>().tab;
    h.res<TuneState>().built = std::pair{TuneTab{}, std::vector<TuneEntry>{}};
    struct Spawned {
        WindowKind kind;
        Entity root;
        Entity kept;
    };
    std::vector<Spawned> windows;
    for (WindowKind kind : {WindowKind::Admin, WindowKind::Tune}) {
        // Root and body are built by hand, with the body linked both as a child and in the
        // GameWindow, because content() finds the body through that component.
        const Entity body = h.world().spawn(Node{});
        const Entity root = h.world().spawn(Node{}, GameWindow{kind, body});
        h.world().set_parent(body, root);
        windows.push_back({kind, root, content(kind)});
    }
    // This flag makes every managed body rebuild, so it is the strongest reason the manager could
    // have to touch these two.
    h.res<PlayerData>().changed = true;
    h.frame();
    for (const Spawned& w : windows) {
        SCOPED_TRACE(static_cast<int>(w.kind));
        EXPECT_TRUE(h.world().is_alive(w.root)) << "the manager leaves it";
        EXPECT_FALSE(gone(w.kept)) << "and never rebuilds its body";
    }
    // Building a body clears the flag. That it is still set shows that no managed body was built
    // either.
    EXPECT_TRUE(h.res<PlayerData>().changed) << "no body was built";
}

TEST_F(Windows, WalkingAwayFromTheVendorClosesItsWindow) {
    h.res<WorldState>().snapshot.npcs.insert_or_assign("vendor_cloth", npc_at(100.0f, 200.0f));
    // The vendor's reach lies between the two distances used here: 209.9 - 200 = 9.9 keeps the
    // window and 210.5 - 200 = 10.5 closes it.
    stand_at(100.0f, 209.9f);
    h.res<HudFlags>().vendor = "vendor_cloth";
    h.frame();
    ASSERT_TRUE(root_of(WindowKind::Vendor));
    stand_at(100.0f, 210.5f);
    h.frame();
    // Flag and window go in the same frame, so the reach check has to run before windows are
    // matched to their flags. In the other order the window would stay for one frame more.
    EXPECT_FALSE(h.res<HudFlags>().vendor.has_value());
    EXPECT_FALSE(root_of(WindowKind::Vendor));
    EXPECT_TRUE(h.sent().empty()) << "closing tells the server nothing";
}

TEST_F(Windows, ABodyIsBuiltInTheFrameAfterItsWindowAndThenOnlyWhenItsDataChanged) {
    h.res<HudFlags>().inventory_open = true;
    h.res<PlayerData>().changed = true;
    h.frame();
    // The window comes with an empty body in its first frame, and the content follows in the
    // second.
    ASSERT_NE(body_of(WindowKind::Inventory), Entity::null());
    // Were the flag cleared in this frame, a change that arrived together with the opening would
    // be lost before any body had read it.
    EXPECT_TRUE(h.res<PlayerData>().changed) << "no body was built yet: the flag waits";
    h.frame();
    EXPECT_FALSE(h.res<PlayerData>().changed) << "the first body built clears it";

    // This child serves as a marker: a rebuild despawns the body's children, so it survives
    // exactly as long as the body is left alone.
    const Entity kept = content(WindowKind::Inventory);
    h.frame();
    EXPECT_FALSE(gone(kept)) << "nothing changed: the inventory has no source of its own";

    h.res<PlayerData>().changed = true;
    h.frame();
    EXPECT_TRUE(gone(kept));
    EXPECT_FALSE(h.res<PlayerData>().changed);
}

TEST_F(Windows, EachKindRebuildsWhenItsOwnSourceChangesAndOnlyThen) {
    using K = WindowKind;
    const std::vector<K> all{K::Inventory, K::Player, K::Vendor, K::TradeChest, K::Corpse, K::HouseChest};
    struct Case {
        const char* name;
        std::function<void(HudHarness&)> change;
        std::vector<K> rebuilt;
    };
    const std::string key = character_key(h.res<Session>());
    // The inner lambda copies its captures, because hp and max_hp are parameters that are gone
    // once own_hp has returned.
    auto own_hp = [key](std::int32_t hp, std::int32_t max_hp) {
        return [=](HudHarness& h) {
            h.res<WorldState>().snapshot.characters.insert_or_assign(key, character_with_hp(hp, max_hp));
        };
    };
    // The rows run in order on one world and each keeps the effect of those before it. "The same
    // hp again" expects no rebuild only because the row above already set 40 of 90, and "own max
    // hp" then differs by 95 alone. Moving or removing a row can change what the next one should
    // expect.
    const Case cases[] = {
        {"nothing", [](HudHarness&) {}, {}},
        {"own hp", own_hp(40, 90), {K::Player}},
        {"the same hp again", own_hp(40, 90), {}},
        {"own max hp", own_hp(40, 95), {K::Player}},
        {"own character gone",
         [](HudHarness& h) { h.res<WorldState>().snapshot.characters.clear(); },
         {K::Player}},
        {"Sell tab", [](HudHarness& h) { h.res<VendorUi>().tab = VendorTab::Sell; }, {K::Vendor}},
        {"Sell tab again", [](HudHarness& h) { h.res<VendorUi>().tab = VendorTab::Sell; }, {}},
        {"new stock", [](HudHarness& h) { ++h.res<VendorShop>().revision; }, {K::Vendor}},
        {"another vendor", [](HudHarness& h) { h.res<HudFlags>().vendor = "vendor_plate"; }, {K::Vendor}},
        {"new loot", [](HudHarness& h) { ++h.res<CorpseLootState>().revision; }, {K::Corpse}},
        {"new house chest contents",
         [](HudHarness& h) { ++h.res<HouseChestState>().revision; },
         {K::HouseChest}},
        {"trade chest coins",
         [](HudHarness& h) { h.res<WorldState>().snapshot.chest->coins += 5; },
         {K::TradeChest}},
        {"a new snapshot with the same chest",
         [](HudHarness& h) { ++h.res<WorldState>().snapshot_count; },
         {}},
        {"a PlayerData message", [](HudHarness& h) { h.res<PlayerData>().changed = true; }, all},
    };
    // One frame opens the windows and the next builds their bodies. Without the second, the first
    // row would count that first build as a rebuild.
    open_everything_in_reach();
    h.frame();
    h.frame(); // the bodies' first build
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<K, Entity> contents;
        for (K kind : all) {
            ASSERT_NE(body_of(kind), Entity::null());
            // Every row puts in new markers, since the row before may have despawned some of them.
            contents[kind] = content(kind);
        }
        c.change(h);
        h.frame();
        for (const auto& [kind, child] : contents) {
            SCOPED_TRACE(static_cast<int>(kind));
            // Checked in both directions: a listed kind must lose its marker and every other kind
            // must keep it, so a needless rebuild fails as well as a missed one.
            EXPECT_EQ(gone(child), std::find(c.rebuilt.begin(), c.rebuilt.end(), kind) != c.rebuilt.end());
        }
        EXPECT_FALSE(h.res<PlayerData>().changed);
    }
}

TEST_F(Windows, TheCloseButtonClearsItsFlagAndTheWindowGoesInTheNextFrame) {
    h.res<HudFlags>().corpse = 5;
    // A corpse missing from the snapshot closes its own window, so without this entry the window
    // would go before the button is pressed.
    h.res<WorldState>().snapshot.corpses.insert_or_assign(5u, proto::CorpseSnapshot{});
    h.frame();
    Entity close = Entity::null();
    // Only the corpse window is open, so the one button found is its own. The check of its kind
    // below confirms that.
    for (Entity e : h.all_with<WindowCloseButton>()) {
        close = e;
    }
    ASSERT_NE(close, Entity::null());
    EXPECT_EQ(h.world().get<WindowCloseButton>(close)->kind, WindowKind::Corpse);
    h.set_interaction(close, Interaction::Hovered);
    h.frame();
    EXPECT_TRUE(h.res<HudFlags>().corpse.has_value()) << "hovering closes nothing";
    h.set_interaction(close, Interaction::Pressed);
    // The press clears just the flag. The window is given one more frame to go, because it follows
    // the flag.
    h.frame();
    EXPECT_FALSE(h.res<HudFlags>().corpse.has_value());
    h.frame();
    EXPECT_FALSE(root_of(WindowKind::Corpse));
    EXPECT_TRUE(h.sent().empty());
}

TEST_F(Windows, EveryCloseButtonClearsItsOwnFlag) {
    for (WindowKind kind : ALL_WINDOW_KINDS) {
        SCOPED_TRACE(static_cast<int>(kind));
        // Run again for each kind, to set the flag that the previous round cleared and to keep
        // every subject in reach. Otherwise auto-close could clear flags that the button should
        // leave alone.
        open_everything_in_reach();
        h.res<Session>().is_admin = true; // the Admin window's flag holds for admins only
        h.res<HudFlags>().admin_open = h.res<HudFlags>().tune_open = true;
        // A bare button is enough, as the press is handled from its kind and interaction alone.
        // This covers Admin and Tune too without building their windows.
        const Entity button = h.world().spawn(Node{}, Interaction::None, WindowCloseButton{kind});
        h.set_interaction(button, Interaction::Pressed);
        h.frame();
        // Left alive, it would still be pressed in the next round and could clear its flag again.
        h.world().despawn(button);
        const HudFlags& after = h.res<HudFlags>();
        // The order must follow the values of WindowKind, because the index is compared with the
        // kind below. A new kind needs its flag at the matching position.
        const bool open[] = {
            after.inventory_open,   after.player_open,        after.vendor.has_value(),      after.admin_open,
            after.trade_chest_open, after.corpse.has_value(), after.house_chest.has_value(), after.tune_open};
        for (std::size_t i = 0; i < std::size(open); ++i) {
            EXPECT_EQ(open[i], i != static_cast<std::size_t>(kind)) << "flag of kind " << i;
        }
    }
}

// Opens the inventory at its default (60, 60) and takes its title bar, the only one there is. The
// tests then drive the drag through the pointer edge, the bar's interaction and the cursor
// position, which can be set apart from each other.
class WindowDrag : public Windows {
  public:
    WindowDrag() {
        h.res<HudFlags>().inventory_open = true;
        h.frame();
        bar_ = h.all_with<DragHandle>().front();
    }
    void cursor(float x, float y) { h.res<Window>().cursor_position = std::pair{x, y}; }
    // The left button goes down on the title bar at (x, y), where the cursor is.
    void grab_at(float x, float y) {
        cursor(x, y);
        press_bar_at(x, y);
    }
    // The left button went down on the title bar at (x, y), wherever the cursor is now.
    void press_bar_at(float x, float y) {
        // The edge carries the position of the press, independent of the window's current cursor
        // position. The frame at the end lets the drag start before the test moves on.
        h.pointer_edge(MouseButton::Left, true, std::pair{x, y}, {bar_});
        h.set_interaction(bar_, Interaction::Pressed);
        h.frame();
    }
    void let_go() {
        // The release takes the cursor's present position, which is empty when the cursor has left
        // the game window.
        h.pointer_edge(MouseButton::Left, false, h.res<Window>().cursor_position);
        h.set_interaction(bar_, Interaction::None);
        h.frame();
    }
    // Found once, in the constructor, so the grab helpers are meant for that first inventory
    // window and not for one opened again later.
    Entity bar_;
};

TEST_F(WindowDrag, TheWindowFollowsTheCursorFromWhereItWasGrabbedAndReopensThere) {
    grab_at(70, 65); // 10 and 5 px into the window at (60, 60)
    // The grab point stays under the cursor: 410 - 10 = 400 and 205 - 5 = 200.
    cursor(410, 205);
    h.frame();
    EXPECT_EQ(place_of(WindowKind::Inventory), (WindowPlace{400, 200}));
    let_go();
    // A drag that was still running would take the window to (890, 695).
    cursor(900, 700);
    h.frame();
    EXPECT_EQ(place_of(WindowKind::Inventory), (WindowPlace{400, 200})) << "the drag ended";
    EXPECT_EQ(h.res<WindowPositions>().places.at(WindowKind::Inventory), (WindowPlace{400, 200}));

    h.res<HudFlags>().inventory_open = false;
    h.frame();
    h.res<HudFlags>().inventory_open = true;
    h.res<HudFlags>().player_open = true;
    h.frame();
    EXPECT_EQ(place_of(WindowKind::Inventory), (WindowPlace{400, 200}));
    EXPECT_EQ(place_of(WindowKind::Player), (WindowPlace{320, 60})) << "a kind never dragged";

    h.go_to(AppState::Characters);
    h.go_to(AppState::Game);
    // The flag is set once more after the return to the game; only the remembered place is
    // expected to carry over.
    h.res<HudFlags>().inventory_open = true;
    h.frame();
    EXPECT_EQ(place_of(WindowKind::Inventory), (WindowPlace{400, 200})) << "the place outlives the play";
}

// A frame that reads the press late, the pointer already moved on: the window is still held by
// the point where the press was made, so it does not jump by the distance moved.
TEST_F(WindowDrag, TheWindowIsHeldWhereThePressWasMade) {
    // If the offset were taken from this cursor position it would be (350, 145), and the window
    // would stay at (60, 60). Taken from the press it is (10, 5), which gives (400, 200).
    cursor(410, 205);
    press_bar_at(70, 65); // 10 and 5 px into the window at (60, 60)
    h.frame();
    EXPECT_EQ(place_of(WindowKind::Inventory), (WindowPlace{400, 200}));
}

TEST_F(WindowDrag, AReleaseOutsideTheGameWindowEndsTheDragOnlyOnceTheCursorIsBack) {
    grab_at(70, 65);
    h.res<Window>().cursor_position.reset();
    let_go();
    // With no cursor position the release is not acted on yet, so the grab is still held.
    EXPECT_TRUE(h.res<Dragging>().grab.has_value());
    // The frame that ends the drag must not move the window as well, or it would jump to (290,
    // 295).
    cursor(300, 300);
    h.frame();
    EXPECT_FALSE(h.res<Dragging>().grab.has_value());
    EXPECT_EQ(place_of(WindowKind::Inventory), (WindowPlace{60, 60}));
}

TEST_F(WindowDrag, ADraggedWindowKeepsItsTitleBarOnScreen) {
    grab_at(70, 65);
    // The cursor asks for (1900, 1070), and the limits hold it at (1856, 1052).
    cursor(1910, 1075); // the window would go almost wholly off the bottom right
    h.frame();
    EXPECT_EQ(place_of(WindowKind::Inventory), (WindowPlace{1920 - 64, 1080 - 28}));
    // The cursor asks for (-5, -3). The negative x is kept since more than 64 px of the bar still
    // show, while y is raised to 0.
    cursor(5, 2); // up and left past the corner: it may hang off the left while enough bar shows
    h.frame();
    EXPECT_EQ(place_of(WindowKind::Inventory), (WindowPlace{-5, 0}));
    // Following this cursor would give x = -110. A position outside the game window is ignored and
    // not clamped, so both the window and its remembered place keep their last values.
    cursor(-100, 300); // outside the game window: nothing moves
    h.frame();
    EXPECT_EQ(place_of(WindowKind::Inventory), (WindowPlace{-5, 0}));
    EXPECT_EQ(h.res<WindowPositions>().places.at(WindowKind::Inventory), (WindowPlace{-5, 0}));
}

TEST_F(WindowDrag, AfterTheScreenShrinksEveryWindowComesBackOnItAndItsPlaceIsRemembered) {
    grab_at(70, 65);
    cursor(1510, 905);
    h.frame();
    let_go();
    ASSERT_EQ(place_of(WindowKind::Inventory), (WindowPlace{1500, 900}));

    Window& window = h.res<Window>();
    window.drawable_width = 1600; // 800 x 450 logical pixels at scale 2
    window.drawable_height = 900;
    window.scale_factor = 2.0;
    // With no cursor position, only the new screen size can move the window in the next frame.
    window.cursor_position.reset();
    h.frame();
    EXPECT_EQ(place_of(WindowKind::Inventory), (WindowPlace{800 - 64, 450 - 28}));

    // Opening again starts from the remembered place, so this checks the clamp on opening, apart
    // from the one for windows already open.
    h.res<HudFlags>().inventory_open = false;
    h.frame();
    h.res<HudFlags>().inventory_open = true;
    h.frame();
    EXPECT_EQ(place_of(WindowKind::Inventory), (WindowPlace{800 - 64, 450 - 28})) << "reopened on screen";

    window.drawable_width = 1920;
    window.drawable_height = 1080;
    window.scale_factor = 1.0;
    h.res<HudFlags>().inventory_open = false;
    h.frame();
    h.res<HudFlags>().inventory_open = true;
    h.frame();
    // The shrunken screen moved the window but did not overwrite the remembered (1500, 900). Only
    // a drag changes what is remembered.
    EXPECT_EQ(place_of(WindowKind::Inventory), (WindowPlace{1500, 900}))
        << "the dragged place, now that it fits";
}

} // namespace
} // namespace velmora::client::testing
