#pragma once
// The tooltip box next to the cursor: the description of the item under it (in detail while Tab
// is held) or a control's fixed text; none while a stack is held.
#include "ui/hud/hud_markers.hpp"
#include "ui/hud/slots/held_item.hpp"
#include "ui/hud/tooltip_text.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/input.hpp>
#include <velmora/platform/window.hpp>

#include <optional>
#include <string>

namespace velmora::client {

using TooltipSources = Query<const Interaction&, const TooltipText*, const TooltipItem*>;

// The text for the first hovered or pressed node with a tooltip; an item the table does not know
// gives none (a fixed text on the same node is not used then). An item's extra line is cut to
// SHOWN_TOOLTIP_LINE_BYTES.
[[nodiscard]] std::optional<std::string> tooltip_for(const TooltipSources& sources, bool detailed);

// Shows the box 14 px right of and below the cursor while there is a text and the cursor is inside
// the game window; hides it otherwise. The text node is written only when its text differs.
void tooltip_system(TooltipSources sources, Query<Mut<Node>, With<TooltipRoot>> roots,
                    Query<Mut<Text>, With<TooltipBox>> boxes, Res<HeldItem> held,
                    Res<ButtonInput<KeyCode>> keys, Res<Window> window);

} // namespace velmora::client
