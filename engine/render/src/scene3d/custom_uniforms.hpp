#pragma once
// The uniform block of a custom material as the GPU reads it.

#include <cstddef>
#include <span>

namespace velmora::render::scene3d {

// Writes `uniforms` to the start of `block` and zeroes the rest. False (and `block` untouched)
// when they do not fit. An empty set of uniforms leaves an all-zero block.
[[nodiscard]] bool pack_custom_uniforms(std::span<const std::byte> uniforms, std::span<std::byte> block);

} // namespace velmora::render::scene3d
