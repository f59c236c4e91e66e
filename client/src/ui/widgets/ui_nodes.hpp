#pragma once
// The parts a menu node is made of: its box (flex layout), text, colours and pointer state.
// Plain data; the UI toolkit lays the nodes out, draws them and keeps `Interaction` current.
#include "ui/widgets/colours.hpp"

#include <cstdint>
#include <string>

namespace velmora::client {

// Pointer state of a node that reacts to the pointer.
enum class Interaction : std::uint8_t { None, Hovered, Pressed };

struct Length {
    enum class Unit : std::uint8_t { Auto, Px, Percent };
    Unit unit = Unit::Auto;
    float value = 0;

    static constexpr Length px(float v) { return {Unit::Px, v}; }
    static constexpr Length percent(float v) { return {Unit::Percent, v}; }
    friend constexpr bool operator==(const Length&, const Length&) = default;
};

struct Insets {
    float left = 0, right = 0, top = 0, bottom = 0;

    static constexpr Insets all(float v) { return {v, v, v, v}; }
    static constexpr Insets axes(float horizontal, float vertical) {
        return {horizontal, horizontal, vertical, vertical};
    }
    friend constexpr bool operator==(const Insets&, const Insets&) = default;
};

enum class FlexDirection : std::uint8_t { Row, Column };
enum class Align : std::uint8_t { Stretch, Start, Center, End };
enum class Justify : std::uint8_t { Start, Center, End };

// A UI node's box. `displayed` false takes the node and its subtree out of the layout.
struct Node {
    bool displayed = true;
    bool absolute = false; // placed over its parent (or the window) instead of in the flow
    FlexDirection direction = FlexDirection::Row;
    Align align_items = Align::Stretch;
    Justify justify_content = Justify::Start;
    Length width, height, min_height;
    Insets padding, margin, border;
    float row_gap = 0, column_gap = 0;
    float flex_grow = 0;
    friend bool operator==(const Node&, const Node&) = default;
};

struct Text {
    std::string value;
    float font_size = 16;
    Rgba colour = colours::text;
    friend bool operator==(const Text&, const Text&) = default;
};

struct BackgroundColor {
    Rgba colour = colours::transparent;
    friend constexpr bool operator==(const BackgroundColor&, const BackgroundColor&) = default;
};

struct BorderColor {
    Rgba colour = colours::transparent;
    friend constexpr bool operator==(const BorderColor&, const BorderColor&) = default;
};

struct BorderRadius {
    float px = 0;
};

// A node that shows an image; an empty one shows the toolkit's default image.
struct ImageNode {};

} // namespace velmora::client
