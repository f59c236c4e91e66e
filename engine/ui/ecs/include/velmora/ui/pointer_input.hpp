#pragma once
// The pointer as the UI applied it in this frame. Systems that act on clicks read this rather than
// the raw button messages: each button change carries the place where it happened and the UI nodes
// there, and a press is taken by the first system that acts on it, so that the others leave it be.
#include <velmora/ecs/entity.hpp>
#include <velmora/platform/input.hpp>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace velmora::ui {

// A change of the left or right button, applied one per frame in the order the window reported them.
struct PointerEdge {
    MouseButton button = MouseButton::Left;
    bool pressed = false;
    std::uint8_t clicks = 1; // of a press: 2 or more for a repeated click of one sequence
    // Where it happened, in logical pixels; none when the window gave no place (a release made up
    // when the window lost the focus).
    std::optional<std::pair<float, float>> position;
    std::vector<Entity> under; // the UI nodes with an interaction state at `position`, front-most first
    bool taken = false;        // a consumer acted on the press
};

// Written by the UI at the start of every frame.
struct PointerInput {
    std::optional<PointerEdge> edge; // the button change applied in this frame
    bool left_held = false;          // as of the changes applied so far
    bool right_held = false;

    [[nodiscard]] bool held(MouseButton b) const {
        return b == MouseButton::Left ? left_held : b == MouseButton::Right && right_held;
    }
    // This frame's press, while no consumer has taken it.
    [[nodiscard]] const PointerEdge* press() const {
        return edge && edge->pressed && !edge->taken ? &*edge : nullptr;
    }
    // This frame's release, if any.
    [[nodiscard]] const PointerEdge* release() const { return edge && !edge->pressed ? &*edge : nullptr; }
    // Takes this frame's press for the caller, so that the consumers after it do not act on it too.
    // Null when there is no press left to take.
    const PointerEdge* take_press() {
        if (!press())
            return nullptr;
        edge->taken = true;
        return &*edge;
    }
};

} // namespace velmora::ui
