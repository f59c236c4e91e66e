/*
 * Turns one wheel message into notches and then into a zoom factor held within fixed limits.
 */
#include "world/camera/wheel_zoom.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::client {

float wheel_lines(const MouseWheel& wheel) {
    if (!std::isfinite(wheel.y)) {
        return 0.0f;
    }
    if (wheel.unit == MouseScrollUnit::Line) {
        return wheel.y;
    }
    return std::clamp(wheel.y / kWheelPixelsPerLine, -1.0f, 1.0f);
}

float zoom_after_wheel(float zoom, const MouseWheel& wheel) {
    // One notch up takes 1.0 to 0.92, one notch down to 1.08; the minus sign makes wheel up shrink
    // the distance.
    zoom += -kZoomPerWheelLine * wheel_lines(wheel);
    zoom = std::max(kZoomMin, zoom);
    return std::min(kZoomMax, zoom);
}

} // namespace velmora::client
