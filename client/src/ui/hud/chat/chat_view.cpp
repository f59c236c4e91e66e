/*
 * Turns chat entries, layout sizes and wheel amounts into bounded values for display. The range
 * from `chat_scroll_max` serves as the `max` of `chat_scroll_step`.
 */
#include "ui/hud/chat/chat_view.hpp"

#include "ui/widgets/utf8_text.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::client {

std::string chat_line_text(const proto::ChatEntry& entry) {
    std::string line = entry.sender + ": " + entry.text;
    line.resize(utf8_prefix(line, CHAT_SHOWN_LINE_BYTES).size());
    return line;
}

float chat_scroll_max(float view, float content) {
    const float max = content - view;
    return std::isfinite(max) && max > 0 ? max : 0.0f;
}

ChatScroll chat_scroll_step(ChatScroll scroll, float max, bool over_open_chat, bool chat_open,
                            std::span<const float> wheel) {
    // The negated comparison also catches NaN.
    if (!(max > 0) || !std::isfinite(max)) {
        max = 0;
    }
    if (!std::isfinite(scroll.y)) {
        scroll.y = 0;
    }
    if (over_open_chat) {
        for (const float amount : wheel) {
            if (std::isfinite(amount)) {
                // Clamping after each amount discards overshoot: from 20, amounts 1 and -1 give 0
                // and then 48, if `max` allows.
                scroll.y = std::clamp(scroll.y - CHAT_WHEEL_STEP * amount, 0.0f, max);
            }
        }
        scroll.pinned = scroll.y >= max - CHAT_PIN_SLACK;
        if (scroll.pinned) {
            scroll.y = max;
        }
        return scroll;
    }
    if (scroll.pinned) {
        scroll.y = max;
    }
    // The offset is already settled, so this pin moves the view only in the next step.
    if (!chat_open) {
        scroll.pinned = true;
    }
    return scroll;
}

bool chat_log_overflows(float view, float content) {
    return content - view > CHAT_TRACK_SLACK;
}

ThumbPlace chat_thumb_place(float y, float view, float content, float track) {
    track = std::isfinite(track) ? std::max(track, 0.0f) : 0.0f;
    if (track < CHAT_THUMB_MIN || !(content > 0) || !(content > view)) {
        return {0, track};
    }
    // With view 100, content 400 and track 100 the height is 25; at y = 150 of 300 the top is 75 *
    // 0.5 = 37.5.
    const float height = std::clamp(view * track / content, CHAT_THUMB_MIN, track);
    const float fraction = std::isfinite(y) ? std::clamp(y / (content - view), 0.0f, 1.0f) : 0.0f;
    return {(track - height) * fraction, height};
}

} // namespace velmora::client
