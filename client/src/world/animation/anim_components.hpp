#pragma once

#include <velmora/asset/animation_clip.hpp>
#include <velmora/asset/handle.hpp>

#include <array>
#include <cstddef>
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

// The animation controller state of a model. It starts empty: nothing has been played yet.
struct AnimCtl {};

} // namespace velmora::client
