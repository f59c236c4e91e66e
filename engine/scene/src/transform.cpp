/*
 * Builds matrices from translation, rotation and scale, and aims a transform at a point.
 */
#include <velmora/scene/transform.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace velmora {

glm::mat4 Transform::matrix() const {
    // Applied to a point from right to left: scale, then rotate, then translate.
    return glm::translate(glm::mat4(1.0f), translation) * glm::mat4_cast(rotation) *
           glm::scale(glm::mat4(1.0f), scale);
}

Transform Transform::looking_at(const glm::vec3& target, const glm::vec3& up) const {
    Transform out = *this;
    const glm::vec3 dir = target - translation;
    if (glm::length(dir) < 1e-6f) {
        return out;
    }
    // Local -Z must face the target, so +Z points away from it.
    const glm::vec3 back = glm::normalize(-dir);
    glm::vec3 right = glm::cross(up, back);
    if (glm::length(right) < 1e-6f) { // looking straight along `up`: pick any right axis
        // The axis least likely to be parallel to `back` is crossed, so the result cannot be zero.
        right = std::abs(back.x) < 0.9f ? glm::cross(glm::vec3(1, 0, 0), back)
                                        : glm::cross(glm::vec3(0, 0, 1), back);
    }
    right = glm::normalize(right);
    const glm::vec3 new_up = glm::cross(back, right);
    out.rotation = glm::quat_cast(glm::mat3(right, new_up, back));
    return out;
}

} // namespace velmora
