#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora::proto {

// Memory reserved ahead for a list or map is capped at this, whatever count the wire declares; the
// collection grows further only as its elements actually decode.
inline constexpr std::size_t kMaxReserveBytes = std::size_t{1} << 20;

// Largest number of entries of one list or map. The frame limit already bounds them to about a
// million; this tighter bound keeps what the client iterates each frame (entities, slots, lines)
// and what a hostile frame can make it allocate small.
inline constexpr std::uint64_t kMaxCollectionEntries = 65'536;

} // namespace velmora::proto
