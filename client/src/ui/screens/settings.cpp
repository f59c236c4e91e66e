#include "ui/screens/settings.hpp"

namespace velmora::client {

namespace {

const char* on_off(bool on) {
    return on ? "On" : "Off";
}

} // namespace

// Both steps compare before they add or subtract, so no value wraps around.
std::uint32_t frame_limit_down(std::uint32_t limit) {
    return limit <= FRAME_LIMIT_MIN + FRAME_LIMIT_STEP ? FRAME_LIMIT_MIN : limit - FRAME_LIMIT_STEP;
}

std::uint32_t frame_limit_up(std::uint32_t limit) {
    return limit >= FRAME_LIMIT_MAX - FRAME_LIMIT_STEP ? FRAME_LIMIT_MAX : limit + FRAME_LIMIT_STEP;
}

std::string fullscreen_label(bool on) {
    return std::string("Fullscreen: ") + on_off(on);
}
std::string vsync_label(bool on) {
    return std::string("VSync: ") + on_off(on);
}
std::string frame_limit_label(std::uint32_t limit) {
    return "Frame Limit: " + std::to_string(limit);
}

} // namespace velmora::client
