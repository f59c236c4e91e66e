/*
 * Works out which UI nodes the pointer is over and turns button edges into a state per node.
 * next_pointer_frame takes at most one edge from the queue, so a press and a release that arrive
 * together fall into separate frames. update_interaction applies a release first, then calls
 * nodes_under at the pointer's position for hovering and at the edge's own position for a press.
 * It handles one button per call, and the caller's state vector carries presses from one call to
 * the next.
 */
#include "velmora/ui/pointer.hpp"

namespace velmora::ui {

void ButtonEdgeQueue::push(ButtonEdge edge) {
    // A full queue gives up its two oldest edges for the new one, so capacity must be at least
    // two: popping an empty container is undefined.
    if (edges_.size() >= capacity) {
        edges_.pop_front();
        edges_.pop_front();
    }
    edges_.push_back(edge);
}

std::optional<ButtonEdge> ButtonEdgeQueue::pop() {
    if (edges_.empty())
        return std::nullopt;
    const ButtonEdge edge = edges_.front();
    edges_.pop_front();
    return edge;
}

PointerFrame next_pointer_frame(std::optional<float> x, std::optional<float> y, ButtonEdgeQueue& edges) {
    return PointerFrame{x, y, edges.pop()};
}

std::vector<uint32_t> nodes_under(const std::vector<PointerNode>& nodes, const std::vector<LayoutBox>& boxes,
                                  const std::vector<uint32_t>& order, std::optional<float> x,
                                  std::optional<float> y) {
    std::vector<uint32_t> under;
    const size_t n = nodes.size();
    if (!x || !y || boxes.size() != n)
        return under;
    uint32_t blocker = UINT32_MAX;
    std::vector<uint8_t> blocker_ancestor(n, 0);
    // The last entry of order is the topmost node, so the walk runs backwards and the result lists
    // the topmost first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const uint32_t v = *it;
        if (v >= n || !boxes[v].visible || nodes[v].policy == PointerPolicy::Ignore)
            continue;
        if (!boxes[v].clip.contains(*x, *y))
            continue;
        // Below the first blocker only its ancestors still count. If interactive nodes 1 and 2 are
        // children of interactive node 0, the order is 0, 1, 2, the point hits all three and 2
        // blocks, the result is 2, 0.
        if (blocker != UINT32_MAX && !blocker_ancestor[v])
            continue;
        if (nodes[v].interactive || nodes[v].right_interactive)
            under.push_back(v);
        if (blocker == UINT32_MAX && nodes[v].policy == PointerPolicy::Block) {
            blocker = v;
            // Bounded walk: a malformed parent chain cannot loop forever.
            uint32_t p = nodes[v].parent;
            for (size_t steps = 0; p < n && steps < n; ++steps, p = nodes[p].parent)
                blocker_ancestor[p] = 1;
        }
    }
    return under;
}

namespace {

std::vector<uint8_t> mask_of(const std::vector<uint32_t>& indices, size_t n) {
    std::vector<uint8_t> mask(n, 0);
    for (const uint32_t i : indices)
        mask[i] = 1;
    return mask;
}

bool takes_part(const PointerNode& node, PointerButton button) {
    return button == PointerButton::Left ? node.interactive : node.right_interactive;
}

} // namespace

void update_interaction(const std::vector<PointerNode>& nodes, const std::vector<LayoutBox>& boxes,
                        const std::vector<uint32_t>& order, const PointerFrame& pointer, PointerButton button,
                        std::vector<Interaction>& state, std::vector<uint8_t>& changed) {
    const size_t n = nodes.size();
    state.resize(n, Interaction::None);
    // Copied before the release is applied, so a node released under the pointer is reported as
    // one change, from Pressed to Hovered.
    const std::vector<Interaction> before = state;
    changed.assign(n, 0);
    if (boxes.size() != n)
        return;
    const ButtonEdge* edge = pointer.edge && pointer.edge->button == button ? &*pointer.edge : nullptr;

    // A release ends every press of its button, wherever it happens.
    if (edge && !edge->pressed)
        for (auto& s : state)
            if (s == Interaction::Pressed)
                s = Interaction::None;

    const std::vector<uint8_t> hovered = mask_of(nodes_under(nodes, boxes, order, pointer.x, pointer.y), n);
    std::vector<uint8_t> pressed(n, 0);
    if (edge && edge->pressed)
        pressed = mask_of(nodes_under(nodes, boxes, order, edge->x, edge->y), n);

    // A repeated click presses only nodes that were there when its sequence began: the second click
    // of a double click that changed the screen must not act on what the first click brought up.
    const bool repeated_click = edge && edge->clicks >= 2;
    for (size_t i = 0; i < n; ++i) {
        if (!takes_part(nodes[i], button)) {
            state[i] = Interaction::None;
        } else if (pressed[i] && !(repeated_click && nodes[i].newer_than_click)) {
            state[i] = Interaction::Pressed;
        } else if (hovered[i]) {
            if (state[i] == Interaction::None)
                state[i] = Interaction::Hovered;
        } else if (state[i] != Interaction::Pressed) {
            // A pressed node that the pointer has left skips this and stays Pressed until the
            // release.
            state[i] = Interaction::None;
        }
        changed[i] = state[i] != before[i];
    }
}

} // namespace velmora::ui
