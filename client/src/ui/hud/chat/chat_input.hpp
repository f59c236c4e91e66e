#pragma once
// The chat bar: Enter opens it, typing fills it, Enter sends the line and Escape closes it.
#include "net/net.hpp"
#include "state/text_focus.hpp"
#include "ui/hud/hud_markers.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/widgets/text_field.hpp"
#include "ui/widgets/ui_nodes.hpp"
#include "world/input/input_resources.hpp"

#include <velmora/app/app.hpp>
#include <velmora/app/time.hpp>
#include <velmora/platform/input.hpp>

#include <cstdint>
#include <optional>

namespace velmora::client {

// The frame in which the chat input last ran: keys read after a pause (the first frame of play,
// the return from the settings) were meant for another screen.
struct ChatInputLastRun {
    std::optional<std::uint64_t> frame;
};

// Runs first among the HUD's systems and takes the presses of the keys it handled from the frame's
// input, so that the Escape that closes the chat or the Enter that opens it does nothing else. It
// types into its own bar, in the order the keys and text arrived, so that a key typed in the same
// frame as an Enter lands on the right side of it. While open, the bar is shown, has the text focus
// and captures the keyboard; once closed it is hidden and gives the focus up.
void chat_input_system(MessageReader<KeyboardInput> keys, MessageReader<TextInput> typed,
                       ResMut<ButtonInput<KeyCode>> buttons, Res<Time> time, Local<ChatInputLastRun> last_run,
                       Query<Entity, TextField&, Mut<Node>, With<ChatBar>> bars,
                       Query<Mut<Text>, With<ChatInputText>> labels, ResMut<HudFlags> flags,
                       ResMut<TextFocus> focus, ResMut<KeyboardCaptured> captured, ResMut<NetClient> net);

} // namespace velmora::client
