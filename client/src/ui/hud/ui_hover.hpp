#pragma once
// Whether the pointer is over HUD that swallows clicks, so that world clicks can ignore it.
#include "state/blocks_clicks.hpp"
#include "state/input_claims.hpp"

#include <velmora/app/app.hpp>
#include <velmora/ui/components.hpp>
#include <velmora/ui/pointer_input.hpp>

namespace velmora::client {

// Writes `UiHovered` from the interaction state of every `BlocksClicks` node.
void ui_hover_system(Query<const ui::Interaction&, With<BlocksClicks>> nodes, ResMut<UiHovered> hovered);

// The first consumer of every press in the Game state: a press made on a node marked
// `BlocksClicks` (an overlay, a window or other HUD) belongs to the UI, which acts on it through
// the nodes' interaction states; taking it here keeps the world from acting on it too.
void claim_hud_press(Query<Entity, With<BlocksClicks>> blockers, ResMut<ui::PointerInput> pointer);

// Registers `ui_hover_system` and `claim_hud_press` in `FrameSet::Input` while the Game state
// lasts (after the UI's pointer interaction, before every world system), and creates `UiHovered`.
void add_ui_hover_system(App& app);

} // namespace velmora::client
