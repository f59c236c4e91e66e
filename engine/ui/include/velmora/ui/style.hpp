#pragma once
// The subset of flexbox a UI node can ask for. Sizes are logical pixels or percentages of the
// parent's content box; the layout multiplies pixels by the window's scale factor.
#include <cstdint>
#include <optional>

namespace velmora::ui {

struct Val {
    enum class Kind : uint8_t { Auto, Px, Percent };
    Kind kind = Kind::Auto;
    float value = 0;

    static constexpr Val px(float v) { return {Kind::Px, v}; }
    static constexpr Val percent(float v) { return {Kind::Percent, v}; }
    static constexpr Val auto_() { return {Kind::Auto, 0}; }
    [[nodiscard]] constexpr bool is_auto() const { return kind == Kind::Auto; }
    friend constexpr bool operator==(const Val&, const Val&) = default;
};

// Shorthands for node styles: `px(240)`, `percent(100)`.
constexpr Val px(float v) {
    return Val::px(v);
}
constexpr Val percent(float v) {
    return Val::percent(v);
}

struct Edges {
    Val left = Val::px(0), right = Val::px(0), top = Val::px(0), bottom = Val::px(0);

    static constexpr Edges all(Val v) { return {v, v, v, v}; }
    static constexpr Edges axes(Val horizontal, Val vertical) {
        return {horizontal, horizontal, vertical, vertical};
    }
    friend constexpr bool operator==(const Edges&, const Edges&) = default;
};

enum class Display : uint8_t { Flex, None };
enum class PositionType : uint8_t { Relative, Absolute };
enum class FlexDirection : uint8_t { Row, Column };
enum class FlexWrap : uint8_t { NoWrap, Wrap };
enum class Justify : uint8_t { Start, Center, End, SpaceBetween };
enum class Align : uint8_t { Stretch, Start, Center, End };
// Clip and Scroll both clip the children to the padding box; Scroll also shifts them by the
// node's vertical scroll offset.
enum class Overflow : uint8_t { Visible, Clip, Scroll };

// An aggregate with a default for every member, so that a node names only what differs:
// `Style{.align_items = Align::Center, .width = px(240)}` (designated initialisers, in the order of
// the members below).
struct Style {
    Display display = Display::Flex;
    PositionType position = PositionType::Relative;
    FlexDirection direction = FlexDirection::Row;
    FlexWrap wrap = FlexWrap::NoWrap;
    Justify justify_content = Justify::Start;
    Align align_items = Align::Stretch;
    std::optional<Align> align_self{};
    Overflow overflow = Overflow::Visible;
    // When the children are longer than the main axis, place them so that their end lines up with
    // the content box's end and the start is what gets cut off (with `Overflow::Clip`, a single-line
    // field keeps the end of its text, where typing happens, in view). Children that fit are placed
    // by `justify_content` as usual.
    bool align_end_on_overflow = false;

    // Insets of an absolutely placed node, from its parent's padding box.
    Val left{}, right{}, top{}, bottom{};
    // Sizes of the border box.
    Val width{}, height{}, min_width{}, min_height{}, max_width{}, max_height{};
    Edges margin{}, padding{}, border{};
    Val row_gap = Val::px(0), column_gap = Val::px(0);
    float flex_grow = 0;
    float flex_shrink = 1;

    friend bool operator==(const Style&, const Style&) = default;
};

} // namespace velmora::ui
