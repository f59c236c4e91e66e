/*
 * Brings up Vulkan for the renderer and owns the result: instance, optional validation messenger
 * and surface, device, one graphics queue, a command pool for short jobs and the memory allocator.
 * create builds these in dependency order inside a heap-allocated context and returns an error at
 * the first failed step; the destructor then tears down whatever exists, in reverse. Validation
 * messages arrive through a callback that counts them under a mutex, and validation_report copies
 * the totals out under the same mutex. submit_and_wait runs one recorded command buffer to
 * completion on the shared queue and pool, which Vulkan requires callers to use from one thread at
 * a time.
 */
#include "velmora/render/gpu_context.hpp"
#include "velmora/render/gpu_allocator.hpp"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace velmora::render {

namespace {

constexpr const char* kValidationLayer = "VK_LAYER_KHRONOS_validation";

bool validation_requested_by_env() {
    const char* v = std::getenv("VELMORA_VALIDATION");
    // Only the exact value "1" turns validation on; an unset variable or "true" does not.
    return v && std::string_view(v) == "1";
}

bool layer_available(const char* name) {
    uint32_t count = 0;
    // Usual Vulkan two-call pattern: the first call returns the count, the second fills an array
    // of that size.
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    vkEnumerateInstanceLayerProperties(&count, layers.data());
    for (const auto& l : layers)
        if (std::strcmp(l.layerName, name) == 0)
            return true;
    return false;
}

// Higher is better. Unlisted types get 0, which still beats the starting rank of -1 in create, so
// such a device is used when nothing better qualifies.
int device_rank(VkPhysicalDeviceType type) {
    switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
        return 4;
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU:
        return 3;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU:
        return 2;
    case VK_PHYSICAL_DEVICE_TYPE_CPU:
        return 1;
    default:
        return 0;
    }
}

bool has_device_extension(VkPhysicalDevice pd, const char* name) {
    uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(pd, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> ext(count);
    vkEnumerateDeviceExtensionProperties(pd, nullptr, &count, ext.data());
    for (const auto& e : ext)
        if (std::strcmp(e.extensionName, name) == 0)
            return true;
    return false;
}

} // namespace

// Turns a VkResult into a Status. Anything but VK_SUCCESS is an error, including positive codes
// such as VK_INCOMPLETE or VK_TIMEOUT.
Status vk_check(VkResult result, const char* what) {
    if (result == VK_SUCCESS)
        return Ok{};
    return Error{std::string(what) + " failed with VkResult " + std::to_string(static_cast<int>(result))};
}

VKAPI_ATTR VkBool32 VKAPI_CALL GpuContext::on_validation_message(
    VkDebugUtilsMessageSeverityFlagBitsEXT severity, VkDebugUtilsMessageTypeFlagsEXT,
    const VkDebugUtilsMessengerCallbackDataEXT* data, void* user) {
    auto* self = static_cast<GpuContext*>(user);
    // The driver calls back on whichever thread made the Vulkan call, so the counters need the
    // lock.
    std::lock_guard lock(self->report_mutex_);
    // If both bits were set, the message would count as an error only. Other severities leave the
    // report untouched.
    if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT)
        ++self->report_.errors;
    else if (severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT)
        ++self->report_.warnings;
    else
        return VK_FALSE;
    // The counters keep rising past 64 messages, so errors plus warnings can exceed the number of
    // stored texts.
    if (self->report_.messages.size() < 64) // keep the first ones; a broken frame repeats itself
        self->report_.messages.emplace_back(data && data->pMessage ? data->pMessage : "");
    // VK_FALSE lets the Vulkan call that triggered the message go on; VK_TRUE would ask the layer
    // to abort it.
    return VK_FALSE;
}

ValidationReport GpuContext::validation_report() const {
    // The copy is made while the lock is held, so counts and texts belong to the same moment.
    std::lock_guard lock(report_mutex_);
    return report_;
}

Result<std::unique_ptr<GpuContext>> GpuContext::create(const ContextOptions& options) {
    // From here on, an early return destroys ctx, and the destructor copes with a half-built
    // context by checking handles for null.
    std::unique_ptr<GpuContext> ctx(new GpuContext());
    ctx->validation_ = options.validation || validation_requested_by_env();
    // Fails outright instead of running unvalidated, so a run that asked for validation cannot
    // pass silently without it.
    if (ctx->validation_ && !layer_available(kValidationLayer))
        return Error{"validation requested but VK_LAYER_KHRONOS_validation is not installed"};

    std::vector<const char*> extensions;
    // Stores pointers into the strings of options, which stay valid because options outlives the
    // vkCreateInstance call.
    for (const auto& e : options.instance_extensions)
        extensions.push_back(e.c_str());
    if (ctx->validation_)
        extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);

    auto app = vk_info<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
    app.pApplicationName = options.app_name.c_str();
    app.pEngineName = "velmora";
    app.apiVersion = VK_API_VERSION_1_3;

    auto messenger_info =
        vk_info<VkDebugUtilsMessengerCreateInfoEXT>(VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT);
    messenger_info.messageSeverity =
        VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    messenger_info.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT |
                                 VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                                 VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
    messenger_info.pfnUserCallback = &GpuContext::on_validation_message;
    // The context lives on the heap, so this address stays right when the unique_ptr is moved out
    // to the caller.
    messenger_info.pUserData = ctx.get();

    auto info = vk_info<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
    info.pApplicationInfo = &app;
    info.enabledExtensionCount = static_cast<uint32_t>(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    if (ctx->validation_) {
        info.enabledLayerCount = 1;
        info.ppEnabledLayerNames = &kValidationLayer;
        info.pNext = &messenger_info; // also reports problems of instance creation itself
    }
    if (auto s = vk_check(vkCreateInstance(&info, nullptr, &ctx->instance_), "vkCreateInstance"); !s)
        return Error{s.error()};

    if (ctx->validation_) {
        // This function belongs to an extension, so its address is looked up through the instance.
        auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(ctx->instance_, "vkCreateDebugUtilsMessengerEXT"));
        if (!create || create(ctx->instance_, &messenger_info, nullptr, &ctx->messenger_) != VK_SUCCESS)
            return Error{"cannot install the validation message callback"};
    }

    // The surface has to exist before device selection, because the queue family is tested for
    // presenting to it. Without a surface callback the context works headless and those tests are
    // skipped.
    if (options.create_surface) {
        VkSurfaceKHR surface = options.create_surface(ctx->instance_);
        if (surface == VK_NULL_HANDLE)
            return Error{"the window could not create a Vulkan surface"};
        ctx->surface_ = UniqueSurface(ctx->instance_, surface);
    }

    // Pick the best-ranked device with Vulkan 1.3, dynamic rendering and a fitting queue.
    uint32_t count = 0;
    vkEnumeratePhysicalDevices(ctx->instance_, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(ctx->instance_, &count, devices.data());
    int best_rank = -1;
    for (VkPhysicalDevice pd : devices) {
        VkPhysicalDeviceProperties props{};
        vkGetPhysicalDeviceProperties(pd, &props);
        // Checked before the feature query, since the Vulkan 1.3 feature structure may only be
        // passed to a device that supports that version.
        if (props.apiVersion < VK_API_VERSION_1_3)
            continue;
        auto f13 =
            vk_info<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
        auto f2 = vk_info<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2);
        // Chaining f13 makes the driver fill in the 1.3 features along with the base ones.
        f2.pNext = &f13;
        vkGetPhysicalDeviceFeatures2(pd, &f2);
        if (!f13.dynamicRendering || !f13.synchronization2)
            continue;
        if (ctx->surface_.get() && !has_device_extension(pd, VK_KHR_SWAPCHAIN_EXTENSION_NAME))
            continue;
        uint32_t qcount = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(pd, &qcount, nullptr);
        std::vector<VkQueueFamilyProperties> families(qcount);
        vkGetPhysicalDeviceQueueFamilyProperties(pd, &qcount, families.data());
        // Looks for the first family that does graphics and, with a surface, also presents. A
        // single family serves both, so a device that offers them only in separate families is
        // passed over.
        for (uint32_t q = 0; q < qcount; ++q) {
            if (!(families[q].queueFlags & VK_QUEUE_GRAPHICS_BIT))
                continue;
            if (ctx->surface_.get()) {
                VkBool32 present = VK_FALSE;
                vkGetPhysicalDeviceSurfaceSupportKHR(pd, q, ctx->surface_.get(), &present);
                if (!present)
                    continue;
            }
            // The strict comparison keeps the first device among equals. With an integrated GPU
            // (3) listed before two discrete ones (4 and 4), the first discrete one is chosen.
            if (device_rank(props.deviceType) > best_rank) {
                best_rank = device_rank(props.deviceType);
                ctx->physical_ = pd;
                ctx->queue_family_ = q;
                ctx->device_name_ = props.deviceName;
            }
            // One fitting family is enough for this device, whether or not its rank won.
            break;
        }
    }
    // Also reached when no device is enumerated at all, as physical_ is then never assigned.
    if (ctx->physical_ == VK_NULL_HANDLE)
        return Error{"no Vulkan 1.3 device with dynamic rendering found"};

    const float priority = 1.0f;
    auto queue_info = vk_info<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
    queue_info.queueFamilyIndex = ctx->queue_family_;
    queue_info.queueCount = 1;
    queue_info.pQueuePriorities = &priority;

    auto f13 =
        vk_info<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES);
    // Features must be enabled as well as supported. The pipelines rely on dynamic rendering, and
    // the image barriers use vkCmdPipelineBarrier2 from synchronization2.
    f13.dynamicRendering = VK_TRUE;
    f13.synchronization2 = VK_TRUE;
    auto f2 = vk_info<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2);
    f2.pNext = &f13;

    std::vector<const char*> device_ext;
    if (ctx->surface_.get())
        device_ext.push_back(VK_KHR_SWAPCHAIN_EXTENSION_NAME);
    auto dinfo = vk_info<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO);
    // With VkPhysicalDeviceFeatures2 in the chain, Vulkan requires pEnabledFeatures to stay null.
    dinfo.pNext = &f2;
    dinfo.queueCreateInfoCount = 1;
    dinfo.pQueueCreateInfos = &queue_info;
    dinfo.enabledExtensionCount = static_cast<uint32_t>(device_ext.size());
    dinfo.ppEnabledExtensionNames = device_ext.data();
    if (auto s = vk_check(vkCreateDevice(ctx->physical_, &dinfo, nullptr, &ctx->device_), "vkCreateDevice");
        !s)
        return Error{s.error()};
    vkGetDeviceQueue(ctx->device_, ctx->queue_family_, 0, &ctx->queue_);

    auto pool = vk_info<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    // Tells the driver that buffers from this pool are short-lived, as those of submit_and_wait
    // are.
    pool.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    pool.queueFamilyIndex = ctx->queue_family_;
    VkCommandPool p = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateCommandPool(ctx->device_, &pool, nullptr, &p), "vkCreateCommandPool"); !s)
        return Error{s.error()};
    ctx->one_shot_pool_ = UniqueCommandPool(ctx->device_, p);
    ctx->allocator_ = std::make_unique<GpuAllocator>(ctx->physical_, ctx->device_);
    return ctx;
}

GpuContext::~GpuContext() {
    // The device must finish its work before anything it may still be using is destroyed.
    if (device_ != VK_NULL_HANDLE)
        vkDeviceWaitIdle(device_);
    // The allocator and the pool hold device objects, so they have to go before vkDestroyDevice.
    allocator_.reset();
    one_shot_pool_.reset();
    if (device_ != VK_NULL_HANDLE)
        vkDestroyDevice(device_, nullptr);
    // The surface belongs to the instance, and the messenger goes last before it, so validation
    // can still report problems from destroying the device.
    surface_.reset();
    if (messenger_ != VK_NULL_HANDLE) {
        auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(instance_, "vkDestroyDebugUtilsMessengerEXT"));
        if (destroy)
            destroy(instance_, messenger_, nullptr);
    }
    if (instance_ != VK_NULL_HANDLE)
        vkDestroyInstance(instance_, nullptr);
}

void GpuContext::wait_idle() const {
    if (device_ != VK_NULL_HANDLE)
        vkDeviceWaitIdle(device_);
}

// Records, submits and blocks until the GPU is done. Because the work has finished when this
// returns success, record may capture locals by reference, and staging memory can be freed right
// afterwards.
Status GpuContext::submit_and_wait(const std::function<void(VkCommandBuffer)>& record) {
    auto alloc = vk_info<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
    alloc.commandPool = one_shot_pool_.get();
    alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    alloc.commandBufferCount = 1;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    if (auto s = vk_check(vkAllocateCommandBuffers(device_, &alloc, &cmd), "vkAllocateCommandBuffers"); !s)
        return s;
    // Returns the command buffer to the pool on every path out, including the error returns below.
    struct Free {
        VkDevice d;
        VkCommandPool p;
        VkCommandBuffer c;
        ~Free() { vkFreeCommandBuffers(d, p, 1, &c); }
    } guard{device_, one_shot_pool_.get(), cmd};

    auto begin = vk_info<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(cmd, &begin);
    record(cmd);
    // record returns nothing, so errors met by the vkCmd calls during recording surface here.
    if (auto s = vk_check(vkEndCommandBuffer(cmd), "vkEndCommandBuffer"); !s)
        return s;

    auto finfo = vk_info<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    VkFence f = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateFence(device_, &finfo, nullptr, &f), "vkCreateFence"); !s)
        return s;
    // Declared after guard, so it is destroyed first; both go only after the wait below has
    // returned.
    UniqueFence fence(device_, f);
    auto submit = vk_info<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &cmd;
    if (auto s = vk_check(vkQueueSubmit(queue_, 1, &submit, f), "vkQueueSubmit"); !s)
        return s;
    // UINT64_MAX means no practical timeout: a long job stalls the caller rather than failing.
    return vk_check(vkWaitForFences(device_, 1, &f, VK_TRUE, UINT64_MAX), "vkWaitForFences");
}

} // namespace velmora::render
