/*
 * Connects the 3D scene renderer to the app and its window renderer. The plugin registers the
 * resources the passes read and a startup system that builds the scene renderer and hands over
 * three callbacks: one tells whether a new frame is needed, one redraws render-target cameras
 * before the frame, and one records the window's view. The callbacks share the scene renderer
 * through a raw pointer, which the pass set's owner keeps alive.
 */
#include <velmora/app/diagnostics.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/render/render_plugin.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/render/scene3d/render3d_plugin.hpp>
#include <velmora/render/scene3d/scene_renderer.hpp>

#include "view_motion.hpp"

#include <memory>

namespace velmora {
namespace {

// Views of one frame slot: render-target cameras use 0, 1, ...; the window camera this one.
constexpr std::uint32_t kWindowView = 1000;

// Picks the active camera without a target that has the highest order; null when there is none.
// The null test lets a negative order win, and the strict comparison keeps the first found on a
// tie: orders -1, 3, 3 give the first 3.
Entity window_camera(World& world) {
    Entity best = Entity::null();
    int best_order = 0;
    if (auto* cameras = world.find_storage<Camera3d>()) {
        for (const Entity e : cameras->entities()) {
            const Camera3d& c = *cameras->get(e);
            if (c.active && !c.target && (best.is_null() || c.order > best_order)) {
                best = e;
                best_order = c.order;
            }
        }
    }
    return best;
}

// What the window's view submitted, for the profiler and the frame-rate benchmarks.
void record_view_counts(World& world, const render::SceneStats& stats) {
    auto* store = world.resource_mut<DiagnosticsStore>();
    if (store == nullptr) {
        return;
    }
    store->add_sample("render3d/triangles", static_cast<double>(stats.triangles));
    store->add_sample("render3d/draw_calls", stats.draw_calls);
    store->add_sample("render3d/shadow_triangles", static_cast<double>(stats.shadow_triangles));
    store->add_sample("render3d/shadow_draw_calls", stats.shadow_draw_calls);
}

void init_scene_renderer(World& world) {
    Renderer* renderer = world.resource_mut<Renderer>();
    if (renderer == nullptr) {
        return; // the renderer did not start; it logged why
    }
    auto created = render::SceneRenderer::create(renderer->gpu(), renderer->textures());
    // On failure the app goes on, and the frame passes are simply not set.
    if (!created) {
        log::logger("engine::render")->error("3D passes unavailable: {}", created.error());
        return;
    }
    std::shared_ptr<render::SceneRenderer> scene(std::move(created.value()));
    render::SceneRenderer* raw = scene.get();
    FramePasses passes;
    // A frame is drawn again only when a camera changed or a view's picture would change (a
    // render-target stage that turns its model redraws its image, and the window shows it).
    passes.animating = [motion = std::make_shared<render::scene3d::ViewMotion>(), raw](World& w,
                                                                                       VkExtent2D extent) {
        // Both are asked before the results are joined: views_changed also stores the window's new
        // signature, and a short circuit would leave an old one behind.
        const bool cameras_changed = motion->animating(w);
        const bool pictures_changed = raw->views_changed(w, window_camera(w), extent);
        return cameras_changed || pictures_changed;
    };
    passes.before_frame = [raw](World& w) {
        if (auto s = raw->render_target_cameras(w, render::SceneRenderer::Redraw::WhenChanged); !s) {
            log::logger("engine::render")->error("render-target cameras failed: {}", s.error());
        }
    };
    passes.main = [raw](World& w, VkCommandBuffer cmd, const render::ColorTarget& target,
                        std::uint32_t slot) {
        const Entity camera = window_camera(w);
        // A camera without a global transform yet counts as no camera.
        if (camera.is_null() || !w.has<GlobalTransform>(camera)) {
            return false;
        }
        auto stats = raw->record(cmd, slot, kWindowView, w, camera, target);
        if (!stats) {
            log::logger("engine::render")->error("3D view failed: {}", stats.error());
            return false;
        }
        record_view_counts(w, *stats);
        return true;
    };
    // The callbacks hold just `raw`, so ownership has to travel with them.
    passes.owner = std::move(scene);
    renderer->set_frame_passes(std::move(passes));
}

} // namespace

void Render3dPlugin::build(App& app) const {
    // The startup system looks up the Renderer resource, hence its order after init_renderer.
    app.init_resource<Assets<Mesh>>()
        .init_resource<Assets<StandardMaterial>>()
        .init_resource<Assets<CustomMaterial>>()
        .init_resource<AmbientLight>()
        .add_systems(Startup, system("init_scene_renderer", init_scene_renderer).after("init_renderer"));
}

} // namespace velmora
