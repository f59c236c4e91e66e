/*
 * Looks up the fixed layout of each window kind and builds the frame they share: a root column
 * with a title bar above an empty body. The parts are linked by entity: the bar's DragHandle names
 * the root, and the root's GameWindow names the body. Title, width and place come from the caller,
 * so a window may open somewhere other than its default place.
 */
#include "ui/hud/windows/game_window.hpp"

#include "state/blocks_clicks.hpp"
#include "ui/widgets/colours.hpp"
#include "world/game_entity.hpp"

#include <utility>

namespace velmora::client {

namespace {

constexpr Rgba WINDOW_BACKGROUND{0.12f, 0.12f, 0.16f, 0.92f};
constexpr Rgba CLOSE_TEXT{0.95f, 0.95f, 0.95f, 0.6f};
constexpr float TITLE_FONT = 14;

} // namespace

// The numbers are width, left and top: Player is 340 wide with its corner at 320, 60. Some kinds
// share a left edge, such as Vendor at top 60 and Trade Chest at top 330, both at left 620.
WindowLayout window_layout(WindowKind kind) {
    switch (kind) {
    case WindowKind::Inventory:
        return {"Inventory", 260, 60, 60};
    case WindowKind::Player:
        return {"Player", 340, 320, 60};
    case WindowKind::Vendor:
        return {"Vendor", 300, 620, 60};
    case WindowKind::Admin:
        return {"Admin", 320, 320, 160};
    case WindowKind::TradeChest:
        return {"Trade Chest", 300, 620, 330};
    case WindowKind::Corpse:
        return {"Corpse", 300, 900, 330};
    case WindowKind::HouseChest:
        return {"House Chest", 300, 900, 60};
    case WindowKind::Tune:
        return {"Tune", 300, 960, 160};
    }
    // A value outside the enum (never built by this program) gets the Inventory frame.
    return {"Inventory", 260, 60, 60};
}

Entity spawn_game_window(Commands& commands, WindowKind kind, std::string title, float width, float left,
                         float top) {
    // No height is set, so the frame grows with its body. BlocksClicks on the root lets
    // claim_hud_press take presses that land on the window.
    EntityCommands root =
        commands.spawn(Node{.position = PositionType::Absolute,
                            .direction = FlexDirection::Column,
                            .left = px(left),
                            .top = px(top),
                            .width = px(width),
                            .border = Edges::all(px(2))},
                       BackgroundColor{WINDOW_BACKGROUND}, BorderColor{colours::frame_border}, GameEntity{},
                       BlocksClicks{}, Interaction::None);

    // The root's id is known as soon as its spawn is queued, so the bar can already refer to it.
    EntityCommands bar =
        root.spawn_child(Node{.justify_content = Justify::SpaceBetween,
                              .align_items = Align::Center,
                              .width = percent(100),
                              .height = px(28),
                              .padding = Edges::axes(px(8), px(0))},
                         BackgroundColor{colours::button_rest}, DragHandle{root.id()}, Interaction::None);
    bar.spawn_child(Node{}, Text{std::move(title), TITLE_FONT, colours::text});
    bar.spawn_child(Node{.width = px(18), .height = px(18)}, Text{"x", TITLE_FONT, CLOSE_TEXT},
                    WindowCloseButton{kind}, Interaction::None);

    const Entity body =
        root.spawn_child(
                Node{.direction = FlexDirection::Column, .padding = Edges::all(px(10)), .row_gap = px(6)})
            .id();
    // Inserted after the children are queued, so the root never names a body that is not its child.
    root.insert(GameWindow{kind, body});
    return root.id();
}

} // namespace velmora::client
