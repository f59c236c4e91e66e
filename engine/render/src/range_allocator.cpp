/*
 * Hands out aligned offsets from a fixed span, first fit, without touching any memory itself.
 * free_ stays sorted by offset with touching ranges merged, and taken_ maps each returned offset
 * to the whole range behind it, padding included. Releasing therefore needs only the offset, and
 * one that is not in taken_ is ignored.
 */
#include "velmora/render/range_allocator.hpp"

#include <algorithm>

namespace velmora::render {

RangeAllocator::RangeAllocator(uint64_t capacity) : capacity_(capacity) {
    if (capacity > 0)
        free_.push_back({0, capacity});
}

std::optional<uint64_t> RangeAllocator::allocate(uint64_t size, uint64_t alignment) {
    if (size == 0 || alignment == 0 || (alignment & (alignment - 1)) != 0)
        return std::nullopt;
    for (size_t i = 0; i < free_.size(); ++i) {
        Range& r = free_[i];
        // Works because the alignment is a power of two: offset 10 with alignment 8 gives 16, so a
        // size of 20 takes 26 from offset 10 and leaves the range starting at 36.
        const uint64_t aligned = (r.offset + alignment - 1) & ~(alignment - 1);
        if (aligned < r.offset) // wrapped around
            continue;
        const uint64_t padding = aligned - r.offset;
        if (padding > r.size || r.size - padding < size)
            continue;
        const Range taken{r.offset, padding + size};
        if (taken.size == r.size) {
            free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            r.offset += taken.size;
            r.size -= taken.size;
        }
        taken_.emplace(aligned, taken);
        used_ += taken.size;
        return aligned;
    }
    return std::nullopt;
}

void RangeAllocator::release(uint64_t offset) {
    const auto it = taken_.find(offset);
    if (it == taken_.end())
        return;
    const Range r = it->second;
    taken_.erase(it);
    used_ -= r.size;
    auto pos = std::lower_bound(free_.begin(), free_.end(), r.offset,
                                [](const Range& a, uint64_t off) { return a.offset < off; });
    // Inserting in offset order means that only the two neighbours can touch the new range.
    pos = free_.insert(pos, r);
    // Merge with the following range, then with the preceding one.
    if (auto next = pos + 1; next != free_.end() && pos->offset + pos->size == next->offset) {
        pos->size += next->size;
        free_.erase(next);
    }
    if (pos != free_.begin()) {
        auto prev = pos - 1;
        if (prev->offset + prev->size == pos->offset) {
            prev->size += pos->size;
            free_.erase(pos);
        }
    }
}

} // namespace velmora::render
