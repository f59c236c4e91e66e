/*
 * Picks the entities to despawn so that a batch of new effects fits under a cap.
 */
#include "effects/fx_cap.hpp"

#include <algorithm>

namespace velmora::client {

std::vector<Entity> oldest_to_drop(std::vector<LiveEffect> live, std::size_t incoming, std::size_t cap) {
    // The test keeps the unsigned subtraction from wrapping. With a cap of 64, 10 incoming and 60
    // live, 54 may stay and the 6 lowest orders go.
    const std::size_t kept_room = cap > incoming ? cap - incoming : 0;
    if (live.size() <= kept_room) {
        return {};
    }
    const std::size_t drop = live.size() - kept_room;
    std::partial_sort(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(drop), live.end(),
                      [](const LiveEffect& a, const LiveEffect& b) { return a.order < b.order; });
    std::vector<Entity> out;
    out.reserve(drop);
    for (std::size_t i = 0; i < drop; ++i) {
        out.push_back(live[i].entity);
    }
    return out;
}

} // namespace velmora::client
