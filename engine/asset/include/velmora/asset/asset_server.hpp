#pragma once

#include <velmora/asset/animation_clip.hpp>
#include <velmora/asset/gltf.hpp>
#include <velmora/asset/handle.hpp>
#include <velmora/asset/image.hpp>
#include <velmora/asset/shader.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

namespace velmora {

// Loads files from one asset folder on background threads. A request returns a handle at once
// (state Loading); `update`, called once per frame on the main thread, hands finished results
// to their handles. A missing or broken file gives the state Failed and one log line naming the
// file and the reason. Requesting the same path (and settings) again yields the same asset
// while any handle to it is alive.
class AssetServer {
  public:
    explicit AssetServer(std::filesystem::path root, unsigned loader_threads = 2);
    ~AssetServer();
    AssetServer(AssetServer&&) noexcept;
    AssetServer& operator=(AssetServer&&) noexcept;

    [[nodiscard]] const std::filesystem::path& root() const;

    // A whole glTF binary file ("models/tree.glb").
    [[nodiscard]] Handle<GltfDocument> load_gltf(std::string_view path);
    // A scene of a glTF file ("models/x.glb#Scene0").
    [[nodiscard]] Handle<GltfScene> load_scene(std::string_view path);
    // An animation of a glTF file ("models/x.glb#Animation2").
    [[nodiscard]] Handle<AnimationClip> load_clip(std::string_view path);
    // A PNG texture.
    [[nodiscard]] Handle<Image> load_image(std::string_view path, const ImageSettings& settings = {});
    // A GLSL shader file as SPIR-V: read from "<path>.spv" when the build compiled it there,
    // else compiled from the GLSL file when loaded.
    [[nodiscard]] Handle<Shader> load_shader(std::string_view path);

    // Applies every finished load. Main thread only.
    void update();
    // Requests not yet applied by `update`.
    [[nodiscard]] std::size_t pending() const;
    // Calls `update` until nothing is pending or the time is up; true when nothing is pending.
    // For tools and tests that must have their assets before going on.
    bool wait_all(std::chrono::milliseconds limit);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace velmora
