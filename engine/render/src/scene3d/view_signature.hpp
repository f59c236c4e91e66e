#pragma once
// A fingerprint of what one extracted view would show, so that a view whose picture cannot have
// changed is not drawn again: equal fingerprints mean the same camera, lights and draws with the
// same meshes, materials, transforms and loading states.

#include "view_extract.hpp"

#include <velmora/render/gpu_resources.hpp>

#include <cstdint>
#include <functional>

namespace velmora::render::scene3d {

// The extracted view, its target's size and its clear colour, counting only the draws `shown`
// keeps (those that may reach a pixel of the view or a texel of its shadow map). The clock counts
// only when a custom shader takes part: the standard shader draws the same picture at any time.
[[nodiscard]] std::uint64_t view_signature(const ExtractedView& view, VkExtent2D extent,
                                           const glm::vec4& clear_color,
                                           const std::function<bool(const DrawItem&)>& shown);

} // namespace velmora::render::scene3d
