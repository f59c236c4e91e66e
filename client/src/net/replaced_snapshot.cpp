#include "net/replaced_snapshot.hpp"

#include <utility>

namespace velmora::client {

void thin_replaced_snapshot(proto::ServerMessage& earlier, const proto::WorldSnapshot& later,
                            proto::MessageRecycler& recycler) {
    proto::WorldSnapshot& old = std::get<proto::ServerMessage::WorldState>(earlier.value).data;
    proto::WorldSnapshot kept;
    kept.full = old.full;
    kept.houses_rev = old.houses_rev;
    kept.chest_rev = old.chest_rev;
    // A later full snapshot replaces the chat log again, and a partial one never touches it.
    if (old.full && !later.full) {
        kept.chat = std::move(old.chat);
    }
    // A later snapshot takes the houses and the chest over only when partial and of the same revision.
    if (!later.full && later.houses_rev == old.houses_rev) {
        kept.houses = std::move(old.houses);
    }
    if (!later.full && later.chest_rev == old.chest_rev) {
        kept.chest = std::move(old.chest);
    }
    recycler.recycle(
        std::exchange(earlier, proto::ServerMessage{proto::ServerMessage::WorldState{std::move(kept)}}));
}

} // namespace velmora::client
