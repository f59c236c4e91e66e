#pragma once
// Pointer interaction over laid-out nodes: which nodes are hovered or pressed this frame.
#include "velmora/ui/layout.hpp"

#include <cstdint>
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
};

struct PointerFrame {
    std::optional<float> x, y; // cursor in the layout's pixels; none when outside the window
    bool left_just_pressed = false;
    bool left_just_released = false;
};

// Advances `state` (one entry per node) by one frame and sets `changed` where it differs from the
// previous frame. `order` is the stacking order, back to front.
void update_interaction(const std::vector<PointerNode>& nodes, const std::vector<LayoutBox>& boxes,
                        const std::vector<uint32_t>& order, const PointerFrame& pointer,
                        std::vector<Interaction>& state, std::vector<uint8_t>& changed);

} // namespace velmora::ui
