#pragma once
// Whether the pointer is over HUD that swallows clicks, so that world clicks can ignore it.
#include "state/blocks_clicks.hpp"
#include "state/input_claims.hpp"

#include <velmora/app/app.hpp>
#include <velmora/ui/components.hpp>

namespace velmora::client {

// Writes `UiHovered` from the interaction state of every `BlocksClicks` node.
void ui_hover_system(Query<const ui::Interaction&, With<BlocksClicks>> nodes, ResMut<UiHovered> hovered);

// Registers `ui_hover_system` in `FrameSet::Input` while the Game state lasts (after the UI's
// pointer interaction, before every world system), and creates `UiHovered`.
void add_ui_hover_system(App& app);

} // namespace velmora::client
