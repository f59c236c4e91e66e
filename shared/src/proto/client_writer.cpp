/*
 * Each call wraps the caller's vector in a temporary Writer and keeps no state afterwards, so
 * values written one after another into the same vector lie back to back in call order.
 */
#include "proto/client_writer.hpp"

#include "proto/wire_codec.hpp"

namespace velmora::proto {

void write_client_message(const ClientMessage& message, std::vector<std::uint8_t>& out) {
    Writer writer(out);
    write_message(writer, message);
}

void write_target_type(TargetType value, std::vector<std::uint8_t>& out) {
    Writer writer(out);
    write_value(writer, value);
}

void write_house_kind(HouseKind value, std::vector<std::uint8_t>& out) {
    Writer writer(out);
    write_value(writer, value);
}

void write_facing(Facing value, std::vector<std::uint8_t>& out) {
    Writer writer(out);
    write_value(writer, value);
}

} // namespace velmora::proto
