/*
 * Gives Vulkan handles scoped lifetimes, so an error return or a moved-from object needs no
 * cleanup code. DeviceHandle and InstanceHandle work alike and differ only in the parent passed to
 * the destroy call. The parent is borrowed, so the device or instance has to outlive the handles
 * made from it. vk_info stands apart from them and prepares the structs that Vulkan create calls
 * read.
 */
#pragma once
// Move-only owners of Vulkan objects: each destroys its object with the device that made it.
#include <utility>
#include <vulkan/vulkan.h>

namespace velmora::render {

// A zeroed Vulkan info struct with its type tag set.
template <class T>
[[nodiscard]] T vk_info(VkStructureType type) {
    // Value initialisation leaves pNext null and flags and counts at zero, so callers set only the
    // fields they need.
    T value{};
    value.sType = type;
    return value;
}

// Destroy is a compile-time function, so an owner stores just two handles and no deleter.
template <class H, auto Destroy>
class DeviceHandle {
  public:
    DeviceHandle() = default;
    DeviceHandle(VkDevice device, H handle) : device_(device), handle_(handle) {}
    DeviceHandle(const DeviceHandle&) = delete;
    DeviceHandle& operator=(const DeviceHandle&) = delete;
    // The source is left null, so its destructor destroys nothing.
    DeviceHandle(DeviceHandle&& o) noexcept
        : device_(std::exchange(o.device_, VK_NULL_HANDLE)),
          handle_(std::exchange(o.handle_, VK_NULL_HANDLE)) {}
    // The old object is destroyed first, while device_ still names its own device. Without the
    // self check, moving an object onto itself would destroy what it holds.
    DeviceHandle& operator=(DeviceHandle&& o) noexcept {
        if (this != &o) {
            reset();
            device_ = std::exchange(o.device_, VK_NULL_HANDLE);
            handle_ = std::exchange(o.handle_, VK_NULL_HANDLE);
        }
        return *this;
    }
    ~DeviceHandle() { reset(); }

    // Clearing handle_ makes a second reset, or the destructor after a reset, do nothing. The null
    // allocator means that the object must have been created with a null allocator too.
    void reset() {
        if (handle_ != VK_NULL_HANDLE)
            Destroy(device_, handle_, nullptr);
        handle_ = VK_NULL_HANDLE;
    }
    [[nodiscard]] H get() const { return handle_; }
    explicit operator bool() const { return handle_ != VK_NULL_HANDLE; }

  private:
    VkDevice device_ = VK_NULL_HANDLE;
    H handle_ = VK_NULL_HANDLE;
};

using UniqueBuffer = DeviceHandle<VkBuffer, vkDestroyBuffer>;
using UniqueImage = DeviceHandle<VkImage, vkDestroyImage>;
using UniqueImageView = DeviceHandle<VkImageView, vkDestroyImageView>;
using UniqueSampler = DeviceHandle<VkSampler, vkDestroySampler>;
using UniqueMemory = DeviceHandle<VkDeviceMemory, vkFreeMemory>;
using UniqueFence = DeviceHandle<VkFence, vkDestroyFence>;
using UniqueSemaphore = DeviceHandle<VkSemaphore, vkDestroySemaphore>;
using UniqueCommandPool = DeviceHandle<VkCommandPool, vkDestroyCommandPool>;
using UniqueShaderModule = DeviceHandle<VkShaderModule, vkDestroyShaderModule>;
using UniquePipeline = DeviceHandle<VkPipeline, vkDestroyPipeline>;
using UniquePipelineLayout = DeviceHandle<VkPipelineLayout, vkDestroyPipelineLayout>;
using UniqueDescriptorSetLayout = DeviceHandle<VkDescriptorSetLayout, vkDestroyDescriptorSetLayout>;
using UniqueDescriptorPool = DeviceHandle<VkDescriptorPool, vkDestroyDescriptorPool>;
using UniqueSwapchain = DeviceHandle<VkSwapchainKHR, vkDestroySwapchainKHR>;

// Objects owned by the instance rather than the device.
template <class H, auto Destroy>
class InstanceHandle {
  public:
    InstanceHandle() = default;
    InstanceHandle(VkInstance instance, H handle) : instance_(instance), handle_(handle) {}
    InstanceHandle(const InstanceHandle&) = delete;
    InstanceHandle& operator=(const InstanceHandle&) = delete;
    InstanceHandle(InstanceHandle&& o) noexcept
        : instance_(std::exchange(o.instance_, VK_NULL_HANDLE)),
          handle_(std::exchange(o.handle_, VK_NULL_HANDLE)) {}
    // As in DeviceHandle, the old object goes before its instance is overwritten, and
    // self-assignment changes nothing.
    InstanceHandle& operator=(InstanceHandle&& o) noexcept {
        if (this != &o) {
            reset();
            instance_ = std::exchange(o.instance_, VK_NULL_HANDLE);
            handle_ = std::exchange(o.handle_, VK_NULL_HANDLE);
        }
        return *this;
    }
    ~InstanceHandle() { reset(); }
    void reset() {
        if (handle_ != VK_NULL_HANDLE)
            Destroy(instance_, handle_, nullptr);
        handle_ = VK_NULL_HANDLE;
    }
    [[nodiscard]] H get() const { return handle_; }

  private:
    VkInstance instance_ = VK_NULL_HANDLE;
    H handle_ = VK_NULL_HANDLE;
};

using UniqueSurface = InstanceHandle<VkSurfaceKHR, vkDestroySurfaceKHR>;

} // namespace velmora::render
