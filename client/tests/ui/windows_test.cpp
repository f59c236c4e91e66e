// The frame of a game window: kinds with their places, and the tree the builder spawns.
#include "state/blocks_clicks.hpp"
#include "ui/hud/windows/game_window.hpp"
#include "ui/widgets/colours.hpp"
#include "world/game_entity.hpp"

#include <velmora/app/app.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::client {
namespace {

// The table lists the kinds in the order of their enum values, and ALL_WINDOW_KINDS must keep the
// same order, so a kind's number is also its index there. A new kind needs a row at its own
// position.
TEST(WindowKinds, TitlesWidthsAndDefaultPlaces) {
    struct Case {
        WindowKind kind;
        std::string title;
        float width, left, top;
    };
    const std::vector<Case> cases{
        {WindowKind::Inventory, "Inventory", 260, 60, 60},      {WindowKind::Player, "Player", 340, 320, 60},
        {WindowKind::Vendor, "Vendor", 300, 620, 60},           {WindowKind::Admin, "Admin", 320, 320, 160},
        {WindowKind::TradeChest, "Trade Chest", 300, 620, 330}, {WindowKind::Corpse, "Corpse", 300, 900, 330},
        {WindowKind::HouseChest, "House Chest", 300, 900, 60},  {WindowKind::Tune, "Tune", 300, 960, 160},
    };
    // Must stop the test on a mismatch, because the loop indexes ALL_WINDOW_KINDS by the row
    // number of this table.
    ASSERT_EQ(cases.size(), ALL_WINDOW_KINDS.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.title);
        EXPECT_EQ(ALL_WINDOW_KINDS[i], c.kind);
        EXPECT_EQ(static_cast<int>(c.kind), static_cast<int>(i));
        const WindowLayout layout = window_layout(c.kind);
        EXPECT_EQ(layout.title, c.title);
        EXPECT_EQ(layout.width, c.width);
        EXPECT_EQ(layout.left, c.left);
        EXPECT_EQ(layout.top, c.top);
    }
}

// Spawns one Vendor window on the first run and records what its root looked like to a query
// right after the call, in the same frame.
struct Spawned {
    // Stays null until the system below has run; the fixture copies it after the first update.
    Entity root = Entity::null();
    bool had_window_in_same_frame = false;
};

// The spawn goes through Commands, which hands back the entity at once but adds its components
// only later, when the queued commands are applied. The query in this same run therefore does not
// find the window yet, and the result is kept for a test to check.
void spawn_vendor_window(Commands commands, ResMut<Spawned> spawned, Query<const GameWindow&> windows,
                         Local<bool> done) {
    // The system runs on every update, and the Local keeps its value between runs. Without this
    // return a second update would spawn another window and overwrite the recorded root.
    if (*done) {
        return;
    }
    *done = true;
    // The title and the top of 75 differ from the Vendor defaults, \"Vendor\" and 60, so the tests
    // can tell the passed values from those of window_layout().
    spawned->root = spawn_game_window(commands, WindowKind::Vendor, "Mira the Trader", 300, 620, 75);
    spawned->had_window_in_same_frame = windows.get(spawned->root).has_value();
}

// The constructor registers the system and runs one full update, so each test starts with the
// spawn commands applied and a root whose components can be read.
class GameWindowFrame : public ::testing::Test {
  protected:
    GameWindowFrame() {
        app.init_resource<Spawned>().add_systems(Update, VELMORA_SYSTEM(spawn_vendor_window));
        app.update();
        root = app.world().resource<Spawned>()->root;
    }
    World& world() { return app.world(); }
    // An entity without a Children component counts as having no children, which lets a test ask
    // for the children of an empty body.
    std::vector<Entity> children(Entity e) {
        const Children* c = world().get<Children>(e);
        return c == nullptr ? std::vector<Entity>{} : c->entities;
    }

    App app;
    Entity root;
};

// Checks the root alone: it has no parent, carries the markers for its kind, for play time and for
// blocking clicks, and takes left, top and width from the spawn call. The pointer checks are
// ASSERTs because the lines after them dereference the result.
TEST_F(GameWindowFrame, RootIsAnAbsoluteClickSwallowingPlayTimeWindow) {
    ASSERT_TRUE(world().is_alive(root));
    EXPECT_EQ(world().get<Parent>(root), nullptr) << "windows are spawned at top level";
    ASSERT_NE(world().get<GameWindow>(root), nullptr);
    EXPECT_EQ(world().get<GameWindow>(root)->kind, WindowKind::Vendor);
    EXPECT_TRUE(world().has<GameEntity>(root));
    EXPECT_TRUE(world().has<BlocksClicks>(root));
    ASSERT_NE(world().get<Interaction>(root), nullptr);
    EXPECT_EQ(*world().get<Interaction>(root), Interaction::None);

    const Node& node = *world().get<Node>(root);
    EXPECT_EQ(node.position, PositionType::Absolute);
    EXPECT_EQ(node.left, px(620));
    EXPECT_EQ(node.top, px(75));
    EXPECT_EQ(node.width, px(300));
    EXPECT_TRUE(node.height.is_auto()) << "the height follows the content";
    EXPECT_EQ(node.border, Edges::all(px(2)));
    EXPECT_EQ(node.direction, FlexDirection::Column);
    EXPECT_EQ(world().get<BackgroundColor>(root)->color, (Rgba{0.12f, 0.12f, 0.16f, 0.92f}));
    EXPECT_EQ(world().get<BorderColor>(root)->color, colours::frame_border);
}

// The root has exactly two children, the bar first and the body second, and the bar in turn holds
// the title first and the close button second. The tests find them by these positions, so a new
// child has to go in without shifting them.
TEST_F(GameWindowFrame, TitleBarHoldsTheTitleAndTheCloseButton) {
    const auto kids = children(root);
    ASSERT_EQ(kids.size(), 2u);
    const Entity bar = kids[0];
    ASSERT_NE(world().get<DragHandle>(bar), nullptr);
    // The handle names the root, not the bar it sits on, so a drag on the bar can be traced to the
    // whole window.
    EXPECT_EQ(world().get<DragHandle>(bar)->window, root);
    EXPECT_TRUE(world().has<Interaction>(bar));
    const Node& bar_node = *world().get<Node>(bar);
    EXPECT_EQ(bar_node.width, percent(100));
    EXPECT_EQ(bar_node.height, px(28));
    EXPECT_EQ(bar_node.padding, Edges::axes(px(8), px(0)));
    EXPECT_EQ(bar_node.direction, FlexDirection::Row);
    // With two children this pushes the title to the left end and the close button to the right
    // end, each 8 px from the edge through the padding.
    EXPECT_EQ(bar_node.justify_content, Justify::SpaceBetween);
    EXPECT_EQ(bar_node.align_items, Align::Center);
    EXPECT_EQ(world().get<BackgroundColor>(bar)->color, colours::button_rest);

    const auto bar_kids = children(bar);
    ASSERT_EQ(bar_kids.size(), 2u);
    const Text* title = world().get<Text>(bar_kids[0]);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "Mira the Trader");
    EXPECT_EQ(title->font_size, 14);
    EXPECT_EQ(title->color, colours::text);

    const Entity close = bar_kids[1];
    ASSERT_NE(world().get<WindowCloseButton>(close), nullptr);
    // The button carries the kind of its window, not an entity as the drag handle does.
    EXPECT_EQ(world().get<WindowCloseButton>(close)->kind, WindowKind::Vendor);
    EXPECT_TRUE(world().has<Interaction>(close));
    EXPECT_EQ(world().get<Node>(close)->width, px(18));
    EXPECT_EQ(world().get<Node>(close)->height, px(18));
    // The \"x\" is a Text on the button entity itself, not on a child, so the clickable 18 by 18
    // box and the glyph are one node.
    ASSERT_NE(world().get<Text>(close), nullptr);
    EXPECT_EQ(world().get<Text>(close)->text, "x");
    EXPECT_EQ(world().get<Text>(close)->font_size, 14);
    EXPECT_EQ(world().get<Text>(close)->color, (Rgba{0.95f, 0.95f, 0.95f, 0.6f}));
}

// Covers the timing of the spawn as well as the body: the window is missing during the spawning
// system, then complete once that update is over.
TEST_F(GameWindowFrame, BodyIsNamedFromTheNextFrameOn) {
    EXPECT_FALSE(world().resource<Spawned>()->had_window_in_same_frame)
        << "inside the spawning system the window is not there yet";
    const auto kids = children(root);
    ASSERT_EQ(kids.size(), 2u);
    // The body is reached through the GameWindow component, which is how content can be added
    // without relying on the order of children; the next check ties the two together.
    const Entity body = world().get<GameWindow>(root)->body;
    EXPECT_EQ(body, kids[1]) << "the body is the root's second child";
    EXPECT_TRUE(world().is_alive(body));
    EXPECT_TRUE(children(body).empty()) << "the content comes from the window's own builder";
    const Node& body_node = *world().get<Node>(body);
    EXPECT_EQ(body_node.direction, FlexDirection::Column);
    EXPECT_EQ(body_node.padding, Edges::all(px(10)));
    EXPECT_EQ(body_node.row_gap, px(6));

    // A second update runs the spawning system again, and its flag makes it return early. The body
    // must still be the same entity, so nothing replaces it after the first frame.
    app.update();
    EXPECT_EQ(world().get<GameWindow>(root)->body, body) << "one window, one body";
}

} // namespace
} // namespace velmora::client
