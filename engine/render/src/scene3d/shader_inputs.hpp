#pragma once
// What a custom fragment shader reads, looked up in its SPIR-V, so that its vertex stage writes
// exactly the outputs it consumes.

#include <cstdint>
#include <span>

namespace velmora::render::scene3d {

// The input location of the draw-record index that custom fragment shaders may declare.
inline constexpr std::uint32_t kDrawIndexLocation = 4;

// Whether the SPIR-V module declares an input variable at `location`. A malformed module reads
// as declaring none.
[[nodiscard]] bool spirv_reads_input_location(std::span<const std::uint32_t> spirv, std::uint32_t location);

} // namespace velmora::render::scene3d
