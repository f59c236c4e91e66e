#pragma once
// Scrolling the chat log with the wheel, and the scrollbar that shows where the view is.
#include "ui/hud/hud_markers.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/input.hpp>

namespace velmora::client {

// Whether the chat log's view follows the newest line.
struct ChatPinned {
    bool pinned = true;
};

using ChatBoxes = Query<const Interaction&, With<ChatBox>>;

// The wheel scrolls the log while the pointer is over the open chat; otherwise a pinned view sticks
// to the newest line, and closing the chat pins it. The offset is written only when it moves, so an
// idle chat box costs no layout.
void chat_scroll_system(MessageReader<MouseWheel> wheel, Res<HudFlags> flags, ChatBoxes boxes,
                        Query<Mut<ui::ScrollPosition>, const ui::ComputedNode*, With<ChatLogText>> logs,
                        ResMut<ChatPinned> pinned);

// Shows the scroll track while the pointer is over the open chat and the log overflows, with a thumb
// sized and placed from the log's view, content and offset; it only shows the place.
void chat_scrollbar_system(
    Res<HudFlags> flags, ChatBoxes boxes,
    Query<const ui::ScrollPosition&, const ui::ComputedNode*, With<ChatLogText>> logs,
    Query<Mut<Node>, const ui::ComputedNode*, With<ChatScrollTrack>, Without<ChatScrollThumb>> tracks,
    Query<Mut<Node>, With<ChatScrollThumb>, Without<ChatScrollTrack>> thumbs);

} // namespace velmora::client
