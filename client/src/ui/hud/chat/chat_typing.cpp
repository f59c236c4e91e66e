/*
 * Runs a batch of events through a two-state machine, open or closed. The caller's `open` and
 * `field` are changed in place, while the returned value holds what the caller must still act on:
 * lines to send and presses to take.
 */
#include "ui/hud/chat/chat_typing.hpp"

#include <algorithm>
#include <utility>

namespace velmora::client {

namespace {

// Keys that type a character: their presses belong to the open chat, not to the HUD's shortcuts.
bool is_character_key(KeyCode key) {
    // This relies on the numeric order of `KeyCode`: Space is included, Delete is not.
    const auto code = static_cast<std::int32_t>(key);
    return code >= static_cast<std::int32_t>(KeyCode::Space) &&
           code < static_cast<std::int32_t>(KeyCode::Delete);
}

void take(ChatTyping& out, KeyCode key) {
    if (std::find(out.taken.begin(), out.taken.end(), key) == out.taken.end()) {
        out.taken.push_back(key);
    }
}

// One key press on the open bar.
void open_bar_key(bool& open, TextField& field, ChatTyping& out, KeyCode key) {
    switch (key) {
    case KeyCode::Enter:
        take(out, key);
        if (field.text.empty()) {
            open = false;
        } else {
            // The exchange empties the field but leaves the bar open, so a second Enter closes it.
            out.lines.push_back(std::exchange(field.text, {}));
        }
        break;
    case KeyCode::Escape:
        take(out, key);
        field.text.clear();
        open = false;
        break;
    case KeyCode::Backspace:
        take(out, key);
        (void)erase_last_char(field);
        break;
    default:
        if (is_character_key(key)) {
            take(out, key);
        }
        break;
    }
}

} // namespace

ChatTyping apply_chat_typing(bool& open, TextField& field, std::span<const TypingEvent> events,
                             bool type_after_opening) {
    ChatTyping out;
    // `open` is tested anew for each event: three Enters on an open bar holding "hi" send it,
    // close the bar and open it again.
    for (const TypingEvent& event : events) {
        if (!open) {
            if (event.key != nullptr && event.key->pressed && event.key->key == KeyCode::Enter) {
                take(out, KeyCode::Enter);
                open = true;
                if (!type_after_opening) {
                    break;
                }
            }
            continue;
        }
        if (event.key != nullptr) {
            if (event.key->pressed) {
                open_bar_key(open, field, out, event.key->key);
            }
        } else if (event.text != nullptr) {
            (void)type_into(field, event.text->text);
        }
    }
    return out;
}

} // namespace velmora::client
