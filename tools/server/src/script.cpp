/*
 * Turns a server message into a Send step holding its encoded frame.
 */
#include "velmora/script_server/script.hpp"

#include "proto/server_writer.hpp"

namespace velmora::script {

Step send(const proto::ServerMessage& message) {
    return Send{proto::encode_server_frame(message)};
}

} // namespace velmora::script
