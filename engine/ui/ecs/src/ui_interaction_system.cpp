#include "ui_state.hpp"
#include "velmora/ui/ui_plugin.hpp"

#include <velmora/platform/input.hpp>
#include <velmora/platform/window.hpp>

namespace velmora::ui {

namespace {

// Queues this frame's left-button messages in the order they arrived. Clicks made before there
// is anything to click are dropped.
void queue_left_edges(World& world, UiState& state) {
    const auto* messages = world.resource<Messages<MouseButtonInput>>();
    if (!messages)
        return;
    MessageReader<MouseButtonInput> reader(*messages, state.button_messages_read);
    for (const MouseButtonInput& input : reader.read())
        if (input.button == MouseButton::Left && state.have_layout)
            state.left_edges.push(ButtonEdge{input.pressed, input.clicks});
}

// Whether the node's interaction state was added after the current click sequence began.
bool newer_than_click(const ComponentStorage<Interaction>& interactions, Entity e,
                      std::optional<Tick> sequence_start) {
    const uint32_t d = interactions.index_of(e);
    return sequence_start && d != ComponentStorage<Interaction>::npos &&
           interactions.added_tick(d) > *sequence_start;
}

} // namespace

void ui_interaction_system(World& world) {
    UiState* state = world.resource_mut<UiState>();
    if (!state)
        return;
    queue_left_edges(world, *state);
    if (!state->have_layout)
        return;
    const size_t n = state->entities.size();
    const auto* interactions = world.find_storage<Interaction>();
    const auto* pointers = world.find_storage<Pointer>();
    const auto* transparent = world.find_storage<PointerTransparent>();
    const auto* parents = world.find_storage<Parent>();

    std::vector<PointerNode> nodes(n);
    std::vector<Interaction> states(n, Interaction::None);
    for (uint32_t i = 0; i < n; ++i) {
        const Entity e = state->entities[i];
        if (!world.is_alive(e))
            continue;
        PointerNode& p = nodes[i];
        const Interaction* in = interactions ? interactions->get(e) : nullptr;
        p.interactive = in != nullptr;
        if (in)
            states[i] = *in;
        p.policy = p.interactive ? PointerPolicy::Block : PointerPolicy::Pass;
        if (const Pointer* pol = pointers ? pointers->get(e) : nullptr)
            p.policy = pol->policy;
        if (transparent && transparent->contains(e))
            p.policy = PointerPolicy::Ignore;
        if (const Parent* parent = parents ? parents->get(e) : nullptr;
            parent && parent->entity.index < state->slot_of.size()) {
            const uint32_t s = state->slot_of[parent->entity.index];
            if (s < n && state->entities[s] == parent->entity)
                p.parent = s;
        }
    }

    std::optional<float> x, y;
    const Window* window = world.resource<Window>();
    if (window && window->cursor_position) {
        x = window->cursor_position->first * state->scale;
        y = window->cursor_position->second * state->scale;
    }
    const PointerFrame frame = next_pointer_frame(x, y, state->left_edges);
    if (frame.left_just_pressed && frame.clicks < 2)
        state->click_sequence_start = world.change_tick();
    if (frame.left_just_pressed && frame.clicks >= 2 && interactions)
        for (uint32_t i = 0; i < n; ++i)
            nodes[i].newer_than_click =
                nodes[i].interactive &&
                newer_than_click(*interactions, state->entities[i], state->click_sequence_start);
    std::vector<uint8_t> changed;
    update_interaction(nodes, state->boxes, state->order, frame, states, changed);
    for (uint32_t i = 0; i < n; ++i)
        if (changed[i] && nodes[i].interactive)
            if (Interaction* in = world.get_mut<Interaction>(state->entities[i]))
                *in = states[i];

    // Cursor positions inside nodes that ask for them.
    Query<Entity, RelativeCursorPosition&>(world, 0, world.change_tick())
        .each([&](Entity e, RelativeCursorPosition& rel) {
            RelativeCursorPosition next;
            const uint32_t s = e.index < state->slot_of.size() ? state->slot_of[e.index] : UINT32_MAX;
            if (s < n && state->entities[s] == e && frame.x && frame.y) {
                const LayoutBox& b = state->boxes[s];
                if (b.rect.width > 0 && b.rect.height > 0)
                    next.normalized = std::pair{(*frame.x - b.rect.x) / b.rect.width,
                                                (*frame.y - b.rect.y) / b.rect.height};
                next.over = b.visible && b.clip.contains(*frame.x, *frame.y);
            }
            if (next.normalized != rel.normalized || next.over != rel.over)
                rel = next;
        });
}

} // namespace velmora::ui
