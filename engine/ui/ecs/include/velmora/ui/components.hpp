#pragma once
// UI nodes as entities: an entity with a `Node` is a UI node; its children (through the ECS
// hierarchy) are laid out inside it. Sizes are logical pixels; colours are sRGB with alpha, 0..1.
#include "velmora/render/texture_store.hpp"
#include "velmora/ui/layout.hpp"
#include "velmora/ui/pointer.hpp"
#include "velmora/ui/style.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace velmora::ui {

// The node's layout style. Every UI entity has one.
using Node = Style;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static constexpr Color rgba(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
    static constexpr Color transparent() { return {0, 0, 0, 0}; }
    [[nodiscard]] std::array<float, 4> array() const { return {r, g, b, a}; }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

struct BackgroundColor {
    Color color;
};

// Colour of the border; its widths are the node's `border` edges.
struct BorderColor {
    Color color;
};

// Corner radii in logical pixels: top-left, top-right, bottom-right, bottom-left.
struct BorderRadius {
    float top_left = 0, top_right = 0, bottom_right = 0, bottom_left = 0;
    static constexpr BorderRadius all(float r) { return {r, r, r, r}; }
};

struct TextShadow {
    Color color = Color::rgba(0, 0, 0, 0.75f);
    float offset_x = 2, offset_y = 2; // logical pixels
};

// Whether text breaks lines to fit the room its node has.
enum class TextWrap : uint8_t {
    Words, // between words, and inside a word wider than the room
    None,  // only at '\n': the node is as wide as its longest line (see Style::align_end_on_overflow)
};

// Text drawn in the node's content box with the UI font (and its fallbacks for characters it
// lacks). Lines break at '\n' and, with `TextWrap::Words`, when the text is wider than the room its
// node has. Glyphs are clipped to the node's visible part.
struct Text {
    Text() = default;
    Text(std::string text, float font_size = 16, Color color = {}, std::optional<TextShadow> shadow = {})
        : text(std::move(text)), font_size(font_size), color(color), shadow(shadow) {}

    std::string text;
    float font_size = 16;
    Color color;
    std::optional<TextShadow> shadow;
    TextWrap wrap = TextWrap::Words;
};

// An image (texture or render target) filling the node, multiplied by `tint`.
struct ImageNode {
    render::ImageHandle image;
    Color tint;
};

// Order among siblings (higher draws later, above).
struct ZIndex {
    int32_t value = 0;
};

// Orders the node and its subtree against all UI, whatever the tree.
struct GlobalZIndex {
    int32_t value = 0;
};

// Vertical offset of a scroll container (`overflow = Overflow::Scroll`), set by code; the layout
// clamps what it applies to 0..content - view (see ComputedNode).
struct ScrollPosition {
    float offset_y = 0;
};

// Nodes with an `Interaction` take part in pointer interaction; the UI writes the component only
// when the state changes, so `Changed<Interaction>` means "changed this frame".
using velmora::ui::Interaction;

// Nodes with a `RightInteraction` track the right button the same way: hovered, pressed by a right
// press at the node until the right button is released; written only when it changes.
struct RightInteraction {
    Interaction state = Interaction::None;
    friend bool operator==(const RightInteraction&, const RightInteraction&) = default;
};

// How a node treats the pointer; without this component, nodes with an Interaction block the
// nodes beneath them and other nodes let the pointer pass.
struct Pointer {
    PointerPolicy policy = PointerPolicy::Block;
};

// Marker: the node is pointer-transparent, neither hovered nor blocking (same as
// `Pointer{PointerPolicy::Ignore}`).
struct PointerTransparent {};

// Where the cursor is inside the node: (0, 0) top-left to (1, 1) bottom-right; none when the
// cursor is outside the window. `over` is true while the cursor is inside the node's visible part.
struct RelativeCursorPosition {
    std::optional<std::pair<float, float>> normalized;
    bool over = false;
};

// What the layout computed, in logical pixels; written by the UI each frame it changes.
struct ComputedNode {
    Rect rect;            // border box in window coordinates
    Rect clip;            // the visible part of it
    Size content;         // scroll containers: total height of what is inside the borders
    Size view;            // the padding box, what a scroll container shows at once
    float scroll_y = 0;   // scroll offset applied
    bool visible = false; // false under display none
    friend bool operator==(const ComputedNode&, const ComputedNode&) = default;
};

} // namespace velmora::ui
