/*
 * Turns mouse messages and the cursor position into interaction states, a published pointer edge
 * and relative cursor positions. It runs at the start of a frame, so it hits against the boxes and
 * stacking order that the previous ui_layout_system run left in UiState. Button messages first go
 * into a queue there, and next_pointer_frame then hands out at most one edge per run. That edge
 * updates the Interaction and RightInteraction components and is published in PointerInput with
 * the nodes under it. Positions are queued and published in logical pixels, but compared with
 * boxes in physical ones.
 */
#include "ui_state.hpp"
#include "velmora/ui/ui_plugin.hpp"

#include <velmora/platform/input.hpp>
#include <velmora/platform/window.hpp>

#include "velmora/ui/pointer_input.hpp"

namespace velmora::ui {

namespace {

// Buttons other than left and right give nullopt, which makes queue_edges skip their messages.
std::optional<PointerButton> tracked_button(MouseButton b) {
    if (b == MouseButton::Left)
        return PointerButton::Left;
    if (b == MouseButton::Right)
        return PointerButton::Right;
    return std::nullopt;
}

MouseButton mouse_button(PointerButton b) {
    return b == PointerButton::Left ? MouseButton::Left : MouseButton::Right;
}

// Queues this frame's left- and right-button messages in the order they arrived, each with its
// place in logical pixels. Clicks made before there is anything to click are dropped.
void queue_edges(World& world, UiState& state) {
    const auto* messages = world.resource<Messages<MouseButtonInput>>();
    if (!messages)
        return;
    // The read position lives in UiState because the reader itself lasts for one call; without it
    // the same messages would be queued again next frame.
    MessageReader<MouseButtonInput> reader(*messages, state.button_messages_read);
    for (const MouseButtonInput& input : reader.read()) {
        const std::optional<PointerButton> button = tracked_button(input.button);
        // Skipping inside the loop, not before it, still consumes the messages, so clicks from
        // before the first layout do not come back once it exists.
        if (!button || !state.have_layout)
            continue;
        ButtonEdge edge{*button, input.pressed, input.clicks, std::nullopt, std::nullopt};
        if (input.position) {
            edge.x = input.position->first;
            edge.y = input.position->second;
        }
        state.edges.push(edge);
    }
}

std::optional<float> scaled(std::optional<float> v, float scale) {
    return v ? std::optional<float>(*v * scale) : std::nullopt;
}

// Whether the node's interaction state for the button was added after the button's current click
// sequence began.
template <class State>
bool newer_than_click(const World& world, Entity e, std::optional<Tick> sequence_start) {
    // False when no sequence start is recorded or the entity lacks the component. The comparison
    // is strict: a state added in the very tick the sequence began does not count as newer.
    const auto* states = world.find_storage<State>();
    if (!sequence_start || !states)
        return false;
    const uint32_t d = states->index_of(e);
    return d != ComponentStorage<State>::npos && states->added_tick(d) > *sequence_start;
}

// What each layout node is to the pointer, and its current interaction states.
struct PointerNodes {
    // The three vectors run parallel to UiState::entities, so one index serves them and the layout
    // boxes alike.
    std::vector<PointerNode> nodes;
    std::vector<Interaction> left, right;
};

PointerNodes pointer_nodes(const World& world, const UiState& state) {
    const size_t n = state.entities.size();
    const auto* interactions = world.find_storage<Interaction>();
    const auto* right_interactions = world.find_storage<RightInteraction>();
    const auto* pointers = world.find_storage<Pointer>();
    const auto* transparent = world.find_storage<PointerTransparent>();
    const auto* parents = world.find_storage<Parent>();
    PointerNodes out{std::vector<PointerNode>(n), std::vector<Interaction>(n, Interaction::None),
                     std::vector<Interaction>(n, Interaction::None)};
    for (uint32_t i = 0; i < n; ++i) {
        const Entity e = state.entities[i];
        // The entity list dates from the last layout, and an entity may have died since. Its slot
        // keeps the defaults so that the indices still line up.
        if (!world.is_alive(e))
            continue;
        PointerNode& p = out.nodes[i];
        const Interaction* in = interactions ? interactions->get(e) : nullptr;
        const RightInteraction* right = right_interactions ? right_interactions->get(e) : nullptr;
        p.interactive = in != nullptr;
        p.right_interactive = right != nullptr;
        if (in)
            out.left[i] = *in;
        if (right)
            out.right[i] = right->state;
        // Later rules win: the default depends on whether the node is interactive, a Pointer
        // component replaces it, and PointerTransparent overrides both.
        p.policy = p.interactive || p.right_interactive ? PointerPolicy::Block : PointerPolicy::Pass;
        if (const Pointer* pol = pointers ? pointers->get(e) : nullptr)
            p.policy = pol->policy;
        if (transparent && transparent->contains(e))
            p.policy = PointerPolicy::Ignore;
        if (const Parent* parent = parents ? parents->get(e) : nullptr;
            parent && parent->entity.index < state.slot_of.size()) {
            // Entity indices can be reused, so the full entity is compared before the slot is
            // taken as the parent. The s < n test also rejects UINT32_MAX, the mark for no slot.
            const uint32_t s = state.slot_of[parent->entity.index];
            if (s < n && state.entities[s] == parent->entity)
                p.parent = s;
        }
    }
    return out;
}

// Marks the nodes that appeared since the edge's click sequence began, when the edge repeats a click.
void mark_newer_than_click(const World& world, UiState& state, const ButtonEdge& edge,
                           std::vector<PointerNode>& nodes) {
    // Each button keeps its own start tick. A first press at tick 100 stores 100; if that click
    // opens a panel whose button gets its Interaction at tick 105, the second press of the double
    // click marks that button as newer. Presses with a count of two or more leave the start alone,
    // so a third click is still measured from the first.
    std::optional<Tick>& sequence_start = state.click_sequence_start[static_cast<size_t>(edge.button)];
    if (!edge.pressed)
        return;
    if (edge.clicks < 2) {
        sequence_start = world.change_tick();
        return;
    }
    for (uint32_t i = 0; i < nodes.size(); ++i) {
        const Entity e = state.entities[i];
        nodes[i].newer_than_click =
            edge.button == PointerButton::Left
                ? nodes[i].interactive && newer_than_click<Interaction>(world, e, sequence_start)
                : nodes[i].right_interactive && newer_than_click<RightInteraction>(world, e, sequence_start);
    }
}

// Writes the states that changed into the nodes' components.
void store_states(World& world, const UiState& state, const PointerNodes& pointer,
                  const PointerFrame& frame) {
    // Works on copies, and writes back only entries that changed on nodes having the component.
    // Systems filtering on Changed<Interaction>, such as those colouring buttons, therefore see
    // transitions and not every frame. The left results are stored before the right pass reuses
    // the changed vector.
    std::vector<Interaction> left = pointer.left;
    std::vector<Interaction> right = pointer.right;
    std::vector<uint8_t> changed;
    update_interaction(pointer.nodes, state.boxes, state.order, frame, PointerButton::Left, left, changed);
    for (uint32_t i = 0; i < left.size(); ++i)
        if (changed[i] && pointer.nodes[i].interactive)
            if (Interaction* in = world.get_mut<Interaction>(state.entities[i]))
                *in = left[i];
    update_interaction(pointer.nodes, state.boxes, state.order, frame, PointerButton::Right, right, changed);
    for (uint32_t i = 0; i < right.size(); ++i)
        if (changed[i] && pointer.nodes[i].right_interactive)
            if (RightInteraction* in = world.get_mut<RightInteraction>(state.entities[i]))
                in->state = right[i];
}

// Publishes the applied edge (in logical pixels) with the nodes under it, and the held buttons.
void publish_edge(World& world, const UiState& state, const PointerNodes& pointer,
                  const std::optional<ButtonEdge>& logical, const PointerFrame& frame) {
    PointerInput* input = world.resource_mut<PointerInput>();
    if (!input || !logical || !frame.edge)
        return;
    // Two forms of the same edge are used here: the logical one supplies the position that readers
    // get, the physical one in frame finds the nodes under it.
    PointerEdge edge{
        mouse_button(logical->button), logical->pressed, logical->clicks, std::nullopt, {}, false};
    // The position stays empty unless both coordinates are known.
    if (logical->x && logical->y)
        edge.position = std::pair{*logical->x, *logical->y};
    for (const uint32_t i :
         nodes_under(pointer.nodes, state.boxes, state.order, frame.edge->x, frame.edge->y))
        edge.under.push_back(state.entities[i]);
    (logical->button == PointerButton::Left ? input->left_held : input->right_held) = logical->pressed;
    input->edge = std::move(edge);
}

} // namespace

void ui_interaction_system(World& world) {
    UiState* state = world.resource_mut<UiState>();
    if (!state)
        return;
    // A published edge lasts until the next run of this system. It is cleared before the layout
    // check so that an early return cannot leave an old one standing.
    if (PointerInput* input = world.resource_mut<PointerInput>(); input && input->edge)
        input->edge.reset();
    queue_edges(world, *state);
    if (!state->have_layout)
        return;
    PointerNodes pointer = pointer_nodes(world, *state);

    std::optional<float> x, y;
    const Window* window = world.resource<Window>();
    if (window && window->cursor_position) {
        x = window->cursor_position->first * state->scale;
        y = window->cursor_position->second * state->scale;
    }
    // The queue holds logical pixels; the layout works in physical ones.
    const PointerFrame logical = next_pointer_frame(x, y, state->edges);
    // The cursor was scaled before it went in, so only the edge is converted here; at scale 1.5 an
    // edge at x 200 becomes 300. The unscaled copy is kept for publish_edge.
    PointerFrame frame = logical;
    if (frame.edge) {
        frame.edge->x = scaled(frame.edge->x, state->scale);
        frame.edge->y = scaled(frame.edge->y, state->scale);
        // Has to come before store_states, which passes these marks on to update_interaction.
        mark_newer_than_click(world, *state, *frame.edge, pointer.nodes);
    }
    store_states(world, *state, pointer, frame);
    publish_edge(world, *state, pointer, logical.edge, frame);

    // Cursor positions inside nodes that ask for them.
    const size_t n = state->entities.size();
    Query<Entity, RelativeCursorPosition&>(world, 0, world.change_tick())
        .each([&](Entity e, RelativeCursorPosition& rel) {
            // Starts out empty, so an entity without a layout slot, or a frame without a cursor,
            // clears the old values.
            RelativeCursorPosition next;
            const uint32_t s = e.index < state->slot_of.size() ? state->slot_of[e.index] : UINT32_MAX;
            if (s < n && state->entities[s] == e && frame.x && frame.y) {
                const LayoutBox& b = state->boxes[s];
                // Measured from the top left corner in units of the node's size: a node at x 100,
                // 200 wide, with the cursor at 150 gives 0.25. Outside the node the value falls
                // below 0 or above 1. A node with no area gets none, which avoids dividing by
                // zero.
                if (b.rect.width > 0 && b.rect.height > 0)
                    next.normalized = std::pair{(*frame.x - b.rect.x) / b.rect.width,
                                                (*frame.y - b.rect.y) / b.rect.height};
                // Tests the clip and not the full box, so a part that is scrolled or cut away does
                // not count as under the cursor.
                next.over = b.visible && b.clip.contains(*frame.x, *frame.y);
            }
            if (next.normalized != rel.normalized || next.over != rel.over)
                rel = next;
        });
}

} // namespace velmora::ui
