#pragma once

namespace velmora::client {

// Zoom factor of the world camera (resource); 1.0 is the default distance.
struct CameraZoom {
    float value = 1.0f;
};

} // namespace velmora::client
