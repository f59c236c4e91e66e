#pragma once

#include <velmora/asset/animation_clip.hpp>
#include <velmora/asset/handle.hpp>
#include <velmora/ecs/entity.hpp>
#include <velmora/scene/animation.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace velmora::client {

// The clip slots of an animated model, in this order.
enum class AnimSlot : std::size_t {
    Walk = 0,
    Attack = 1,
    Idle = 2,
    Sit = 3,
    TwoHandedAttack = 4,
    TwoHandedIdle = 5,
};
inline constexpr std::size_t ANIM_SLOT_COUNT = 6;

// The clips an animated model can play; an empty slot has no clip (monsters have no two-handed
// clips). The animation systems choose which slot plays.
struct AnimClips {
    std::array<std::optional<Handle<AnimationClip>>, ANIM_SLOT_COUNT> slots;

    [[nodiscard]] const std::optional<Handle<AnimationClip>>& operator[](AnimSlot slot) const {
        return slots[static_cast<std::size_t>(slot)];
    }
};

// What a model is doing; each state plays one looping clip, except `Attacking`, which plays its
// clip once, and `None`, which plays nothing.
enum class AnimState : std::uint8_t {
    None = 0,
    Idle = 1,
    IdleTwoHanded = 2,
    Walking = 3,
    Attacking = 4,
    Seated = 5,
};

// How long an attack holds the model before another clip may play, in seconds.
inline constexpr double ATTACK_HOLD_SECONDS = 0.45;

// The animation controller state of a model. It starts empty: no player found yet, nothing played.
struct AnimCtl {
    // The animation-graph node of each clip slot, set once the player is found.
    std::array<std::optional<AnimationNodeIndex>, ANIM_SLOT_COUNT> nodes;
    // The entity below the model that carries its animation player.
    std::optional<Entity> player;
    // Elapsed-time second at which the running attack ends. Kept in double precision because the
    // elapsed time of a long session no longer resolves fractions of a second in single precision.
    double attack_until = 0.0;
    // A hit by this model was reported; the next animation step starts the attack.
    bool attack_pending = false;
    AnimState state = AnimState::None;

    [[nodiscard]] const std::optional<AnimationNodeIndex>& node(AnimSlot slot) const {
        return nodes[static_cast<std::size_t>(slot)];
    }
    bool operator==(const AnimCtl&) const = default;
};

} // namespace velmora::client
