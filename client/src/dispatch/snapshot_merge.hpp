#pragma once

#include "proto/records.hpp"

#include <vector>

namespace velmora::client {

// The chat log after a full snapshot: the snapshot's history followed by the client's own lines,
// stably sorted by time (equal times keep the snapshot's entries first) and cut to the newest 100.
[[nodiscard]] std::vector<proto::ChatEntry>
merge_full_snapshot_chat(std::vector<proto::ChatEntry> history, const std::vector<proto::ChatEntry>& extras);

// A partial snapshot may leave out the houses and the chest when their revisions did not change: keep
// the stored ones then (moved out of `stored`, which is about to be replaced).
void keep_unchanged_parts(proto::WorldSnapshot& incoming, proto::WorldSnapshot& stored);

} // namespace velmora::client
