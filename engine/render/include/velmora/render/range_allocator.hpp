#pragma once
// First-fit allocation of aligned ranges inside one fixed-size block; neighbouring free ranges merge.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace velmora::render {

class RangeAllocator {
  public:
    explicit RangeAllocator(uint64_t capacity);

    // Offset of a range of `size` bytes aligned to `alignment` (a power of two), or none when full.
    [[nodiscard]] std::optional<uint64_t> allocate(uint64_t size, uint64_t alignment);
    // Returns a range given out by allocate(); unknown offsets are ignored.
    void release(uint64_t offset);

    [[nodiscard]] uint64_t capacity() const { return capacity_; }
    [[nodiscard]] uint64_t used() const { return used_; }
    [[nodiscard]] bool empty() const { return used_ == 0; }

  private:
    struct Range {
        uint64_t offset;
        uint64_t size;
    };
    uint64_t capacity_;
    uint64_t used_ = 0;
    std::vector<Range> free_;         // sorted by offset, never adjacent
    std::map<uint64_t, Range> taken_; // by the offset handed out; the range includes alignment padding
};

} // namespace velmora::render
