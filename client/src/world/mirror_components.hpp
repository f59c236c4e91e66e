#pragma once

#include <glm/glm.hpp>

namespace velmora::client {

// Where a mirrored model is to stand: its latest server position, at the ground height there.
struct RenderTarget {
    glm::vec3 position{0.0f};
};

// The heading, in radians about +y, a mirrored model is to face.
struct YawTarget {
    float yaw = 0.0f;
};

// Marks the player's own character.
struct LocalPlayer {};

// Walking state of an animated model.
struct Moving {
    float still_time = 0.0f; // seconds since the target last moved
    bool moving = false;     // whether the walk clip should play
};

// A character that sits.
struct Seated {
    bool seated = false;
};

} // namespace velmora::client
