#pragma once
// The HUD harness with a hand on the keyboard: key presses and typed text as the window shell
// delivers them (one arrival number each, the key state updated alongside), and the chat's nodes.
#include "hud_harness.hpp"

#include "state/text_focus.hpp"
#include "ui/hud/hud_markers.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/widgets/text_field.hpp"

#include <velmora/ecs/messages.hpp>

#include <string>
#include <utility>
#include <vector>

namespace velmora::client::testing {

// One key press and the text it typed ("" for keys that type nothing).
struct Stroke {
    KeyCode key;
    std::string text;
};

// The strokes of `typed`, one a character: letters, digits and spaces (other bytes type as text only).
inline std::vector<Stroke> strokes_of(const std::string& typed) {
    std::vector<Stroke> out;
    for (const char c : typed) {
        const bool keyed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
        out.push_back({keyed ? static_cast<KeyCode>(c) : KeyCode::Unknown, std::string(1, c)});
    }
    return out;
}

class ChatHarness : public HudHarness {
  public:
    // One frame in which the strokes come in this order; every key goes up again after it.
    void strokes(const std::vector<Stroke>& keys) {
        for (const Stroke& s : keys) {
            if (s.key != KeyCode::Unknown) {
                res<Messages<KeyboardInput>>().write(KeyboardInput{s.key, true, false, next_arrival_++});
                res<ButtonInput<KeyCode>>().press(s.key);
            }
            if (!s.text.empty()) {
                res<Messages<TextInput>>().write(TextInput{s.text, next_arrival_++});
            }
        }
        frame();
        res<ButtonInput<KeyCode>>().release_all();
        res<ButtonInput<KeyCode>>().clear_edges();
    }
    void key(KeyCode k) { strokes({{k, ""}}); }
    void type(const std::string& text) { strokes(strokes_of(text)); }

    TextField& bar_field() { return *world().get_mut<TextField>(one_with<ChatBar>()); }
    [[nodiscard]] Display bar_display() { return world().get<Node>(one_with<ChatBar>())->display; }
    [[nodiscard]] std::string bar_label() { return world().get<Text>(one_with<ChatInputText>())->text; }
    [[nodiscard]] bool chat_open() { return res<HudFlags>().chat_open; }

  private:
    std::uint64_t next_arrival_ = 1;
};

} // namespace velmora::client::testing
