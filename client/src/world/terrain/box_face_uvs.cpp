/*
 * Maps box corners to texture coordinates by world position, so the pattern runs on across boxes
 * that touch: with u on X, a corner at x = 6 gets u = 2.
 */
#include "world/terrain/box_face_uvs.hpp"

#include <velmora/app/log.hpp>

namespace velmora::client {
namespace {

float component(const glm::vec3& p, Axis axis) {
    switch (axis) {
    case Axis::X:
        return p.x;
    case Axis::Y:
        return p.y;
    case Axis::Z:
        return p.z;
    }
    log::panic("box_face_uvs: axis out of range");
}

} // namespace

void box_face_uvs(std::vector<glm::vec2>& uvs, const std::array<glm::vec3, 4>& corners, Axis u, Axis v) {
    for (const glm::vec3& p : corners) {
        uvs.emplace_back(component(p, u) * BOX_UV_SCALE, component(p, v) * BOX_UV_SCALE);
    }
}

} // namespace velmora::client
