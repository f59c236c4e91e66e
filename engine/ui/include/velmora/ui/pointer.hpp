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
    bool interactive = false; // carries a left-button interaction state
    PointerPolicy policy = PointerPolicy::Pass;
    uint32_t parent = UINT32_MAX;
    // The node appeared after the first press of the current click sequence; a repeated press of
    // that sequence (the second click of a double click) does not press it.
    bool newer_than_click = false;
    bool right_interactive = false; // carries a right-button interaction state
};

// The buttons whose presses the UI tracks.
enum class PointerButton : uint8_t { Left, Right };

// One change of a button, in the order the window reported it, with the place where it happened
// (in the layout's pixels; none when the window gave none, as for a release made up when the
// window lost the focus).
struct ButtonEdge {
    PointerButton button = PointerButton::Left;
    bool pressed = false;
    uint8_t clicks = 1; // of a press: 2 or more for a repeated click of one sequence
    std::optional<float> x, y;
};

struct PointerFrame {
    std::optional<float> x, y;      // the cursor after the latest motion; none when outside the window
    std::optional<ButtonEdge> edge; // the button change applied in this frame
};

// The buttons' edges that are still to be applied, one per frame: a press and a release within
// one frame (a tap) then show as pressed in one frame and released in the next, so that readers of
// the changed state see both, and several clicks within one frame are not lost. Both buttons share
// the queue, so that their edges are applied in the order they happened. Bounded: when full, the
// oldest two edges (a whole click) make room.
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

// The nodes with an interaction state (of either button) at (x, y), front-most first: the
// front-most blocking node hides the nodes beneath it except its own ancestors. Empty when the
// point is unknown.
[[nodiscard]] std::vector<uint32_t> nodes_under(const std::vector<PointerNode>& nodes,
                                                const std::vector<LayoutBox>& boxes,
                                                const std::vector<uint32_t>& order, std::optional<float> x,
                                                std::optional<float> y);

// Advances `button`'s `state` (one entry per node) by one frame and sets `changed` where it differs
// from the previous frame. Hover follows the cursor; a press presses the nodes under the press's
// own place, and a release of the button ends its presses wherever it happens. `order` is the
// stacking order, back to front.
void update_interaction(const std::vector<PointerNode>& nodes, const std::vector<LayoutBox>& boxes,
                        const std::vector<uint32_t>& order, const PointerFrame& pointer, PointerButton button,
                        std::vector<Interaction>& state, std::vector<uint8_t>& changed);

} // namespace velmora::ui
