#pragma once
// Pointer interaction over laid-out nodes: which nodes are hovered or pressed this frame.
#include "velmora/ui/layout.hpp"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace velmora::ui {

enum class Interaction : uint8_t { None, Hovered, Pressed };

// How a node treats the pointer. Block stops the nodes beneath it (except its own ancestors) from
// being hovered; Pass lets them be; Ignore makes the node pointer-transparent: it is neither
// hovered nor blocks anything.
enum class PointerPolicy : uint8_t { Block, Pass, Ignore };

struct PointerNode {
    bool interactive = false; // carries an interaction state
    PointerPolicy policy = PointerPolicy::Pass;
    uint32_t parent = UINT32_MAX;
    // The node appeared after the first press of the current click sequence; a repeated press of
    // that sequence (the second click of a double click) does not press it.
    bool newer_than_click = false;
};

struct PointerFrame {
    std::optional<float> x, y; // cursor in the layout's pixels; none when outside the window
    bool left_just_pressed = false;
    bool left_just_released = false;
    uint8_t clicks = 1; // of the press: 2 or more for a repeated click of one sequence
};

// One change of the left button, in the order the window reported it.
struct ButtonEdge {
    bool pressed = false;
    uint8_t clicks = 1;
};

// The left button's edges that are still to be applied, one per frame: a press and a release
// within one frame (a tap) then show as pressed in one frame and released in the next, so that
// readers of the changed state see both, and several clicks within one frame are not lost.
// Bounded: when full, the oldest two edges (a whole click) make room.
class ButtonEdgeQueue {
  public:
    static constexpr size_t capacity = 16;
    void push(ButtonEdge edge);
    // The edge to apply in this frame, if any.
    [[nodiscard]] std::optional<ButtonEdge> pop();
    [[nodiscard]] size_t size() const { return edges_.size(); }

  private:
    std::deque<ButtonEdge> edges_;
};

// The pointer input of one frame with the next queued edge applied.
[[nodiscard]] PointerFrame next_pointer_frame(std::optional<float> x, std::optional<float> y,
                                              ButtonEdgeQueue& edges);

// Advances `state` (one entry per node) by one frame and sets `changed` where it differs from the
// previous frame. `order` is the stacking order, back to front.
void update_interaction(const std::vector<PointerNode>& nodes, const std::vector<LayoutBox>& boxes,
                        const std::vector<uint32_t>& order, const PointerFrame& pointer,
                        std::vector<Interaction>& state, std::vector<uint8_t>& changed);

} // namespace velmora::ui
