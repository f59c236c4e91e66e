#pragma once

#include <velmora/platform/window.hpp>

#include <vulkan/vulkan.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

struct SDL_Window;

namespace velmora {

// A value or a text error.
template <class T>
class PlatformResult {
  public:
    PlatformResult(T value) : v_(std::move(value)) {}
    static PlatformResult failure(std::string error) { return PlatformResult(Error{std::move(error)}); }
    [[nodiscard]] bool ok() const { return v_.index() == 0; }
    [[nodiscard]] explicit operator bool() const { return ok(); }
    [[nodiscard]] T& value() { return std::get<0>(v_); }
    [[nodiscard]] const T& value() const { return std::get<0>(v_); }
    [[nodiscard]] const std::string& error() const { return std::get<1>(v_).text; }

  private:
    struct Error {
        std::string text;
    };
    explicit PlatformResult(Error e) : v_(std::move(e)) {}
    std::variant<T, Error> v_;
};

// The SDL video subsystem, initialised for as long as this object lives.
class SdlVideo {
  public:
    [[nodiscard]] static PlatformResult<std::unique_ptr<SdlVideo>> init();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    ~SdlVideo();

  private:
    SdlVideo() = default;
};

// The native window (created for Vulkan), destroyed with this object.
class NativeWindow {
  public:
    [[nodiscard]] static PlatformResult<std::unique_ptr<NativeWindow>> open(const Window& settings);
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;
    ~NativeWindow();

    // The instance extensions Vulkan needs to present to this window.
    [[nodiscard]] PlatformResult<std::vector<std::string>> vulkan_instance_extensions() const;
    // A surface for this window; the caller owns it (vkDestroySurfaceKHR before the instance).
    [[nodiscard]] PlatformResult<VkSurfaceKHR> create_vulkan_surface(VkInstance instance) const;
    // Size of the drawable area in physical pixels.
    [[nodiscard]] std::pair<std::uint32_t, std::uint32_t> drawable_size() const;
    [[nodiscard]] std::pair<std::uint32_t, std::uint32_t> logical_size() const;
    [[nodiscard]] double scale_factor() const;
    [[nodiscard]] std::uint32_t id() const;
    // The X11 window id, or 0 on other systems.
    [[nodiscard]] std::uint64_t x11_window() const;

    void set_title(const std::string& title);
    // False when the system refused the mode.
    [[nodiscard]] bool set_mode(WindowMode mode);
    [[nodiscard]] SDL_Window* sdl() const { return window_; }

  private:
    explicit NativeWindow(SDL_Window* w) : window_(w) {}
    SDL_Window* window_;
};

// Resource: the primary window, present only when the app runs with a window. The renderer
// takes its surface and extensions from here.
class PrimaryWindow {
  public:
    PrimaryWindow(std::unique_ptr<SdlVideo> video, std::unique_ptr<NativeWindow> window,
                  const Window& applied)
        : video_(std::move(video)), window_(std::move(window)), applied_title_(applied.title),
          applied_mode_(applied.mode) {}
    PrimaryWindow(PrimaryWindow&&) noexcept = default;
    PrimaryWindow& operator=(PrimaryWindow&&) noexcept = default;
    ~PrimaryWindow() {
        window_.reset(); // the window goes before the video subsystem
        video_.reset();
    }

    [[nodiscard]] NativeWindow& native() const { return *window_; }
    // Brings the native window in line with the settings; returns what failed, if anything.
    [[nodiscard]] std::optional<std::string> apply(const Window& wanted);

  private:
    std::unique_ptr<SdlVideo> video_;
    std::unique_ptr<NativeWindow> window_;
    std::string applied_title_;
    WindowMode applied_mode_;
};

} // namespace velmora
