#pragma once

#include <velmora/app/app.hpp>

namespace velmora::client {

// The order of the client's work in every frame's `Update`, so that each system reads this
// frame's input and messages. A system joins its set when it is added:
//
//   app.add_systems(Update, VELMORA_SYSTEM(update_chat), in_set(FrameSet::Hud));
//
// Input and UI interaction come first, then the network (poll, the join screen's connect check,
// dispatch), then the screens, the 3D world, the HUD, the effects and the developer tools.
// `frame_limiter` runs after all of them, in `Last`.
enum class FrameSet { Input, Network, Screens, World, Hud, Effects, Dev };

// The steps within `FrameSet::Network`: the join screen takes a failed connect's reason between
// the poll that sees it and the dispatcher, so that the player reads it on that screen.
enum class NetworkStep { Poll, Connect, Dispatch };

// The steps within `FrameSet::Hud` that must come in order: the chat input first, so that a key it
// handles (and takes from the frame's input) does nothing else; then who holds the keyboard; then
// the HUD's own keys and clicks. Other HUD systems join only `FrameSet::Hud`.
enum class HudStep { Chat, Focus, Input };

[[nodiscard]] const char* set_name(FrameSet set);
[[nodiscard]] const char* set_name(NetworkStep step);
[[nodiscard]] const char* set_name(HudStep step);

// Orders the sets above in `Update`. Every plugin that puts a system into one calls it, so each
// plugin also works on its own (repeating it is harmless).
void configure_frame_sets(App& app);

} // namespace velmora::client
