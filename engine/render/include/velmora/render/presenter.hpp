#pragma once
// Frames on a window: the swapchain, frames in flight, resize and present-mode changes while
// running, and capture of a presented frame for screenshots.
#include "velmora/render/gpu_context.hpp"
#include "velmora/render/readback.hpp"
#include "velmora/render/ui_renderer.hpp"

#include <functional>
#include <vector>

namespace velmora::render {

enum class PresentMode { Fifo, Immediate, Mailbox };

class Presenter {
  public:
    static constexpr uint32_t kFramesInFlight = 2;

    // The context must have been created with the window's surface.
    [[nodiscard]] static Result<std::unique_ptr<Presenter>> create(GpuContext& ctx);
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;
    ~Presenter();

    using Record = std::function<Status(VkCommandBuffer, const ColorTarget&, uint32_t slot)>;

    // Renders and presents one frame at `extent` (the window's drawable size) with `mode` (falls back
    // to FIFO when the surface lacks it). The swapchain is rebuilt when either changed or the surface
    // reports it out of date. With `capture`, the frame's pixels are copied out as well.
    [[nodiscard]] Status frame(VkExtent2D extent, PresentMode mode, const Record& record,
                               Pixels* capture = nullptr);

    [[nodiscard]] VkFormat format() const { return format_; }
    [[nodiscard]] VkExtent2D extent() const { return extent_; }
    [[nodiscard]] VkPresentModeKHR present_mode() const { return active_mode_; }
    [[nodiscard]] uint32_t image_count() const { return static_cast<uint32_t>(images_.size()); }

  private:
    explicit Presenter(GpuContext& ctx) : ctx_(ctx) {}
    [[nodiscard]] Status rebuild(VkExtent2D extent, PresentMode mode);
    [[nodiscard]] VkPresentModeKHR pick_mode(PresentMode mode) const;

    struct FrameSync {
        VkCommandBuffer cmd = VK_NULL_HANDLE;
        UniqueFence in_flight;
        UniqueSemaphore image_ready;
    };

    GpuContext& ctx_;
    UniqueCommandPool pool_;
    std::array<FrameSync, kFramesInFlight> frames_{};
    uint32_t frame_index_ = 0;
    UniqueSwapchain swapchain_;
    std::vector<VkImage> images_;
    std::vector<UniqueImageView> views_;
    std::vector<UniqueSemaphore> render_done_; // one per swapchain image
    std::vector<VkImageLayout> layouts_;
    VkFormat format_ = VK_FORMAT_UNDEFINED;
    VkExtent2D extent_{};
    PresentMode requested_mode_ = PresentMode::Fifo;
    VkPresentModeKHR active_mode_ = VK_PRESENT_MODE_FIFO_KHR;
    bool stale_ = true;
};

} // namespace velmora::render
