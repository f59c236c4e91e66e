#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace velmora {

// A logical key (layout-dependent): the key's character for printable keys, else a named key.
// Values follow SDL's keycodes, so keys without a name here are still represented.
enum class KeyCode : std::int32_t {
    Unknown = 0,
    Enter = '\r',
    Escape = 0x1B,
    Backspace = '\b',
    Tab = '\t',
    Space = ' ',
    Num0 = '0',
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    A = 'a',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Delete = 0x7F,
    // Named keys: SDL's scancode with bit 30 set.
    F1 = (1 << 30) | 58,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Insert = (1 << 30) | 73,
    Home = (1 << 30) | 74,
    PageUp = (1 << 30) | 75,
    End = (1 << 30) | 77,
    PageDown = (1 << 30) | 78,
    Right = (1 << 30) | 79,
    Left = (1 << 30) | 80,
    Down = (1 << 30) | 81,
    Up = (1 << 30) | 82,
    KeypadEnter = (1 << 30) | 88,
    LeftCtrl = (1 << 30) | 224,
    LeftShift = (1 << 30) | 225,
    LeftAlt = (1 << 30) | 226,
    RightCtrl = (1 << 30) | 228,
    RightShift = (1 << 30) | 229,
    RightAlt = (1 << 30) | 230,
};

enum class MouseButton : std::uint8_t { Left, Middle, Right, Back, Forward, Other };

// Which buttons are held, and which went down or up this frame.
template <class T>
class ButtonInput {
  public:
    void press(T b) {
        if (pressed_.insert(b).second) {
            just_pressed_.insert(b);
        }
    }
    void release(T b) {
        if (pressed_.erase(b) > 0) {
            just_released_.insert(b);
        }
    }
    void release_all() {
        for (T b : pressed_) {
            just_released_.insert(b);
        }
        pressed_.clear();
    }
    // Forgets this frame's edges; called at the start of every frame's input collection.
    void clear_edges() {
        just_pressed_.clear();
        just_released_.clear();
    }
    // Takes this frame's press of `b` from the systems that read it later, so that a key one
    // system handled does nothing else; the key stays held. True when there was such a press.
    bool take_press(T b) { return just_pressed_.erase(b) > 0; }
    [[nodiscard]] bool pressed(T b) const { return pressed_.contains(b); }
    [[nodiscard]] bool just_pressed(T b) const { return just_pressed_.contains(b); }
    [[nodiscard]] bool just_released(T b) const { return just_released_.contains(b); }
    [[nodiscard]] const std::set<T>& all_pressed() const { return pressed_; }

  private:
    std::set<T> pressed_;
    std::set<T> just_pressed_;
    std::set<T> just_released_;
};

// ---- messages ----

// Keyboard and text messages carry one shared arrival number, so that a reader of both can handle
// them in the order the user produced them (see `in_arrival_order` in typing.hpp).

// A key went down (possibly a repeat of a held key) or up.
struct KeyboardInput {
    KeyCode key = KeyCode::Unknown;
    bool pressed = false;
    bool repeat = false;
    std::uint64_t arrival = 0;
};

// Text typed by the user (UTF-8, spaces included), as composed by the system's input method.
struct TextInput {
    std::string text;
    std::uint64_t arrival = 0;
};

// The next arrival number for keyboard and text messages; the window shell counts up from here.
struct InputArrival {
    std::uint64_t next = 1;
};

struct MouseButtonInput {
    MouseButton button = MouseButton::Left;
    bool pressed = false;
    // Quick successive clicks at one place, as the system counts them: 1 for a single click, 2 for
    // the second press (and release) of a double click, and so on.
    std::uint8_t clicks = 1;
    // Where the pointer was when the button changed, in logical pixels from the window's top-left
    // corner (the cursor's space); none for a release made up when the window lost the focus.
    std::optional<std::pair<float, float>> position;
};

enum class MouseScrollUnit { Line, Pixel };

// Wheel motion; y is positive away from the user.
struct MouseWheel {
    MouseScrollUnit unit = MouseScrollUnit::Line;
    float x = 0;
    float y = 0;
};

// The cursor moved to (x, y) in logical pixels from the window's top-left corner.
struct CursorMoved {
    float x = 0;
    float y = 0;
};

// The user asked to close the window (close button, window manager, Alt+F4).
struct WindowCloseRequested {};

// The window's contents were lost (uncovered, restored) and must be drawn again.
struct WindowExposed {};

} // namespace velmora
