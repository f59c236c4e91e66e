/*
 * Turns the browser's yaw, distance, pan, offset, rotation and scale into the camera's and the
 * model's transforms, and applies pointer and wheel input to the same state. The drag and zoom
 * functions write yaw, pan and distance, and orbit_target and orbit_eye read them back, so no
 * result is stored here. Limits are applied where input is written, not where the camera is
 * computed.
 */
#include "ui/screens/info/model_view.hpp"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace velmora::client {

namespace {
constexpr float LOOK_HEIGHT = 0.9f;
constexpr float EYE_RISE = 0.25f; // eye height above the target per unit of distance
constexpr float ORBIT_PER_PIXEL = 0.02f;
constexpr float PAN_PER_PIXEL = 0.005f;
constexpr float ZOOM_PER_STEP = 0.3f;
constexpr float LIST_SCROLL_PER_STEP = 36.0f;
constexpr float PAN_X_LIMIT = 8.0f;
constexpr float PAN_Y_LOW = -4.0f;
constexpr float PAN_Y_HIGH = 8.0f;
constexpr float DISTANCE_NEAR = 0.6f;
constexpr float DISTANCE_FAR = 30.0f;
} // namespace

glm::vec3 orbit_target(const ModelBrowser& browser) {
    return {MODEL_STAGE_POINT.x + browser.pan.x, LOOK_HEIGHT + browser.pan.y, MODEL_STAGE_POINT.z};
}

glm::vec3 orbit_eye(const ModelBrowser& browser) {
    const glm::vec3 target = orbit_target(browser);
    const float d = browser.distance;
    // With yaw 0 and distance 4 the eye stands 1 above the target and 4 towards +Z. The rise grows
    // with distance, so zooming keeps the viewing angle.
    return {target.x + d * std::sin(browser.yaw), target.y + EYE_RISE * d,
            MODEL_STAGE_POINT.z + d * std::cos(browser.yaw)};
}

Transform orbit_camera_transform(const ModelBrowser& browser) {
    return Transform{orbit_eye(browser)}.looking_at(orbit_target(browser), {0.0f, 1.0f, 0.0f});
}

Transform model_display_transform(const ModelBrowser& browser) {
    // Order matters: the product turns a vertex about Z first, then Y, then X, in fixed axes.
    const glm::quat rotation = glm::angleAxis(browser.rotation.x, glm::vec3{1, 0, 0}) *
                               glm::angleAxis(browser.rotation.y, glm::vec3{0, 1, 0}) *
                               glm::angleAxis(browser.rotation.z, glm::vec3{0, 0, 1});
    return Transform{MODEL_STAGE_POINT + browser.offset, rotation, glm::vec3{browser.scale}};
}

void orbit_by_drag(ModelBrowser& browser, glm::vec2 delta) {
    browser.yaw += delta.x * ORBIT_PER_PIXEL;
    browser.pan.y = std::clamp(browser.pan.y - delta.y * PAN_PER_PIXEL, PAN_Y_LOW, PAN_Y_HIGH);
}

void pan_by_drag(ModelBrowser& browser, glm::vec2 delta) {
    browser.pan.x = std::clamp(browser.pan.x - delta.x * PAN_PER_PIXEL, -PAN_X_LIMIT, PAN_X_LIMIT);
    browser.pan.y = std::clamp(browser.pan.y + delta.y * PAN_PER_PIXEL, PAN_Y_LOW, PAN_Y_HIGH);
}

void zoom_by_wheel(ModelBrowser& browser, float amount) {
    browser.distance = std::clamp(browser.distance - ZOOM_PER_STEP * amount, DISTANCE_NEAR, DISTANCE_FAR);
}

float scrolled_list_offset(float offset, float amount, float content_height, float view_height) {
    // The floor at 0 keeps the clamp's bounds in order when the content is shorter than the view.
    // With content 900 and view 560 the offset stops at 340.
    const float most = std::max(content_height - view_height, 0.0f);
    return std::clamp(offset - LIST_SCROLL_PER_STEP * amount, 0.0f, most);
}

} // namespace velmora::client
