/*
 * Shows frames in a window through a Vulkan swapchain. Creation sets up what each frame slot owns
 * (command buffer, fence, acquire semaphore); the swapchain, its views and its per-image
 * semaphores are built by the first frame that has a size, and again when the size, the present
 * mode or the surface changes. A frame waits for its slot's fence, acquires an image, lets the
 * caller record into it, submits, presents and can copy the pixels back. Slots are indexed by
 * frame_index_ and images by the index Vulkan returns, and the two must not be mixed up.
 */
#include "velmora/render/presenter.hpp"

#include <algorithm>

namespace velmora::render {

// Leaves swapchain_ empty, which makes the first frame() call rebuild(). On an early error p goes
// out of scope, so the destructor also has to cope with slots that were never filled.
Result<std::unique_ptr<Presenter>> Presenter::create(GpuContext& ctx) {
    if (ctx.surface() == VK_NULL_HANDLE)
        return Error{"the GPU context has no window surface"};
    std::unique_ptr<Presenter> p(new Presenter(ctx));
    VkDevice dev = ctx.device();
    auto pinfo = vk_info<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    // frame() resets command buffers one at a time, which Vulkan allows only for pools created
    // with this flag.
    pinfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    pinfo.queueFamilyIndex = ctx.queue_family();
    VkCommandPool pool = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateCommandPool(dev, &pinfo, nullptr, &pool), "vkCreateCommandPool"); !s)
        return Error{s.error()};
    p->pool_ = UniqueCommandPool(dev, pool);
    for (auto& f : p->frames_) {
        auto alloc = vk_info<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
        alloc.commandPool = pool;
        alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        alloc.commandBufferCount = 1;
        if (auto s = vk_check(vkAllocateCommandBuffers(dev, &alloc, &f.cmd), "vkAllocateCommandBuffers"); !s)
            return Error{s.error()};
        auto finfo = vk_info<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
        // Signaled from the start because frame() waits on the fence before the slot's first
        // submit; otherwise that wait would never end.
        finfo.flags = VK_FENCE_CREATE_SIGNALED_BIT;
        VkFence fence = VK_NULL_HANDLE;
        if (auto s = vk_check(vkCreateFence(dev, &finfo, nullptr, &fence), "vkCreateFence"); !s)
            return Error{s.error()};
        f.in_flight = UniqueFence(dev, fence);
        auto sinfo = vk_info<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
        VkSemaphore sem = VK_NULL_HANDLE;
        if (auto s = vk_check(vkCreateSemaphore(dev, &sinfo, nullptr, &sem), "vkCreateSemaphore"); !s)
            return Error{s.error()};
        f.image_ready = UniqueSemaphore(dev, sem);
    }
    return p;
}

Presenter::~Presenter() {
    // The body runs before the members are destroyed, so the GPU is done with them by then. The
    // device must still exist at this point.
    ctx_.wait_idle();
}

// Falls back to FIFO, the one mode Vulkan requires every surface to support.
VkPresentModeKHR Presenter::pick_mode(PresentMode mode) const {
    uint32_t count = 0;
    vkGetPhysicalDeviceSurfacePresentModesKHR(ctx_.physical_device(), ctx_.surface(), &count, nullptr);
    std::vector<VkPresentModeKHR> modes(count);
    vkGetPhysicalDeviceSurfacePresentModesKHR(ctx_.physical_device(), ctx_.surface(), &count, modes.data());
    const VkPresentModeKHR wanted = mode == PresentMode::Immediate ? VK_PRESENT_MODE_IMMEDIATE_KHR
                                    : mode == PresentMode::Mailbox ? VK_PRESENT_MODE_MAILBOX_KHR
                                                                   : VK_PRESENT_MODE_FIFO_KHR;
    return std::find(modes.begin(), modes.end(), wanted) != modes.end() ? wanted : VK_PRESENT_MODE_FIFO_KHR;
}

// Creates the new swapchain while the old one still exists and replaces the members only once that
// has succeeded. The extent is a wish: the surface may dictate another size, so extent_ holds the
// real one.
Status Presenter::rebuild(VkExtent2D extent, PresentMode mode) {
    // Frames in flight may still use the views and semaphores that are destroyed below.
    ctx_.wait_idle();
    VkSurfaceCapabilitiesKHR caps{};
    if (auto s =
            vk_check(vkGetPhysicalDeviceSurfaceCapabilitiesKHR(ctx_.physical_device(), ctx_.surface(), &caps),
                     "vkGetPhysicalDeviceSurfaceCapabilitiesKHR");
        !s)
        return s;
    uint32_t count = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(ctx_.physical_device(), ctx_.surface(), &count, nullptr);
    std::vector<VkSurfaceFormatKHR> formats(count);
    vkGetPhysicalDeviceSurfaceFormatsKHR(ctx_.physical_device(), ctx_.surface(), &count, formats.data());
    if (formats.empty())
        return Error{"the surface offers no formats"};
    // The surface's first format is the fallback. An 8-bit sRGB one is preferred, since the
    // hardware then encodes linear shader output on write.
    VkSurfaceFormatKHR chosen = formats[0];
    for (const auto& f : formats)
        if ((f.format == VK_FORMAT_B8G8R8A8_SRGB || f.format == VK_FORMAT_R8G8B8A8_SRGB) &&
            f.colorSpace == VK_COLOR_SPACE_SRGB_NONLINEAR_KHR) {
            chosen = f;
            break;
        }

    VkExtent2D size = caps.currentExtent;
    // UINT32_MAX means that the swapchain sets the surface's size, so the caller's extent is used
    // within the limits: a width of 5000 with a maximum of 4096 becomes 4096.
    if (size.width == UINT32_MAX) {
        size.width = std::clamp(extent.width, caps.minImageExtent.width, caps.maxImageExtent.width);
        size.height = std::clamp(extent.height, caps.minImageExtent.height, caps.maxImageExtent.height);
    }
    // Vulkan allows no swapchain with a zero side. The zero kept in extent_ differs from any
    // extent that passes the first check in frame(), so the next drawable frame tries again.
    if (size.width == 0 || size.height == 0) {
        extent_ = size; // minimised: nothing to draw until it has a size again
        return Ok{};
    }
    // A minimum of 2 gives 3 images and a minimum of 3 gives 4. A reported maximum of 0 means no
    // limit; a maximum of 2 brings the first case back to 2.
    uint32_t image_count = std::max(caps.minImageCount + 1, 3u);
    if (caps.maxImageCount > 0)
        image_count = std::min(image_count, caps.maxImageCount);

    auto info = vk_info<VkSwapchainCreateInfoKHR>(VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR);
    info.surface = ctx_.surface();
    info.minImageCount = image_count;
    info.imageFormat = chosen.format;
    info.imageColorSpace = chosen.colorSpace;
    info.imageExtent = size;
    info.imageArrayLayers = 1;
    info.imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT |
                      (caps.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_SRC_BIT); // for screenshots
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = caps.currentTransform;
    // The field takes a single bit, and x & -x keeps the lowest one set: support for 0b1010
    // selects 0b0010.
    info.compositeAlpha = (caps.supportedCompositeAlpha & VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR)
                              ? VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR
                              : static_cast<VkCompositeAlphaFlagBitsKHR>(caps.supportedCompositeAlpha &
                                                                         -caps.supportedCompositeAlpha);
    info.presentMode = pick_mode(mode);
    info.clipped = VK_TRUE;
    // Null on the first build. Passing the old swapchain retires it but does not destroy it; the
    // assignment to swapchain_ below takes care of that.
    info.oldSwapchain = swapchain_.get();
    VkSwapchainKHR sc = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateSwapchainKHR(ctx_.device(), &info, nullptr, &sc), "vkCreateSwapchainKHR");
        !s)
        return s;
    // Views must go before the swapchain that owns their images.
    views_.clear();
    render_done_.clear();
    swapchain_ = UniqueSwapchain(ctx_.device(), sc);
    format_ = chosen.format;
    extent_ = size;
    active_mode_ = info.presentMode;
    requested_mode_ = mode;

    // minImageCount is only a lower bound, so the per-image arrays are sized by the count the
    // driver reports.
    vkGetSwapchainImagesKHR(ctx_.device(), sc, &count, nullptr);
    images_.resize(count);
    vkGetSwapchainImagesKHR(ctx_.device(), sc, &count, images_.data());
    layouts_.assign(count, VK_IMAGE_LAYOUT_UNDEFINED);
    for (VkImage img : images_) {
        auto view = create_image_view(ctx_, img, format_, kColorLevel0);
        if (!view)
            return Error{view.error()};
        views_.push_back(std::move(view.value()));
        // One semaphore per image, not per slot: a slot's fence says nothing about whether
        // presentation has finished waiting, whereas acquiring the same image again does.
        auto sinfo = vk_info<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO);
        VkSemaphore sem = VK_NULL_HANDLE;
        if (auto s = vk_check(vkCreateSemaphore(ctx_.device(), &sinfo, nullptr, &sem), "vkCreateSemaphore");
            !s)
            return s;
        render_done_.emplace_back(ctx_.device(), sem);
    }
    stale_ = false;
    return Ok{};
}

// Ok can also mean that nothing was drawn, because a side is zero or the swapchain went out of
// date.
Status Presenter::frame(VkExtent2D extent, PresentMode mode, const Record& record, Pixels* capture) {
    if (extent.width == 0 || extent.height == 0)
        return Ok{}; // minimised
    // The mode is compared with the requested one, not the active one: a wish for Mailbox answered
    // with FIFO would otherwise cause a rebuild on every frame.
    if (stale_ || !swapchain_ || mode != requested_mode_ || extent.width != extent_.width ||
        extent.height != extent_.height) {
        if (auto s = rebuild(extent, mode); !s)
            return s;
        if (extent_.width == 0 || extent_.height == 0)
            return Ok{};
    }
    FrameSync& f = frames_[frame_index_];
    VkFence fence = f.in_flight.get();
    // The slot's command buffer and semaphore may be reused only after the GPU has finished the
    // slot's previous submit.
    vkWaitForFences(ctx_.device(), 1, &fence, VK_TRUE, UINT64_MAX);

    uint32_t image = 0;
    VkResult acquired = vkAcquireNextImageKHR(ctx_.device(), swapchain_.get(), UINT64_MAX,
                                              f.image_ready.get(), VK_NULL_HANDLE, &image);
    // No image was acquired and image_ready stays unsignaled, so the slot can be used again as it
    // is. The fence is reset only after this return; reset earlier, the next wait on it would
    // hang.
    if (acquired == VK_ERROR_OUT_OF_DATE_KHR) {
        stale_ = true;
        return Ok{}; // rebuilt next frame
    }
    // A suboptimal acquire still delivers an image and signals the semaphore, so the frame goes on
    // and the swapchain is marked stale after presenting.
    if (acquired != VK_SUCCESS && acquired != VK_SUBOPTIMAL_KHR)
        return vk_check(acquired, "vkAcquireNextImageKHR");
    vkResetFences(ctx_.device(), 1, &fence);

    vkResetCommandBuffer(f.cmd, 0);
    auto begin = vk_info<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(f.cmd, &begin);
    // UNDEFINED as the old layout lets the driver drop the previous content, so the recorder
    // cannot build on an earlier frame.
    record_layout_change(f.cmd, images_[image], VK_IMAGE_LAYOUT_UNDEFINED,
                         VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    // A failure here does not end the frame: the acquired image and the pending semaphore still
    // have to be consumed by a submit and a present. The error is returned at the end.
    Status recorded = record(f.cmd, ColorTarget{views_[image].get(), format_, extent_}, frame_index_);

    GpuBuffer readback;
    const bool capturing = capture != nullptr && recorded.ok();
    if (capturing) {
        auto b = create_buffer(ctx_, VkDeviceSize(extent_.width) * extent_.height * 4,
                               VK_BUFFER_USAGE_TRANSFER_DST_BIT, MemoryUse::HostVisible);
        if (!b) {
            recorded = Error{b.error()};
        } else {
            readback = std::move(b.value());
            record_layout_change(f.cmd, images_[image], VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                                 VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
            record_copy_to_buffer(f.cmd, images_[image], extent_, readback.buffer.get());
            record_layout_change(f.cmd, images_[image], VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                 VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
        }
    }
    // The buffer is also empty when its creation failed, so the image reaches the present layout
    // by exactly one of the two paths.
    if (!capturing || !readback.buffer)
        record_layout_change(f.cmd, images_[image], VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
                             VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
    vkEndCommandBuffer(f.cmd);

    // Only color output waits for the image to become free; earlier stages such as vertex work may
    // start before that.
    const VkPipelineStageFlags wait_stage = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    VkSemaphore wait = f.image_ready.get();
    VkSemaphore signal = render_done_[image].get();
    auto submit = vk_info<VkSubmitInfo>(VK_STRUCTURE_TYPE_SUBMIT_INFO);
    submit.waitSemaphoreCount = 1;
    submit.pWaitSemaphores = &wait;
    submit.pWaitDstStageMask = &wait_stage;
    submit.commandBufferCount = 1;
    submit.pCommandBuffers = &f.cmd;
    submit.signalSemaphoreCount = 1;
    submit.pSignalSemaphores = &signal;
    if (auto s = vk_check(vkQueueSubmit(ctx_.queue(), 1, &submit, fence), "vkQueueSubmit"); !s)
        return s;

    VkSwapchainKHR sc = swapchain_.get();
    auto present = vk_info<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR);
    present.waitSemaphoreCount = 1;
    present.pWaitSemaphores = &signal;
    present.swapchainCount = 1;
    present.pSwapchains = &sc;
    present.pImageIndices = &image;
    const VkResult presented = vkQueuePresentKHR(ctx_.queue(), &present);
    if (presented == VK_ERROR_OUT_OF_DATE_KHR || presented == VK_SUBOPTIMAL_KHR ||
        acquired == VK_SUBOPTIMAL_KHR)
        stale_ = true;
    else if (presented != VK_SUCCESS)
        return vk_check(presented, "vkQueuePresentKHR");
    // Reached only after a submit and a present, so the early returns above keep the same slot.
    frame_index_ = (frame_index_ + 1) % kFramesInFlight;

    if (capturing && readback.buffer) {
        // This is still the fence of the submit made above, although frame_index_ has moved on.
        // The mapped copy is complete only once it signals, so a capture stalls the caller.
        vkWaitForFences(ctx_.device(), 1, &fence, VK_TRUE, UINT64_MAX);
        *capture = pixels_from(readback.memory.mapped(), extent_, format_);
        for (size_t i = 3; i < capture->rgba.size(); i += 4)
            capture->rgba[i] = 255; // the window is opaque whatever alpha the UI left
    }
    return recorded;
}

} // namespace velmora::render
