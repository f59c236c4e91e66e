#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// Adds the chat's systems to `FrameSet::Hud` in the Game state: the chat input first
// (`HudStep::Chat`), then the log's lines, the wheel scrolling and the scrollbar.
void add_chat_systems(App& app);

} // namespace velmora::client
