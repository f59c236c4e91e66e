/*
 * Carries the chat bar's typing rules into the ECS. Each run merges key and text events, lets
 * `apply_chat_typing` decide what they do, and then acts on the result: it takes the handled
 * presses, sends the finished lines, and updates display, focus, keyboard capture and label.
 * `HudFlags::chat_open` is the lasting state; the local `open` is a working copy, written back
 * only when it differs.
 */
#include "ui/hud/chat/chat_input.hpp"

#include "ui/hud/chat/chat_typing.hpp"

#include <velmora/platform/typing.hpp>

#include <algorithm>

namespace velmora::client {

namespace {

bool any_enter(const std::vector<TypingEvent>& events) {
    return std::any_of(events.begin(), events.end(), [](const TypingEvent& e) {
        return e.key != nullptr && e.key->pressed && e.key->key == KeyCode::Enter;
    });
}

void set_display(Mut<Node>& node, Display display) {
    if (node.get().display != display) {
        node->display = display;
    }
}

// The bar's label: the text with a caret, or the placeholder while it is empty.
void show_field(Query<Mut<Text>, With<ChatInputText>>& labels, const TextField& field) {
    auto label = labels.single();
    if (!label) {
        return;
    }
    std::string shown = field.text.empty() ? field.placeholder : field.text + "_";
    Mut<Text>& text = std::get<0>(*label);
    if (text.get().text != shown) {
        text->text = std::move(shown);
    }
}

} // namespace

void chat_input_system(MessageReader<KeyboardInput> keys, MessageReader<TextInput> typed,
                       ResMut<ButtonInput<KeyCode>> buttons, Res<Time> time, Local<ChatInputLastRun> last_run,
                       Query<Entity, TextField&, Mut<Node>, With<ChatBar>> bars,
                       Query<Mut<Text>, With<ChatInputText>> labels, ResMut<HudFlags> flags,
                       ResMut<TextFocus> focus, ResMut<KeyboardCaptured> captured, ResMut<NetClient> net) {
    // Both readers are read before any check, so input from a pause is used up here and then
    // dropped.
    std::vector<TypingEvent> events = in_arrival_order(keys.read(), typed.read());
    // If the last run was in frame 41, only frame 42 counts as continuous; at frame 90, or on the
    // very first run, the events are discarded.
    const bool ran_last_frame = last_run->frame && *last_run->frame + 1 == time->frame_count;
    last_run->frame = time->frame_count;
    if (!ran_last_frame) {
        events.clear();
    }

    const bool was_open = flags.get().chat_open;
    auto bar = bars.single();
    if (!bar) {
        // With no bar to type into, Enter only sets the flag, and the rest of this frame's events
        // are dropped.
        if (!was_open && any_enter(events)) {
            flags->chat_open = true;
        }
        return;
    }
    const Entity bar_entity = std::get<0>(*bar);
    TextField& field = std::get<1>(*bar);
    Mut<Node>& node = std::get<2>(*bar);

    // Another focused field has already had this frame's typing from the widget kit.
    const std::optional<Entity> focused = focus.get().field;
    const bool typed_elsewhere = focused && *focused != bar_entity;
    bool open = was_open;
    const ChatTyping typing = apply_chat_typing(open, field, events, !typed_elsewhere);

    for (const KeyCode key : typing.taken) {
        (void)buttons->take_press(key);
    }
    for (const std::string& line : typing.lines) {
        (void)send_message(*net, proto::ClientMessage::SendChat{line});
    }
    if (open != was_open) {
        flags->chat_open = open;
    }

    if (open) {
        set_display(node, Display::Flex);
        // An empty `focused` also differs from the bar, so this covers both no focus and focus on
        // another field.
        if (focused != bar_entity) {
            focus->field = bar_entity;
        }
        if (!captured.get().captured) {
            captured->captured = true;
        }
    } else {
        set_display(node, Display::None);
        // A hidden bar keeps no focus, so keys meant for walking are never typed into it.
        if (focused == bar_entity) {
            focus->field.reset();
        }
        // Capture is released only in the run that closes the bar, so a capture set by something
        // else while the chat is closed is left alone.
        if (was_open && captured.get().captured) {
            captured->captured = false;
        }
    }
    show_field(labels, field);
}

} // namespace velmora::client
