#pragma once
// The frame of the HUD's game windows: kinds with their titles, widths and default places, and the
// builder of a window's border, title bar (title and close button) and empty body.
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/ecs/commands.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::client {

enum class WindowKind : std::uint8_t {
    Inventory = 0,
    Player = 1,
    Vendor = 2,
    Admin = 3,
    TradeChest = 4,
    Corpse = 5,
    HouseChest = 6,
    Tune = 7,
};

inline constexpr std::array<WindowKind, 8> ALL_WINDOW_KINDS{
    WindowKind::Inventory,  WindowKind::Player, WindowKind::Vendor,     WindowKind::Admin,
    WindowKind::TradeChest, WindowKind::Corpse, WindowKind::HouseChest, WindowKind::Tune};

// A kind's fixed title (the Vendor and Corpse windows show a name instead when they have one),
// width and default place (left and top edge, logical pixels from the top-left of the game window).
struct WindowLayout {
    std::string_view title;
    float width = 0;
    float left = 0;
    float top = 0;
};

[[nodiscard]] WindowLayout window_layout(WindowKind kind);

// On a window's root. `body` is the node the window's content goes into; it is null until the
// builder's commands are applied, and readers skip windows whose body is null.
struct GameWindow {
    WindowKind kind = WindowKind::Inventory;
    Entity body = Entity::null();
};

// On a window's title bar: the root that dragging the bar moves.
struct DragHandle {
    Entity window = Entity::null();
};

// On a window's close button: the kind of window it closes.
struct WindowCloseButton {
    WindowKind kind = WindowKind::Inventory;
};

// Spawns a window frame at top level and returns its root, which carries `GameWindow`,
// `GameEntity` and `BlocksClicks`: the whole window goes with the play-time entities, and only its
// body's children are ever rebuilt. `GameWindow::body` names the body once the commands are applied.
Entity spawn_game_window(Commands& commands, WindowKind kind, std::string title, float width, float left,
                         float top);

} // namespace velmora::client
