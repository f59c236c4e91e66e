/*
 * Hands out ranges of Vulkan memory carved from larger blocks, where a block has a single memory
 * type. allocate picks a type, tries the existing blocks of that type and creates a block only
 * when none has room. The range comes back as an Allocation, which calls release on its owner when
 * it is reset, overwritten or destroyed. An Allocation keeps a raw pointer to the allocator and an
 * index into blocks_, so the allocator must outlive it and must not move. These methods take no
 * lock, so concurrent callers have to synchronize among themselves.
 */
#include "velmora/render/gpu_allocator.hpp"

#include <algorithm>
#include <string>

namespace velmora::render {

Allocation::Allocation(Allocation&& o) noexcept {
    *this = std::move(o);
}

Allocation& Allocation::operator=(Allocation&& o) noexcept {
    if (this != &o) {
        // The range held so far goes back first; otherwise it would stay marked as used in its
        // block.
        reset();
        // Emptying the source's owner and memory turns its later reset into a no-op, so the range
        // is released just once.
        owner_ = std::exchange(o.owner_, nullptr);
        block_ = o.block_;
        memory_ = std::exchange(o.memory_, VK_NULL_HANDLE);
        offset_ = o.offset_;
        size_ = o.size_;
        mapped_ = std::exchange(o.mapped_, nullptr);
    }
    return *this;
}

Allocation::~Allocation() {
    reset();
}

void Allocation::reset() {
    if (owner_ && memory_ != VK_NULL_HANDLE)
        owner_->release(block_, offset_);
    owner_ = nullptr;
    memory_ = VK_NULL_HANDLE;
    mapped_ = nullptr;
}

GpuAllocator::GpuAllocator(VkPhysicalDevice physical, VkDevice device) : device_(device) {
    vkGetPhysicalDeviceMemoryProperties(physical, &props_);
    VkPhysicalDeviceProperties p{};
    vkGetPhysicalDeviceProperties(physical, &p);
    // Rounding every range to the granularity keeps linear and optimal resources off shared pages.
    granularity_ = std::max<VkDeviceSize>(1, p.limits.bufferImageGranularity);
}

GpuAllocator::~GpuAllocator() {
    // This body runs before blocks_ is destroyed, so the memory handles are still valid for
    // unmapping.
    for (auto& b : blocks_)
        if (b && b->mapped)
            vkUnmapMemory(device_, b->memory.get());
}

size_t GpuAllocator::block_count() const {
    return static_cast<size_t>(
        std::count_if(blocks_.begin(), blocks_.end(), [](auto& b) { return b != nullptr; }));
}

// The lowest index allowed by bits wins. With bits 0b110, type 0 is skipped, and type 2 is
// returned if type 1 lacks a requested flag.
std::optional<uint32_t> GpuAllocator::find_type(uint32_t bits, VkMemoryPropertyFlags flags) const {
    for (uint32_t i = 0; i < props_.memoryTypeCount; ++i)
        if ((bits & (1u << i)) && (props_.memoryTypes[i].propertyFlags & flags) == flags)
            return i;
    return std::nullopt;
}

Result<Allocation> GpuAllocator::allocate(const VkMemoryRequirements& req, MemoryUse use) {
    std::optional<uint32_t> type;
    if (use == MemoryUse::HostVisible) {
        type = find_type(req.memoryTypeBits,
                         VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT);
    } else {
        type = find_type(req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
        // Flags of 0 match any type the resource allows, so device-local memory is a preference
        // here, while host-visible memory above is a requirement.
        if (!type)
            type = find_type(req.memoryTypeBits, 0);
    }
    if (!type)
        return Error{"no suitable memory type"};

    const VkDeviceSize alignment = std::max(req.alignment, granularity_);
    // Rounds up to whole granules: with a granularity of 1024, 1000 bytes become 1024 and 1025
    // become 2048.
    const VkDeviceSize size = (req.size + granularity_ - 1) / granularity_ * granularity_;

    auto place = [&](size_t index) -> std::optional<Allocation> {
        Block& b = *blocks_[index];
        const auto offset = b.ranges.allocate(size, alignment);
        if (!offset)
            return std::nullopt;
        Allocation a;
        a.owner_ = this;
        a.block_ = index;
        a.memory_ = b.memory.get();
        a.offset_ = *offset;
        a.size_ = size;
        a.mapped_ = b.mapped ? static_cast<char*>(b.mapped) + *offset : nullptr;
        return a;
    };

    for (size_t i = 0; i < blocks_.size(); ++i)
        if (blocks_[i] && blocks_[i]->type == *type)
            if (auto a = place(i))
                return std::move(*a);

    // A new block: the standard size, or larger for one big resource.
    const VkDeviceSize block_size = std::max(kBlockSize, size + alignment);
    auto info = vk_info<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    info.allocationSize = block_size;
    info.memoryTypeIndex = *type;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    if (VkResult r = vkAllocateMemory(device_, &info, nullptr, &memory); r != VK_SUCCESS)
        return Error{"vkAllocateMemory failed: " + std::to_string(r)};
    auto block = std::make_unique<Block>(
        Block{UniqueMemory(device_, memory), *type, RangeAllocator(block_size), nullptr});
    // Depends on the type's flags, not on the requested use, so a device-local type that is also
    // host-visible gets mapped too.
    if (props_.memoryTypes[*type].propertyFlags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) {
        if (vkMapMemory(device_, memory, 0, VK_WHOLE_SIZE, 0, &block->mapped) != VK_SUCCESS)
            return Error{"vkMapMemory failed"};
    }
    // Allocations remember their block by index, so freed slots stay in the vector as nulls and
    // are refilled here rather than erased.
    size_t index = blocks_.size();
    for (size_t i = 0; i < blocks_.size(); ++i)
        if (!blocks_[i]) {
            index = i;
            break;
        }
    if (index == blocks_.size())
        blocks_.push_back(std::move(block));
    else
        blocks_[index] = std::move(block);
    if (auto a = place(index))
        return std::move(*a);
    return Error{"allocation does not fit a fresh block"};
}

void GpuAllocator::release(size_t index, VkDeviceSize offset) {
    if (index >= blocks_.size() || !blocks_[index])
        return;
    Block& b = *blocks_[index];
    b.ranges.release(offset);
    // Empty blocks beyond the standard size go back to the driver at once; standard ones stay for reuse.
    if (b.ranges.empty() && b.ranges.capacity() > kBlockSize) {
        if (b.mapped)
            vkUnmapMemory(device_, b.memory.get());
        blocks_[index].reset();
    }
}

} // namespace velmora::render
