#pragma once

#include <string_view>

namespace velmora::proto {

// The protocol version the server must announce in ServerMessage::ConnectOk.
inline constexpr std::string_view kProtocolVersion = "0.19.0";

} // namespace velmora::proto
