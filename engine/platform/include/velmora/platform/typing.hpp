#pragma once
// One ordered view of a frame's keyboard and text messages. SDL reports a key press and the text it
// produces as separate events; a text field that handles all keys before all text would apply
// "q, Backspace, w" as "Backspace, q, w".
#include <velmora/platform/input.hpp>

#include <algorithm>
#include <vector>

namespace velmora {

// Exactly one of the two is set.
struct TypingEvent {
    const KeyboardInput* key = nullptr;
    const TextInput* text = nullptr;
};

// The messages of both ranges by arrival number, oldest first. Messages with equal numbers (written
// by hand, without a number) keep their order within each range, keys before text.
template <class Keys, class Texts>
[[nodiscard]] std::vector<TypingEvent> in_arrival_order(const Keys& keys, const Texts& texts) {
    std::vector<TypingEvent> events;
    for (const KeyboardInput& key : keys) {
        events.push_back(TypingEvent{&key, nullptr});
    }
    for (const TextInput& text : texts) {
        events.push_back(TypingEvent{nullptr, &text});
    }
    std::stable_sort(events.begin(), events.end(), [](const TypingEvent& a, const TypingEvent& b) {
        const auto arrival = [](const TypingEvent& e) { return e.key ? e.key->arrival : e.text->arrival; };
        return arrival(a) < arrival(b);
    });
    return events;
}

} // namespace velmora
