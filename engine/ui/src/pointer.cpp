#include "velmora/ui/pointer.hpp"

namespace velmora::ui {

void ButtonEdgeQueue::push(ButtonEdge edge) {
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
    PointerFrame frame;
    frame.x = x;
    frame.y = y;
    if (const auto edge = edges.pop()) {
        frame.left_just_pressed = edge->pressed;
        frame.left_just_released = !edge->pressed;
        frame.clicks = edge->clicks;
    }
    return frame;
}

void update_interaction(const std::vector<PointerNode>& nodes, const std::vector<LayoutBox>& boxes,
                        const std::vector<uint32_t>& order, const PointerFrame& pointer,
                        std::vector<Interaction>& state, std::vector<uint8_t>& changed) {
    const size_t n = nodes.size();
    state.resize(n, Interaction::None);
    const std::vector<Interaction> before = state;
    changed.assign(n, 0);
    if (boxes.size() != n)
        return;

    // A release ends every press, wherever the pointer is.
    if (pointer.left_just_released)
        for (auto& s : state)
            if (s == Interaction::Pressed)
                s = Interaction::None;

    std::vector<uint8_t> hovered(n, 0);
    if (pointer.x && pointer.y) {
        uint32_t blocker = UINT32_MAX;
        std::vector<uint8_t> blocker_ancestor(n, 0);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const uint32_t v = *it;
            if (v >= n || !boxes[v].visible || nodes[v].policy == PointerPolicy::Ignore)
                continue;
            if (!boxes[v].clip.contains(*pointer.x, *pointer.y))
                continue;
            if (blocker != UINT32_MAX && !blocker_ancestor[v])
                continue;
            if (nodes[v].interactive)
                hovered[v] = 1;
            if (blocker == UINT32_MAX && nodes[v].policy == PointerPolicy::Block) {
                blocker = v;
                // Bounded walk: a malformed parent chain cannot loop forever.
                uint32_t p = nodes[v].parent;
                for (size_t steps = 0; p < n && steps < n; ++steps, p = nodes[p].parent)
                    blocker_ancestor[p] = 1;
            }
        }
    }

    // A repeated click presses only nodes that were there when its sequence began: the second click
    // of a double click that changed the screen must not act on what the first click brought up.
    const bool repeated_click = pointer.clicks >= 2;
    for (size_t i = 0; i < n; ++i) {
        if (!nodes[i].interactive) {
            state[i] = Interaction::None;
        } else if (hovered[i]) {
            if (pointer.left_just_pressed && !(repeated_click && nodes[i].newer_than_click))
                state[i] = Interaction::Pressed;
            else if (state[i] == Interaction::None)
                state[i] = Interaction::Hovered;
        } else if (state[i] != Interaction::Pressed) {
            state[i] = Interaction::None;
        }
        changed[i] = state[i] != before[i];
    }
}

} // namespace velmora::ui
