#pragma once

#include <string_view>

#include "catalog.hpp"
#include "geometry.hpp"

namespace velmora::assetgen {

// A gear placement on a bone as the client applies it: translation, XYZ Euler angles, uniform scale.
struct Grip {
    glm::vec3 t{0.0f};
    glm::vec3 r{0.0f};
    float s = 1.0f;
};

[[nodiscard]] glm::mat4 grip_matrix(const Grip& g);

// The grip the client uses for a held item when no grip has been tuned: the item's own default
// entry, else its grip class's entry, else the main-hand or shield fallback.
[[nodiscard]] Grip default_held_grip(const CatalogItem& item);

// The default grip of a worn item on mount `mount` (0..11 in the client's mount table).
[[nodiscard]] Grip default_worn_grip(std::string_view item, int mount);

// Translation of each worn mount on its bone (mounts have no rotation and scale 1).
inline constexpr float kMountT[12][3] = {
    {0.0f, 0.1f, 0.0f},     {0.0f, 0.2f, 0.0f},   {0.0f, 0.16f, -0.16f}, {0.14f, -0.42f, 0.0f},
    {-0.14f, -0.42f, 0.0f}, {0.0f, -0.26f, 0.0f}, {0.12f, -0.74f, 0.0f}, {-0.12f, -0.74f, 0.0f},
    {0.11f, 0.0f, 0.0f},    {-0.11f, 0.0f, 0.0f}, {0.08f, 0.15f, 0.0f},  {-0.08f, 0.15f, 0.0f}};

[[nodiscard]] inline glm::vec3 mount_translation(int mount) {
    return {kMountT[mount][0], kMountT[mount][1], kMountT[mount][2]};
}

} // namespace velmora::assetgen
