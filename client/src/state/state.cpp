/*
 * Derives the own character's key from the session's two names.
 */
#include "state/state.hpp"

namespace velmora::client {

std::string character_key(const Session& session) {
    return proto::character_key(session.account_name, session.character_name);
}

} // namespace velmora::client
