#pragma once

#include <cstdint>
#include <string_view>

namespace velmora::rules {

// Returned for an item that places no building.
inline constexpr std::uint8_t kNotADeed = 255;

// The house kind a deed item places (0 house, 1 chapel, 2 tavern); kNotADeed for any other name.
[[nodiscard]] std::uint8_t deed_kind(std::string_view item_name);

} // namespace velmora::rules
