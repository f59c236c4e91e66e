#pragma once

#include "world/animation/anim_components.hpp"

#include <velmora/scene/animation.hpp>

#include <array>
#include <optional>
#include <utility>

namespace velmora::client {

// What a model's components say it should be doing.
struct AnimInputs {
    bool walking = false;
    bool seated = false;
    bool two_handed = false;
};

// The two things the state machine asks of an animation player.
class AnimPlayerOps {
  public:
    virtual ~AnimPlayerOps() = default;
    virtual void stop_all() = 0;
    // Starts `node` from its first frame.
    virtual void play(AnimationNodeIndex node, RepeatMode mode) = 0;
};

using AnimSlotNodes = std::array<std::optional<AnimationNodeIndex>, ANIM_SLOT_COUNT>;

// The graph of a model's clips: walk, attack, idle, sit, then the two-handed attack and idle,
// each two-handed slot falling back to its one-handed clip. Empty slots get no node.
[[nodiscard]] std::pair<AnimationGraph, AnimSlotNodes> build_anim_graph(const AnimClips& clips);

// The loop a model should play, by priority: seated, walking, two-handed idle, idle.
[[nodiscard]] AnimState wanted_state(const AnimInputs& inputs);

// The node that plays in `state`, after the fallbacks of that state; none for `None`, and none
// when neither the state's slot nor its fallbacks have a node.
[[nodiscard]] std::optional<AnimationNodeIndex> state_node(const AnimCtl& ctl, AnimState state,
                                                           bool two_handed);

// One frame of a model whose player and walk node are known: starts a requested attack, holds
// a running one until `attack_until`, otherwise switches to the wanted loop when it changed.
// Every switch stops everything and starts the new clip from its first frame.
void step_animation(AnimCtl& ctl, const AnimInputs& inputs, double now, AnimPlayerOps& player);

} // namespace velmora::client
