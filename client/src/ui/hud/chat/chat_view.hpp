#pragma once
// The chat box's arithmetic, apart from the ECS: what a shown line says, where the wheel leaves the
// log and whether it still follows the newest line, and where the scrollbar's thumb sits.
#include "proto/records.hpp"

#include <cstddef>
#include <span>
#include <string>

namespace velmora::client {

// Pixels the log moves per unit of wheel motion.
inline constexpr float CHAT_WHEEL_STEP = 48;
// How close to the bottom the view may stop and still count as following the newest line.
inline constexpr float CHAT_PIN_SLACK = 0.5f;
// The shortest thumb, so that it stays visible over a long log.
inline constexpr float CHAT_THUMB_MIN = 16;
// Content at most this much taller than the view shows no scrollbar.
inline constexpr float CHAT_TRACK_SLACK = 1;
// Most bytes of one shown line: the server's texts are untrusted, and a line of a megabyte would
// be laid out again on every change of the log.
inline constexpr std::size_t CHAT_SHOWN_LINE_BYTES = 500;

// "sender: text", cut after CHAT_SHOWN_LINE_BYTES at a character boundary.
[[nodiscard]] std::string chat_line_text(const proto::ChatEntry& entry);

// The log's scroll offset and whether it follows the newest line.
struct ChatScroll {
    float y = 0;
    bool pinned = true;
    friend bool operator==(const ChatScroll&, const ChatScroll&) = default;
};

// How far the log can scroll: its content less its view, at least 0.
[[nodiscard]] float chat_scroll_max(float view, float content);

// One frame of the scroll rules. Over the open chat, each wheel amount (positive away from the user)
// moves the view towards older lines and the view is pinned when it ends at the bottom; anywhere
// else the wheel is ignored, a pinned view sticks to the bottom, and a closed chat pins it.
// Amounts that are not finite numbers are skipped.
[[nodiscard]] ChatScroll chat_scroll_step(ChatScroll scroll, float max, bool over_open_chat, bool chat_open,
                                          std::span<const float> wheel);

// The scrollbar's thumb in px from the track's top.
struct ThumbPlace {
    float top = 0;
    float height = 0;
    friend bool operator==(const ThumbPlace&, const ThumbPlace&) = default;
};

// Whether the log overflows enough to show the scrollbar.
[[nodiscard]] bool chat_log_overflows(float view, float content);

// The thumb for scroll offset `y` of a log showing `view` of `content` px on a track `track` px high:
// as long as the track as the view is of the content (at least CHAT_THUMB_MIN), placed by how far
// the log is scrolled. A track shorter than the minimum is filled by the thumb.
[[nodiscard]] ThumbPlace chat_thumb_place(float y, float view, float content, float track);

} // namespace velmora::client
