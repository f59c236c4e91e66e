#pragma once

#include "proto/message_recycler.hpp"
#include "proto/server_message.hpp"

namespace velmora::client {

// A world snapshot that a later one in the same inbox replaces is never stored by the dispatcher: only
// its chat history (when full) and its houses and chest (when the later one keeps them by revision) still
// count. Cuts `earlier` down to those parts, given the snapshot that replaces it, and hands the storage of
// the rest to `recycler`, so that a burst of snapshots holds about one snapshot's memory and the next one
// decodes over the storage of the dropped one.
void thin_replaced_snapshot(proto::ServerMessage& earlier, const proto::WorldSnapshot& later,
                            proto::MessageRecycler& recycler);

} // namespace velmora::client
