/*
 * Computes camera poses by setting a translation first and then turning it with looking_at towards
 * a target point, with +y as up.
 */
#include "world/camera/camera_pose.hpp"

namespace velmora::client {
namespace {

const glm::vec3 kUp{0.0f, 1.0f, 0.0f};

} // namespace

Transform start_camera_transform() {
    const Transform at{kCameraStartPosition};
    // looking_at takes a point, not a direction, hence the sum: (169.9, 22, 509.9) + (-9.9, -22,
    // -9.9) = (160, 0, 500), the fallback focus.
    return at.looking_at(kCameraStartPosition + kCameraStartDirection, kUp);
}

Transform follow_camera_transform(const Transform& current, const glm::vec3& focus, const Vec3& offset,
                                  float zoom) {
    Transform next = current;
    next.translation = focus + glm::vec3(offset[0], offset[1], offset[2]) * zoom;
    return next.looking_at(focus + kLookAtLift, kUp);
}

} // namespace velmora::client
