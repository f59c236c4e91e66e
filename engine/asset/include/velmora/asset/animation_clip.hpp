#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velmora {

enum class Interpolation : std::uint8_t { Linear, Step };

// Keyframes of one property. `times` is strictly increasing and as long as `values`.
template <class V>
struct Keyframes {
    std::vector<float> times;
    std::vector<V> values;
    Interpolation interpolation = Interpolation::Linear;

    // The value at `time`; before the first key the first value, after the last the last.
    // Null when there are no keys.
    [[nodiscard]] std::optional<V> sample(float time) const;
};

// The animated properties of one node, which is found by its path of names from the root
// node of its hierarchy (root name first, target name last).
struct NodeCurves {
    std::vector<std::string> path;
    Keyframes<glm::vec3> translation;
    Keyframes<glm::quat> rotation;
    Keyframes<glm::vec3> scale;
};

// A node-transform animation.
struct AnimationClip {
    std::string name;
    std::vector<NodeCurves> curves;
    float duration = 0.0f; // time of the last key of any curve

    // The pose of one curve at `time`: only the animated properties are set.
    struct Pose {
        std::optional<glm::vec3> translation;
        std::optional<glm::quat> rotation;
        std::optional<glm::vec3> scale;
    };
    [[nodiscard]] Pose sample(std::size_t curve, float time) const;
};

} // namespace velmora
