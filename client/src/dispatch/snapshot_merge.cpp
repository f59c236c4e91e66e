/*
 * Joins a newly arrived snapshot with what the client already holds, for the chat lines and for
 * the parts a revision number covers.
 */
#include "dispatch/snapshot_merge.hpp"

#include "dispatch/chat_lines.hpp"

#include <algorithm>
#include <utility>

namespace velmora::client {

std::vector<proto::ChatEntry> merge_full_snapshot_chat(std::vector<proto::ChatEntry> history,
                                                       const std::vector<proto::ChatEntry>& extras) {
    history.insert(history.end(), extras.begin(), extras.end());
    std::stable_sort(history.begin(), history.end(),
                     [](const proto::ChatEntry& a, const proto::ChatEntry& b) { return a.time < b.time; });
    // Trimming must follow the sort, so that the lines cut are the oldest by time.
    trim_chat(history);
    return history;
}

void keep_unchanged_parts(proto::WorldSnapshot& incoming, proto::WorldSnapshot& stored) {
    // Equal revisions replace whatever `incoming` holds; the two parts are decided separately.
    if (incoming.houses_rev == stored.houses_rev) {
        incoming.houses = std::move(stored.houses);
    }
    if (incoming.chest_rev == stored.chest_rev) {
        incoming.chest = std::move(stored.chest);
    }
}

} // namespace velmora::client
