#pragma once
// The builders of the fixed HUD's parts, each spawning its subtree under the HUD root.
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/ecs/commands.hpp>

namespace velmora::client {

// Global z-order of the HUD's floating pieces (the dragged item, the tooltip) above its windows.
inline constexpr std::int32_t HUD_FLOAT_Z = 50;
// Global z-order of the world name labels: below every other UI.
inline constexpr std::int32_t WORLD_LABEL_Z = -10;

void spawn_own_plate(Commands& commands, Entity root);
void spawn_target_plate(Commands& commands, Entity root);
void spawn_chat_box(Commands& commands, Entity root);
void spawn_held_item_visual(Commands& commands, Entity root);
void spawn_chat_bar(Commands& commands, Entity root);
void spawn_circle_buttons(Commands& commands, Entity root);
void spawn_fps_text(Commands& commands, Entity root);
void spawn_tool_buttons(Commands& commands, Entity root);
void spawn_tooltip(Commands& commands, Entity root);

} // namespace velmora::client
