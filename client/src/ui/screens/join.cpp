#include "ui/screens/join.hpp"

#ifndef VELMORA_DEFAULT_SERVER_HOST
#define VELMORA_DEFAULT_SERVER_HOST "velmora.example.net"
#endif

namespace velmora::client {

const std::string_view DEFAULT_SERVER_HOST = VELMORA_DEFAULT_SERVER_HOST;

std::string with_default_port(std::string_view host) {
    std::string address(host);
    address += ':';
    address += std::to_string(DEFAULT_PORT);
    return address;
}

std::string typed_address(std::string_view field_text) {
    if (field_text.empty()) {
        return with_default_port("127.0.0.1");
    }
    if (field_text.find(':') == std::string_view::npos) {
        return with_default_port(field_text);
    }
    return std::string(field_text);
}

} // namespace velmora::client
