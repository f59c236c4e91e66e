#pragma once

#include "proto/client_message.hpp"

#include <cstdint>
#include <vector>

namespace velmora::proto {

// Appends the payload of `message`: its index, then its fields in wire order. Cannot fail.
void write_client_message(const ClientMessage& message, std::vector<std::uint8_t>& out);

// Appends an enumeration as its index.
void write_target_type(TargetType value, std::vector<std::uint8_t>& out);
void write_house_kind(HouseKind value, std::vector<std::uint8_t>& out);
void write_facing(Facing value, std::vector<std::uint8_t>& out);

} // namespace velmora::proto
