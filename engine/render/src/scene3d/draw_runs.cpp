/*
 * Groups neighbouring draws with equal state into runs for instanced drawing. Both passes share
 * one splitting loop and differ in what counts as equal; the shadow pass then drops the runs it
 * does not draw. The order of the sequence is kept, so equal draws that are apart stay in separate
 * runs.
 */
#include "draw_runs.hpp"

namespace velmora::render::scene3d {
namespace {

bool same_main_state(const DrawItem& a, const DrawItem& b) {
    return a.mesh_key == b.mesh_key && a.blend == b.blend && a.shader_key == b.shader_key &&
           a.material_key == b.material_key && a.cull == b.cull;
}

bool same_shadow_state(const DrawItem& a, const DrawItem& b) {
    return a.mesh_key == b.mesh_key && a.blend == b.blend && a.casts_shadows == b.casts_shadows;
}

template <class Same>
void split_runs(std::span<const DrawItem> draws, std::span<const std::uint32_t> sequence, Same same,
                std::vector<DrawRun>& runs) {
    runs.clear();
    // Meshes A A B A give {0,2}, {2,1}, {3,1}.
    for (std::uint32_t i = 0; i < sequence.size();) {
        const DrawItem& d = draws[sequence[i]];
        std::uint32_t n = 1;
        while (i + n < sequence.size() && same(d, draws[sequence[i + n]])) {
            ++n;
        }
        runs.push_back({i, n});
        i += n;
    }
}

} // namespace

void main_pass_runs(std::span<const DrawItem> draws, std::span<const std::uint32_t> sequence,
                    std::vector<DrawRun>& runs) {
    split_runs(draws, sequence, same_main_state, runs);
}

void shadow_pass_runs(std::span<const DrawItem> draws, std::span<const std::uint32_t> sequence,
                      std::vector<DrawRun>& runs) {
    split_runs(draws, sequence, same_shadow_state, runs);
    // Filtering after the split keeps the instance indices right: a non-caster between two casters
    // still ends a run. The first draw speaks for its run because same_shadow_state() compares
    // both flags.
    std::erase_if(runs, [&](const DrawRun& r) {
        const DrawItem& d = draws[sequence[r.first]];
        return !d.casts_shadows || d.blend;
    });
}

} // namespace velmora::render::scene3d
