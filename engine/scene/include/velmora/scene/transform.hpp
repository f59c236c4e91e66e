#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace velmora {

// An entity's position, rotation and scale relative to its parent (or to the world for roots).
struct Transform {
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};

    [[nodiscard]] static Transform from_xyz(float x, float y, float z) { return Transform{{x, y, z}}; }
    [[nodiscard]] glm::mat4 matrix() const;
    // Turns the entity so that its local -Z axis points at `target`.
    [[nodiscard]] Transform looking_at(const glm::vec3& target, const glm::vec3& up) const;
    friend bool operator==(const Transform&, const Transform&) = default;
};

// The entity's transform in world space, computed each frame from the hierarchy; do not write.
struct GlobalTransform {
    glm::mat4 matrix{1.0f};
    [[nodiscard]] glm::vec3 translation() const { return glm::vec3(matrix[3]); }
    [[nodiscard]] glm::vec3 transform_point(const glm::vec3& p) const {
        return glm::vec3(matrix * glm::vec4(p, 1.0f));
    }
    // The world direction of local -Z.
    [[nodiscard]] glm::vec3 forward() const { return glm::normalize(-glm::vec3(matrix[2])); }
};

// Whether an entity is drawn: `Inherited` follows the parent, `Hidden` hides the entity and
// everything below it unless a descendant says `Visible`.
enum class Visibility : unsigned char { Inherited, Hidden, Visible };

// The outcome of the hierarchy's visibility, computed each frame; do not write.
struct InheritedVisibility {
    bool visible = true;
};

// A node name (the glTF node name for spawned scenes).
struct Name {
    std::string value;
    friend bool operator==(const Name&, const Name&) = default;
};

} // namespace velmora
