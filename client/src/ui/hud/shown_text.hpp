#pragma once
// Bounds on the server's texts where the HUD shows them: a name in a label, a plate or a window's
// title, and a tooltip line built from server data. The server's texts have no length of their own,
// and one long name would cover the screen and be laid out again on every change.
#include <cstddef>
#include <string_view>

namespace velmora::client {

// Most bytes of a name shown: far longer than any name the game gives (a new character's name
// takes at most 24 bytes).
inline constexpr std::size_t SHOWN_NAME_BYTES = 64;
// Most bytes of a tooltip line built from server data: a few lines of the 260 px tooltip box.
inline constexpr std::size_t SHOWN_TOOLTIP_LINE_BYTES = 160;

// `name` cut after SHOWN_NAME_BYTES at a character boundary; a shorter name comes back whole.
[[nodiscard]] std::string_view shown_name(std::string_view name);

// `line` cut after SHOWN_TOOLTIP_LINE_BYTES at a character boundary.
[[nodiscard]] std::string_view shown_tooltip_line(std::string_view line);

} // namespace velmora::client
