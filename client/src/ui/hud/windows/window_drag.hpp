#pragma once
// Moving windows by their title bars, keeping them on screen, and closing them by their "x".
#include "ui/hud/hud_state.hpp"
#include "ui/hud/windows/game_window.hpp"
#include "ui/hud/windows/window_place.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/window.hpp>
#include <velmora/ui/pointer_input.hpp>

namespace velmora::client {

// A pressed title bar starts a drag that holds the window by the point where the press was made;
// while the left button is held the window follows the cursor and its kind remembers the place; the
// drag ends when the button is seen up with the cursor inside the game window. Places are kept so
// that the title bar stays reachable.
void window_drag_system(Query<const Interaction&, const DragHandle&> bars,
                        Query<Mut<Node>, const GameWindow&> roots, Res<Window> window,
                        Res<ui::PointerInput> pointer, ResMut<Dragging> dragging,
                        ResMut<WindowPositions> positions);

// Moves every window whose title bar is no longer reachable (after the game window shrank, say) back
// onto the screen. The remembered places are left as they are, so a window returns to its place
// when the screen is large enough again.
void keep_windows_on_screen(Query<Mut<Node>, const GameWindow&> roots, Res<Window> window);

// A pressed close button clears its window's open flag; the window's owner removes it.
void window_close_system(Query<const Interaction&, const WindowCloseButton&, Changed<Interaction>> buttons,
                         ResMut<HudFlags> flags);

} // namespace velmora::client
