/*
 * Copies a body's clips index by index, so the set must follow the order of `AnimSlot`: entry 2
 * becomes the idle clip.
 */
#include "world/animation/class_clips.hpp"

namespace velmora::client {

AnimClips class_anim_clips(const ClipSet& set) {
    AnimClips clips;
    for (std::size_t i = 0; i < ANIM_SLOT_COUNT; ++i) {
        clips.slots[i] = set[i];
    }
    return clips;
}

} // namespace velmora::client
