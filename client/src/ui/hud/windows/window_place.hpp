#pragma once
// Where the game windows stand: the places the player dragged them to, the drag in progress, and
// the rule that keeps every window's title bar on screen so that it can always be grabbed again.
#include "ui/hud/hud_cursor.hpp"
#include "ui/hud/windows/game_window.hpp"

#include <velmora/ecs/entity.hpp>

#include <map>
#include <optional>

namespace velmora::client {

// A window's left and top edge, logical pixels from the top-left corner of the game window.
struct WindowPlace {
    float left = 0;
    float top = 0;
    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// Resource: the place each window kind was last dragged to; it overrides the kind's default place
// for every later opening during this run. Kept when play ends, never saved.
struct WindowPositions {
    std::map<WindowKind, WindowPlace> places;
};

// The window root being dragged and where on it the cursor took hold (cursor minus left/top).
struct DragGrab {
    Entity window = Entity::null();
    float grab_x = 0;
    float grab_y = 0;
};

// Resource: the drag in progress, if any.
struct Dragging {
    std::optional<DragGrab> grab;
};

// Height of a window's title bar, and how much of its width stays on screen at least.
inline constexpr float TITLE_BAR_HEIGHT = 28;
inline constexpr float TITLE_KEPT_VISIBLE = 64;

// `place` moved the least so that the title bar of a window `width` wide lies within `screen`: all
// of its height, and at least `TITLE_KEPT_VISIBLE` of its width (the whole bar for a narrower
// window). A screen too small for that keeps the bar's top-left corner on it; a coordinate that is
// not a number becomes 0.
[[nodiscard]] WindowPlace keep_title_reachable(WindowPlace place, float width, LogicalSize screen);

// Where a window of `kind` opens: the dragged place when there is one, else the kind's default,
// kept reachable on `screen` when its size is known.
[[nodiscard]] WindowPlace opening_place(WindowKind kind, const WindowPositions& positions,
                                        const std::optional<LogicalSize>& screen);

} // namespace velmora::client
