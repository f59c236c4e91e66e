#include "ui/hud/windows/window_drag.hpp"

namespace velmora::client {

namespace {

float pixels_or_zero(Val value) {
    return value.kind == Val::Kind::Px ? value.value : 0.0f;
}

// The place a window root stands at; a left or top that is not in pixels counts as 0.
WindowPlace place_of(const Node& node) {
    return WindowPlace{pixels_or_zero(node.left), pixels_or_zero(node.top)};
}

// A window root's width; its kind's when the node has no pixel width.
float width_of(const Node& node, WindowKind kind) {
    return node.width.kind == Val::Kind::Px ? node.width.value : window_layout(kind).width;
}

// Where this frame's left press was made, if there was one with a place.
std::optional<LogicalPoint> press_point(const ui::PointerInput& pointer) {
    const std::optional<ui::PointerEdge>& edge = pointer.edge;
    if (!edge || !edge->pressed || edge->button != MouseButton::Left || !edge->position) {
        return std::nullopt;
    }
    return LogicalPoint{edge->position->first, edge->position->second};
}

void move_to(Mut<Node>& node, WindowPlace place) {
    if (!(node.get().left == px(place.left)) || !(node.get().top == px(place.top))) {
        node->left = px(place.left);
        node->top = px(place.top);
    }
}

void close_window(WindowKind kind, ResMut<HudFlags>& flags) {
    switch (kind) {
    case WindowKind::Inventory:
        flags->inventory_open = false;
        break;
    case WindowKind::Player:
        flags->player_open = false;
        break;
    case WindowKind::Vendor:
        flags->vendor.reset();
        break;
    case WindowKind::Admin:
        flags->admin_open = false;
        break;
    case WindowKind::TradeChest:
        flags->trade_chest_open = false;
        break;
    case WindowKind::Corpse:
        flags->corpse.reset();
        break;
    case WindowKind::HouseChest:
        flags->house_chest.reset();
        break;
    case WindowKind::Tune:
        flags->tune_open = false;
        break;
    }
}

} // namespace

void window_drag_system(Query<const Interaction&, const DragHandle&> bars,
                        Query<Mut<Node>, const GameWindow&> roots, Res<Window> window,
                        Res<ui::PointerInput> pointer, ResMut<Dragging> dragging,
                        ResMut<WindowPositions> positions) {
    const std::optional<LogicalPoint> cursor = cursor_in_window(*window);
    if (!cursor) {
        return; // a button released outside the window ends the drag once the cursor is back
    }
    if (const std::optional<DragGrab> grab = dragging.get().grab) {
        if (!pointer->held(MouseButton::Left)) {
            dragging->grab.reset();
            return;
        }
        auto found = roots.get(grab->window);
        if (!found) {
            dragging->grab.reset(); // the window closed under the drag
            return;
        }
        auto& [node, game_window] = *found;
        WindowPlace place{cursor->x - grab->grab_x, cursor->y - grab->grab_y};
        if (const std::optional<LogicalSize> screen = logical_window_size(*window)) {
            place = keep_title_reachable(place, width_of(node.get(), game_window.kind), *screen);
        }
        move_to(node, place);
        positions->places[game_window.kind] = place;
        return;
    }
    // The bar is held by the point where this frame's press was made; a bar still pressed from
    // an earlier frame (a drag that ended outside the window) by the cursor.
    const LogicalPoint held_at = press_point(pointer.get()).value_or(*cursor);
    std::optional<DragGrab> started;
    bars.each([&](const Interaction& interaction, const DragHandle& handle) {
        if (interaction != Interaction::Pressed) {
            return;
        }
        if (auto found = roots.get(handle.window)) {
            const WindowPlace at = place_of(std::get<0>(*found).get());
            started = DragGrab{handle.window, held_at.x - at.left, held_at.y - at.top}; // the last one wins
        }
    });
    if (started) {
        dragging->grab = started;
    }
}

void keep_windows_on_screen(Query<Mut<Node>, const GameWindow&> roots, Res<Window> window) {
    const std::optional<LogicalSize> screen = logical_window_size(*window);
    if (!screen) {
        return;
    }
    roots.each([&](Mut<Node> node, const GameWindow& game_window) {
        const Node& now = node.get();
        if (now.left.kind == Val::Kind::Px && now.top.kind == Val::Kind::Px) {
            move_to(node, keep_title_reachable(place_of(now), width_of(now, game_window.kind), *screen));
        }
    });
}

void window_close_system(Query<const Interaction&, const WindowCloseButton&, Changed<Interaction>> buttons,
                         ResMut<HudFlags> flags) {
    buttons.each([&](const Interaction& interaction, const WindowCloseButton& button) {
        if (interaction == Interaction::Pressed) {
            close_window(button.kind, flags);
        }
    });
}

} // namespace velmora::client
