#pragma once
// What one frame's keys and typed text do to the chat bar, apart from the ECS.
#include "ui/widgets/text_field.hpp"

#include <velmora/platform/input.hpp>
#include <velmora/platform/typing.hpp>

#include <span>
#include <string>
#include <vector>

namespace velmora::client {

struct ChatTyping {
    std::vector<std::string> lines; // to send, in the order they were entered
    std::vector<KeyCode> taken;     // keys whose press the chat handled; no other system may act on them
};

// Applies the events in the order they arrived, so that each key does one thing: on a closed bar,
// Enter opens it and nothing else is typed; on an open bar, Enter sends the line (or closes an
// empty bar), Escape empties and closes it, Backspace removes a character and text is typed in.
// With `type_after_opening` false, the events after the Enter that opened the bar are left alone
// (another text field had them).
// `open` says whether the bar is open, before and after.
[[nodiscard]] ChatTyping apply_chat_typing(bool& open, TextField& field, std::span<const TypingEvent> events,
                                           bool type_after_opening);

} // namespace velmora::client
