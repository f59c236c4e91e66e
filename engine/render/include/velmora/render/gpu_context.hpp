#pragma once
// The Vulkan instance, the chosen device and its graphics queue. Works with or without a window:
// a window hands in its instance extensions and a function that makes its surface.
#include "velmora/render/result.hpp"
#include "velmora/render/vk_handle.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmora::render {

class GpuAllocator;

struct ContextOptions {
    std::string app_name = "velmora";
    std::vector<std::string> instance_extensions; // required by the window system, if any
    // Makes the window surface once the instance exists; empty for off-screen use.
    std::function<VkSurfaceKHR(VkInstance)> create_surface;
    // Enables VK_LAYER_KHRONOS_validation; also switched on by VELMORA_VALIDATION=1.
    bool validation = false;
};

// What the validation layers reported; tests fail when any warning or error arrives.
struct ValidationReport {
    int errors = 0;
    int warnings = 0;
    std::vector<std::string> messages;
};

class GpuContext {
  public:
    [[nodiscard]] static Result<std::unique_ptr<GpuContext>> create(const ContextOptions& options);
    GpuContext(const GpuContext&) = delete;
    GpuContext& operator=(const GpuContext&) = delete;
    ~GpuContext();

    [[nodiscard]] VkInstance instance() const { return instance_; }
    [[nodiscard]] VkPhysicalDevice physical_device() const { return physical_; }
    [[nodiscard]] VkDevice device() const { return device_; }
    [[nodiscard]] VkQueue queue() const { return queue_; }
    [[nodiscard]] uint32_t queue_family() const { return queue_family_; }
    [[nodiscard]] VkSurfaceKHR surface() const { return surface_.get(); }
    [[nodiscard]] GpuAllocator& allocator() { return *allocator_; }
    [[nodiscard]] const std::string& device_name() const { return device_name_; }
    [[nodiscard]] bool validation_enabled() const { return validation_; }
    [[nodiscard]] ValidationReport validation_report() const;

    // Records commands with `record` into a one-time command buffer, submits and waits.
    [[nodiscard]] Status submit_and_wait(const std::function<void(VkCommandBuffer)>& record);
    void wait_idle() const;

  private:
    GpuContext() = default;
    static VKAPI_ATTR VkBool32 VKAPI_CALL on_validation_message(
        VkDebugUtilsMessageSeverityFlagBitsEXT severity, VkDebugUtilsMessageTypeFlagsEXT types,
        const VkDebugUtilsMessengerCallbackDataEXT* data, void* user);

    VkInstance instance_ = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT messenger_ = VK_NULL_HANDLE;
    UniqueSurface surface_;
    VkPhysicalDevice physical_ = VK_NULL_HANDLE;
    VkDevice device_ = VK_NULL_HANDLE;
    VkQueue queue_ = VK_NULL_HANDLE;
    uint32_t queue_family_ = 0;
    UniqueCommandPool one_shot_pool_;
    std::unique_ptr<GpuAllocator> allocator_;
    std::string device_name_;
    bool validation_ = false;
    mutable std::mutex report_mutex_; // the layers may call back from driver threads
    ValidationReport report_;
};

// Fails with a readable message when a Vulkan call did not succeed.
[[nodiscard]] Status vk_check(VkResult result, const char* what);

} // namespace velmora::render
