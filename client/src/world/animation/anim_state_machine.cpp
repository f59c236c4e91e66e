/*
 * Turns a model's clips into a graph and decides, frame by frame, which node of it plays. The
 * nodes from the build step must be stored in the controller before stepping, because the state
 * lookup reads them there. A step handles a requested attack first, then the attack's hold time,
 * and only then compares the wanted loop with the recorded state.
 */
#include "world/animation/anim_state_machine.hpp"

#include <vector>

namespace velmora::client {

std::pair<AnimationGraph, AnimSlotNodes> build_anim_graph(const AnimClips& clips) {
    // The clip behind each slot, with the two-handed fallbacks.
    std::array<std::optional<Handle<AnimationClip>>, ANIM_SLOT_COUNT> chosen = clips.slots;
    const auto fall_back = [&](AnimSlot slot, AnimSlot instead) {
        auto& entry = chosen[static_cast<std::size_t>(slot)];
        if (!entry) {
            entry = clips[instead];
        }
    };
    fall_back(AnimSlot::TwoHandedAttack, AnimSlot::Attack);
    fall_back(AnimSlot::TwoHandedIdle, AnimSlot::Idle);

    std::vector<Handle<AnimationClip>> list;
    // The list holds only filled slots, so a slot's number and its list position can differ. With
    // walk, attack and idle clips but no sit clip, the two-handed attack in slot 4 falls back to
    // the attack clip and lands at position 3.
    std::array<std::optional<std::size_t>, ANIM_SLOT_COUNT> list_index;
    for (std::size_t slot = 0; slot < ANIM_SLOT_COUNT; ++slot) {
        if (chosen[slot]) {
            list_index[slot] = list.size();
            list.push_back(*chosen[slot]);
        }
    }
    auto [graph, indices] = AnimationGraph::from_clips(std::move(list));
    AnimSlotNodes nodes;
    for (std::size_t slot = 0; slot < ANIM_SLOT_COUNT; ++slot) {
        // A slot whose position has no index in the returned list stays without a node.
        if (list_index[slot] && *list_index[slot] < indices.size()) {
            nodes[slot] = indices[*list_index[slot]];
        }
    }
    return {std::move(graph), nodes};
}

AnimState wanted_state(const AnimInputs& inputs) {
    if (inputs.seated) {
        return AnimState::Seated;
    }
    if (inputs.walking) {
        return AnimState::Walking;
    }
    return inputs.two_handed ? AnimState::IdleTwoHanded : AnimState::Idle;
}

namespace {

// The first slot of `order` that has a node.
template <std::size_t N>
std::optional<AnimationNodeIndex> first_node(const AnimCtl& ctl, const AnimSlot (&order)[N]) {
    for (const AnimSlot slot : order) {
        if (const auto& node = ctl.node(slot)) {
            return node;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<AnimationNodeIndex> state_node(const AnimCtl& ctl, AnimState state, bool two_handed) {
    switch (state) {
    case AnimState::None:
        return std::nullopt;
    case AnimState::Idle: {
        static constexpr AnimSlot order[] = {AnimSlot::Idle, AnimSlot::Walk};
        return first_node(ctl, order);
    }
    case AnimState::IdleTwoHanded: {
        static constexpr AnimSlot order[] = {AnimSlot::TwoHandedIdle, AnimSlot::Idle, AnimSlot::Walk};
        return first_node(ctl, order);
    }
    case AnimState::Walking:
        // Walking has no fallback, although the walk clip is itself the last resort of the idle
        // and seated states.
        return ctl.node(AnimSlot::Walk);
    case AnimState::Attacking:
        if (two_handed && ctl.node(AnimSlot::TwoHandedAttack)) {
            return ctl.node(AnimSlot::TwoHandedAttack);
        }
        return ctl.node(AnimSlot::Attack);
    case AnimState::Seated: {
        static constexpr AnimSlot order[] = {AnimSlot::Sit, AnimSlot::Idle, AnimSlot::Walk};
        return first_node(ctl, order);
    }
    }
    return std::nullopt;
}

void step_animation(AnimCtl& ctl, const AnimInputs& inputs, double now, AnimPlayerOps& player) {
    if (ctl.attack_pending) {
        // Cleared even when no attack node exists, so a request that cannot play is not kept for a
        // later frame.
        ctl.attack_pending = false;
        if (const auto node = state_node(ctl, AnimState::Attacking, inputs.two_handed)) {
            player.stop_all();
            player.play(*node, RepeatMode::Never);
            // A new hit during a running attack passes here too: it restarts the clip and moves
            // the end. A hit at second 10.0 holds the model until about 10.45, so a frame at 10.2
            // returns early and one at 10.5 goes on to the loop.
            ctl.attack_until = now + ATTACK_HOLD_SECONDS;
            ctl.state = AnimState::Attacking;
        }
    }
    if (ctl.state == AnimState::Attacking) {
        if (now < ctl.attack_until) {
            return;
        }
        // The switch below stops the finished attack and starts the wanted loop this frame.
        ctl.state = AnimState::None;
    }
    const AnimState wanted = wanted_state(inputs);
    if (wanted == ctl.state) {
        return; // the running loop continues
    }
    player.stop_all();
    if (const auto node = state_node(ctl, wanted, inputs.two_handed)) {
        player.play(*node, RepeatMode::Forever);
    }
    // Recorded even when no node was found; the model then stays stopped, and the search is not
    // repeated until the wanted state changes.
    ctl.state = wanted;
}

} // namespace velmora::client
