#pragma once

#include <array>

namespace velmora::client {

using Vec3 = std::array<float, 3>;
inline constexpr Vec3 kDefaultCameraOffset = {9.9f, 20.0f, 9.9f};

// The world camera's offset from the followed character (resource); the developer switch may
// replace it at start-up.
struct CameraOffset {
    Vec3 value = kDefaultCameraOffset;
};

} // namespace velmora::client
