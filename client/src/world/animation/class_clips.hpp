#pragma once

#include "world/animation/anim_components.hpp"
#include "world/world_assets.hpp"

namespace velmora::client {

// A character body's six clips in their slots, every slot filled.
[[nodiscard]] AnimClips class_anim_clips(const ClipSet& set);

} // namespace velmora::client
