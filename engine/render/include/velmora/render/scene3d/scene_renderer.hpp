#pragma once

#include <velmora/ecs/world.hpp>
#include <velmora/render/gpu_context.hpp>
#include <velmora/render/texture_store.hpp>
#include <velmora/render/ui_renderer.hpp>

#include <cstdint>
#include <memory>

namespace velmora::render {

// What one recorded view drew; for tests and the frame profiler.
struct SceneStats {
    std::uint32_t opaque_draws = 0;
    std::uint32_t blend_draws = 0;
    std::uint32_t shadow_draws = 0;
    std::uint32_t draw_calls = 0; // of the main pass, after merging equal draws into instanced ones
    std::uint32_t shadow_draw_calls = 0;
    std::uint64_t triangles = 0; // submitted by the main pass
    std::uint64_t shadow_triangles = 0;
    std::uint32_t culled = 0;      // draws outside both the camera's view and the sun's shadow volume
    std::uint32_t skipped = 0;     // meshes or materials not ready (still loading, failed, invalid)
    std::uint32_t views_drawn = 0; // render targets drawn again (the others kept their picture)

    SceneStats& operator+=(const SceneStats& o) {
        opaque_draws += o.opaque_draws;
        blend_draws += o.blend_draws;
        shadow_draws += o.shadow_draws;
        draw_calls += o.draw_calls;
        shadow_draw_calls += o.shadow_draw_calls;
        triangles += o.triangles;
        shadow_triangles += o.shadow_triangles;
        culled += o.culled;
        skipped += o.skipped;
        views_drawn += o.views_drawn;
        return *this;
    }
};

// The 3D passes: a shadow map for the directional light, an opaque pass, then a blend pass
// sorted back to front. It reads the ECS world (cameras, meshes, materials, lights) each time it
// records a view and keeps the GPU copies of meshes, textures and custom-material pipelines in
// caches keyed by the assets, dropping them when their assets are gone.
class SceneRenderer {
  public:
    static constexpr std::uint32_t kSlots = 3; // frames that may be in flight
    [[nodiscard]] static Result<std::unique_ptr<SceneRenderer>> create(GpuContext& ctx,
                                                                       TextureStore& textures);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Records the view of `camera` into `target` (already in COLOR_ATTACHMENT_OPTIMAL; left so).
    // `slot` picks the per-frame buffers, which must not be in use by the GPU; `view` numbers the
    // views recorded within one slot (0, 1, ...), each with its own buffers.
    [[nodiscard]] Result<SceneStats> record(VkCommandBuffer cmd, std::uint32_t slot, std::uint32_t view,
                                            World& world, Entity camera, const ColorTarget& target);

    // Which render-target cameras draw: all of them, or only those whose picture can have
    // changed since they last drew into their image (the others keep it).
    enum class Redraw { Always, WhenChanged };
    // Renders every active camera that has a render-target image, lowest order first, and
    // waits: the off-screen path (render-target previews, tests, headless runs).
    [[nodiscard]] Result<SceneStats> render_target_cameras(World& world, Redraw redraw = Redraw::Always);

    // Leaving out draws outside the view and the shadow volume is on unless turned off (to
    // compare pictures and costs with and without it).
    void set_culling(bool enabled);

    // Whether drawing now would change a picture: the view of `window_camera` (null for none) at
    // `window_extent` since the last call, or a render-target camera's since it last drew. Call
    // once per window frame.
    [[nodiscard]] bool views_changed(World& world, Entity window_camera, VkExtent2D window_extent);

  private:
    struct Impl;
    explicit SceneRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace velmora::render
