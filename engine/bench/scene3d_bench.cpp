// The 3D frame's CPU cost and the software driver's frame rate for a scene of 2,000 meshes and
// 200 animated node trees:
//   BM_ExtractAndRecord: animation, transform and visibility propagation, extraction and command
//                        recording (no submission) into a 1920x1080 target;
//   BM_FrameAt1080p:     the same plus submitting and waiting for the GPU (frames per second).

#include "temp_dir.hpp"
#include "test_gltf.hpp"

#include <velmora/asset/asset_server.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/render/gpu_resources.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/render/scene3d/scene_renderer.hpp>
#include <velmora/scene/animation.hpp>
#include <velmora/scene/gltf_scene.hpp>
#include <velmora/scene/propagate.hpp>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace velmora {
namespace {

using namespace std::chrono_literals;

// A small animated figure: body > arm > hand, each with a box mesh, and a looping swing clip.
void write_figure(const std::filesystem::path& file) {
    // One quad mesh is shared by all three nodes, and body is the only scene root; arm and hand
    // are reached through their parents.
    test::GltfBuilder b;
    const int mat = b.material("skin", {0.8, 0.6, 0.5, 1});
    const int body = b.node("body");
    const int arm = b.node("arm", {0.5, 1, 0});
    const int hand = b.node("hand", {0, -0.5, 0});
    b.child(body, arm);
    b.child(arm, hand);
    const int mesh = b.quad_mesh(mat);
    for (const int n : {body, arm, hand}) {
        b.attach_mesh(n, mesh);
    }
    b.scene("figure", {body});
    // Each track lists key times, then values: four floats (x, y, z, w) per rotation key, three
    // per translation key. The arm goes from identity to about 45 degrees around x (2 * atan(0.38
    // / 0.92)) at 0.5 s and back, while the hand slides from y -0.5 to -0.7.
    b.animation("swing", {{arm, "rotation", {0, 0.5f, 1}, {0, 0, 0, 1, 0.38f, 0, 0, 0.92f, 0, 0, 0, 1}},
                          {hand, "translation", {0, 1}, {0, -0.5f, 0, 0, -0.7f, 0}}});
    b.write(file);
}

// Everything both benchmarks need, built once by the constructor. Members are destroyed in reverse
// order, so the context must stay declared first: the command pool, renderer and textures all go
// before it.
struct Scene {
    std::unique_ptr<render::GpuContext> ctx;
    std::unique_ptr<render::TextureStore> textures;
    std::unique_ptr<render::SceneRenderer> renderer;
    World world;
    Assets<Mesh> meshes;
    Assets<StandardMaterial> materials;
    Assets<AnimationGraph> graphs;
    Entity camera;
    // Not owned: points into `textures`, so it is valid only while that store keeps the image.
    render::GpuImage* target = nullptr;
    render::UniqueCommandPool pool;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
    // Set as the constructor's last step; after an early return it stays false and the other
    // members may be empty, so callers check it before use.
    bool ok = false;

    Scene() {
        auto c = render::GpuContext::create({});
        if (!c) {
            return;
        }
        ctx = std::move(c.value());
        textures = std::move(render::TextureStore::create(*ctx).value());
        renderer = std::move(render::SceneRenderer::create(*ctx, *textures).value());
        const auto image = textures->create_render_target(1920, 1080).value();
        target = textures->get(image);

        // Declared before the server, so the directory outlives it: locals are destroyed in
        // reverse order.
        test::TempDir dir;
        write_figure(dir.path() / "figure.glb");
        AssetServer server(dir.path());
        const Handle<GltfScene> figure = server.load_scene("figure.glb#Scene0");
        const Handle<AnimationClip> swing = server.load_clip("figure.glb#Animation0");
        // Loading must finish before the scene data is read below. The handles are checked as well
        // as the wait, so a figure or clip that did not load ends setup here.
        if (!server.wait_all(10s) || !figure.is_loaded() || !swing.is_loaded()) {
            return;
        }
        const Handle<AnimationGraph> graph = graphs.add(AnimationGraph::from_clips({swing}).first);

        const Handle<Mesh> box = meshes.add(Mesh::cuboid({0.8f, 0.8f, 0.8f}));
        std::vector<Handle<StandardMaterial>> palette;
        // Sixteen colours from red 0.2, blue 0.8 at i = 0 to red 0.95, blue 0.2 at i = 15. The
        // last one is half transparent, so with the modulo below 2000 / 16 = 125 boxes take the
        // blend path and 1875 the opaque one.
        for (int i = 0; i < 16; ++i) {
            StandardMaterial m;
            m.base_color = glm::vec4(0.2f + 0.05f * i, 0.5f, 0.8f - 0.04f * i, 1.0f);
            m.alpha_mode = i == 15 ? AlphaMode::Blend : AlphaMode::Opaque;
            m.base_color.a = i == 15 ? 0.5f : 1.0f;
            palette.push_back(materials.add(m));
        }
        // A grid of 50 columns by 40 rows: x runs from -25 to 24 and z from -20 to 19, so box 1999
        // sits at (24, 0.4, 19).
        for (int i = 0; i < 2000; ++i) {
            world.spawn(
                Mesh3d{box}, MeshMaterial3d{palette[static_cast<std::size_t>(i) % palette.size()]},
                Transform{{static_cast<float>(i % 50) - 25.0f, 0.4f, static_cast<float>(i / 50) - 20.0f}});
        }
        // Figures stand in 20 columns by 10 rows in the middle of the boxes, each under its own
        // holder entity that carries the position, leaving the spawned root's transform alone.
        for (int i = 0; i < 200; ++i) {
            const Entity holder = world.spawn(
                Transform{{static_cast<float>(i % 20) - 10.0f, 1.0f, static_cast<float>(i / 20) - 5.0f}});
            const Entity root = spawn_gltf_scene(world, holder, *figure.get()).at(0);
            world.insert(root, AnimationGraphHandle{graph});
            // Relies on the spawned root already having an AnimationPlayer, since the pointer is
            // not checked. Repeating matters: the keys end at 1 s, which is 60 updates of 1/60 s,
            // and a long run would otherwise measure figures at rest.
            world.get_mut<AnimationPlayer>(root)->play(0).repeat();
        }
        DirectionalLight sun;
        sun.illuminance = 12000.0f;
        // Shadows add a second set of draws, reported apart as shadow_draws.
        sun.shadows = true;
        world.spawn(sun, Transform{}.looking_at({0.35f, -0.78f, -0.51f}, {0, 1, 0}));
        // Lights at x = -15, -5, 5 and 15.
        for (int i = 0; i < 4; ++i) {
            world.spawn(PointLight{glm::vec3(1.0f, 0.7f, 0.4f), 80000.0f, 12.0f},
                        Transform{{static_cast<float>(i * 10 - 15), 2.0f, 0.0f}});
        }
        world.insert_resource(AmbientLight{glm::vec3(0.85f, 0.85f, 0.9f), 320.0f});
        camera = world.spawn(Camera3d{}, Transform{{0, 18, 28}}.looking_at({0, 0, 0}, {0, 1, 0}));

        // This pool serves BM_ExtractAndRecord alone; BM_FrameAt1080p records into the buffer that
        // submit_and_wait passes in. No per-buffer reset flag is set, so the buffer is reset
        // through its whole pool.
        auto info = render::vk_info<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
        info.queueFamilyIndex = ctx->queue_family();
        VkCommandPool p = VK_NULL_HANDLE;
        vkCreateCommandPool(ctx->device(), &info, nullptr, &p);
        pool = render::UniqueCommandPool(ctx->device(), p);
        auto alloc =
            render::vk_info<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
        alloc.commandPool = p;
        alloc.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        alloc.commandBufferCount = 1;
        vkAllocateCommandBuffers(ctx->device(), &alloc, &cmd);
        ok = true;
    }
    ~Scene() {
        // The context is null when its creation failed. Otherwise the GPU must be idle before the
        // members are destroyed, which happens right after this body.
        if (ctx) {
            ctx->wait_idle();
        }
    }

    // Order matters: animation changes the local transforms that propagation then carries down the
    // trees. The fixed step gives the same motion per iteration on any machine.
    void update_world() {
        advance_animations(world, 1.0f / 60.0f);
        propagate_transforms(world);
        propagate_visibility(world);
    }
};

void BM_ExtractAndRecord(benchmark::State& state) {
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no Vulkan device or scene");
        return;
    }
    scene.update_world();
    const render::ColorTarget target{scene.target->view(), scene.target->format(), scene.target->extent()};
    render::SceneStats stats;
    for (auto _ : state) {
        scene.update_world();
        // The buffer is never submitted, so it can be reset without waiting for the GPU.
        vkResetCommandPool(scene.ctx->device(), scene.pool.get(), 0);
        auto begin = render::vk_info<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(scene.cmd, &begin);
        auto r = scene.renderer->record(scene.cmd, 0, 0, scene.world, scene.camera, target);
        vkEndCommandBuffer(scene.cmd);
        if (!r) {
            state.SkipWithError(r.error().c_str());
            return;
        }
        stats = r.value();
    }
    // The counters describe the last recorded frame, not a sum over iterations.
    state.counters["draws"] = stats.opaque_draws + stats.blend_draws;
    state.counters["shadow_draws"] = stats.shadow_draws;
    state.counters["draw_calls"] = stats.draw_calls;
}
BENCHMARK(BM_ExtractAndRecord)->Unit(benchmark::kMillisecond);

void BM_FrameAt1080p(benchmark::State& state) {
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no Vulkan device or scene");
        return;
    }
    const render::ColorTarget target{scene.target->view(), scene.target->format(), scene.target->extent()};
    for (auto _ : state) {
        scene.update_world();
        // Carries a recording failure out of the callback, because the result of submit_and_wait
        // is kept separately; both are checked below.
        render::Status recorded = render::Ok{};
        auto s = scene.ctx->submit_and_wait([&](VkCommandBuffer cmd) {
            scene.target->transition(cmd, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
            auto r = scene.renderer->record(cmd, 0, 0, scene.world, scene.camera, target);
            if (!r) {
                recorded = render::Error{r.error()};
            }
            // Runs even when recording failed, so the image always leaves the callback in the same
            // layout.
            scene.target->transition(cmd, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        });
        if (!s || !recorded) {
            state.SkipWithError("frame failed");
            return;
        }
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall time is needed because the thread spends part of each frame waiting for the GPU; CPU time
// would leave that out and overstate the frame rate.
BENCHMARK(BM_FrameAt1080p)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

} // namespace
} // namespace velmora
