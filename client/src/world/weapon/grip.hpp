#pragma once

#include <velmora/scene/transform.hpp>

#include <glm/glm.hpp>

namespace velmora::client {

// How a gear model sits on its bone: an offset in the bone's space, Euler angles in radians
// (applied about X, then the new Y, then the new Z) and a uniform scale.
struct Grip {
    glm::vec3 t{0.0f};
    glm::vec3 r{0.0f};
    float s = 1.0f;
    friend bool operator==(const Grip&, const Grip&) = default;
};

// The transform of a gear model placed by `grip`: rotation Rx(r.x) * Ry(r.y) * Rz(r.z).
[[nodiscard]] Transform grip_transform(const Grip& grip);

// The placement of every main-hand model that has no grip of its own (bone "hand_r").
struct WeaponGrip {
    Grip grip{{0.01f, -0.01f, 0.51f}, {1.4f, 1.55f, 0.15f}, 1.25f};
};

// The placement of an off-hand shield that has no grip of its own (bone "hand_l").
struct ShieldGrip {
    Grip grip{{-0.1f, 0.0f, -0.02f}, {1.7f, -1.6f, 3.2f}, 0.9f};
};

// The placement of any other off-hand model that has no grip of its own (bone "hand_l").
struct DaggerGrip {
    Grip grip{{-0.01f, -0.06f, -0.01f}, {1.4f, -1.55f, 0.45f}, 0.9f};
};

} // namespace velmora::client
