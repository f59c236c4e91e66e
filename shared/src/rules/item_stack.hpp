#pragma once

#include "proto/records.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora::rules {

// A stack of `amount` of the named item with its kind text and stack size; none for an unknown name.
[[nodiscard]] std::optional<proto::ItemStack> make_item_stack(std::string_view item_name,
                                                              std::int32_t amount);

} // namespace velmora::rules
