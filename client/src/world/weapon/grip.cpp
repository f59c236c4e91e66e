/*
 * Converts a grip's offset, angles and single scale into a transform.
 */
#include "world/weapon/grip.hpp"

#include <glm/gtc/quaternion.hpp>

namespace velmora::client {

Transform grip_transform(const Grip& grip) {
    // The rightmost factor turns a vertex first: Z, then Y, then X.
    const glm::quat rotation = glm::angleAxis(grip.r.x, glm::vec3(1.0f, 0.0f, 0.0f)) *
                               glm::angleAxis(grip.r.y, glm::vec3(0.0f, 1.0f, 0.0f)) *
                               glm::angleAxis(grip.r.z, glm::vec3(0.0f, 0.0f, 1.0f));
    return Transform{grip.t, rotation, glm::vec3(grip.s)};
}

} // namespace velmora::client
