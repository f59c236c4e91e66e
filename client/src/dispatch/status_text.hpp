#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The bound on server-supplied text in the status line, so that such text cannot grow over the
// screen's buttons or make every frame lay out megabytes of text.
namespace velmora::client {

// Lines of the text shown at most.
inline constexpr std::size_t kStatusMaxLines = 3;
// Characters (code points) shown of one line at most: one line of the status font across the window.
inline constexpr std::size_t kStatusMaxLineChars = 160;
// Ends a line that was cut, and the last line shown when lines were left out.
inline constexpr std::string_view kStatusEllipsis = "\u2026";

// `text` as the status line shows it: its first kStatusMaxLines lines ('\n'-separated), each cut to
// kStatusMaxLineChars characters on a character boundary, with "…" where something was left out. Text
// within the bounds comes back unchanged. `text` is expected to be valid UTF-8 (the decoder checks
// every received text); a stray continuation byte is never split from its character either way.
[[nodiscard]] std::string status_line_text(std::string_view text);

// status_line_text of `text`; when that is shorter, the whole text goes to the log.
[[nodiscard]] std::string shorten_for_status_line(std::string text);

} // namespace velmora::client
