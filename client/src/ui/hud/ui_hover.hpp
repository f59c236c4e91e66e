#pragma once
// Whether the pointer is over HUD that swallows clicks, so that world clicks can ignore it.
#include "ui/hud/blocks_clicks.hpp"

#include <velmora/app/app.hpp>
#include <velmora/ui/components.hpp>

namespace velmora::client {

// True in a frame in which a node marked `BlocksClicks` is hovered or pressed.
struct UiHovered {
    bool hovered = false;
    bool operator==(const UiHovered&) const = default;
};

// Writes `UiHovered` from the interaction state of every `BlocksClicks` node.
void ui_hover_system(Query<const ui::Interaction&, With<BlocksClicks>> nodes, ResMut<UiHovered> hovered);

// Registers `ui_hover_system` in `FrameSet::Input` while the Game state lasts (after the UI's
// pointer interaction, before every world system), and creates `UiHovered`.
void add_ui_hover_system(App& app);

} // namespace velmora::client
