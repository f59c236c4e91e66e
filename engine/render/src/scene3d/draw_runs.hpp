#pragma once
// Runs of adjacent draws that one instanced draw call can cover: the draw records of a view are
// written in submission order, so a run is a range of instance indices.

#include "view_extract.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace velmora::render::scene3d {

struct DrawRun {
    std::uint32_t first = 0; // position in the submitted sequence, which is the first instance index
    std::uint32_t count = 0;
    friend bool operator==(const DrawRun&, const DrawRun&) = default;
};

// `sequence` lists the submitted draws (indices into `draws`) in order.
// Main pass: every draw, adjacent ones merged when they share mesh, shader, material, cull and blending.
void main_pass_runs(std::span<const DrawItem> draws, std::span<const std::uint32_t> sequence,
                    std::vector<DrawRun>& runs);
// Shadow pass: only opaque shadow casters, adjacent ones merged when they share the mesh.
void shadow_pass_runs(std::span<const DrawItem> draws, std::span<const std::uint32_t> sequence,
                      std::vector<DrawRun>& runs);

} // namespace velmora::render::scene3d
