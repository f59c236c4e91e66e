#pragma once
// The texts of the grip editors: row values, the summary, and the grips copied to the clipboard as
// fragments of this program's own grip-table source.
#include "world/weapon/grip.hpp"

#include <string>
#include <string_view>

namespace velmora::client {

// A row value: always signed, two decimals ("+0.04", "-0.00").
[[nodiscard]] std::string grip_value_text(float value);
// "T=(x,y,z)\nR=(x,y,z)\nS=s", the translation and rotation signed, two decimals each.
[[nodiscard]] std::string grip_summary_text(const Grip& grip);

// Three lines, "t: <vector>,", "r: <vector>,", "s: <scale>,", every number with three decimals and
// no line break after the last.
[[nodiscard]] std::string fields_copy_text(const Grip& grip);
// Five lines: "(", the item as a comment, the key as an owned string, the grip literal, "),".
[[nodiscard]] std::string held_copy_text(std::string_view item, std::string_view key, const Grip& grip);
// Two lines: the item as a comment and the grip literal.
[[nodiscard]] std::string worn_copy_text(std::string_view item, const Grip& grip);

} // namespace velmora::client
