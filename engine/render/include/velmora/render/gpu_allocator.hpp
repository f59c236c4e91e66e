#pragma once
// Sub-allocates buffers and images from large VkDeviceMemory blocks, one pool per memory type.
#include "velmora/render/range_allocator.hpp"
#include "velmora/render/result.hpp"
#include "velmora/render/vk_handle.hpp"

#include <memory>
#include <vector>

namespace velmora::render {

class GpuAllocator;

// One sub-allocation; gives its range back when destroyed.
class Allocation {
  public:
    Allocation() = default;
    Allocation(const Allocation&) = delete;
    Allocation& operator=(const Allocation&) = delete;
    Allocation(Allocation&& o) noexcept;
    Allocation& operator=(Allocation&& o) noexcept;
    ~Allocation();

    [[nodiscard]] VkDeviceMemory memory() const { return memory_; }
    [[nodiscard]] VkDeviceSize offset() const { return offset_; }
    [[nodiscard]] VkDeviceSize size() const { return size_; }
    // Host pointer to the start of the range for host-visible memory, else null.
    [[nodiscard]] void* mapped() const { return mapped_; }
    explicit operator bool() const { return memory_ != VK_NULL_HANDLE; }

  private:
    friend class GpuAllocator;
    void reset();
    GpuAllocator* owner_ = nullptr;
    size_t block_ = 0;
    VkDeviceMemory memory_ = VK_NULL_HANDLE;
    VkDeviceSize offset_ = 0;
    VkDeviceSize size_ = 0;
    void* mapped_ = nullptr;
};

enum class MemoryUse { DeviceLocal, HostVisible };

class GpuAllocator {
  public:
    static constexpr VkDeviceSize kBlockSize = 64ull << 20;

    GpuAllocator(VkPhysicalDevice physical, VkDevice device);
    GpuAllocator(const GpuAllocator&) = delete;
    GpuAllocator& operator=(const GpuAllocator&) = delete;
    ~GpuAllocator();

    [[nodiscard]] Result<Allocation> allocate(const VkMemoryRequirements& req, MemoryUse use);
    [[nodiscard]] size_t block_count() const;

  private:
    friend class Allocation;
    struct Block {
        UniqueMemory memory;
        uint32_t type = 0;
        RangeAllocator ranges;
        void* mapped = nullptr;
    };
    void release(size_t block, VkDeviceSize offset);
    [[nodiscard]] std::optional<uint32_t> find_type(uint32_t bits, VkMemoryPropertyFlags flags) const;

    VkDevice device_;
    VkPhysicalDeviceMemoryProperties props_{};
    VkDeviceSize granularity_ = 1;
    std::vector<std::unique_ptr<Block>> blocks_; // a slot may be empty after its block was freed
};

} // namespace velmora::render
