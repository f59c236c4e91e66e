/*
 * Runs the plugins together in a headless app and looks at the pixels they produce. A small glTF
 * file is written to a temporary directory, loaded through the asset server and spawned under a
 * SceneRoot, while a window camera and a render-target camera look at it from the same place. The
 * first update has to come before the renderer is fetched, and further updates let the loading
 * finish before both images are read back.
 */
#include "temp_dir.hpp"
#include "test_gltf.hpp"

#include <velmora/asset/asset_plugin.hpp>
#include <velmora/platform/platform_plugin.hpp>
#include <velmora/render/render_plugin.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/render3d_plugin.hpp>
#include <velmora/scene/gltf_scene.hpp>
#include <velmora/scene/scene_plugin.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace velmora {
namespace {

// A headless app draws a glTF scene through the window camera and a render-target camera.
TEST(Render3dApp, GltfSceneShowsInTheFrameAndInARenderTarget) {
    test::TempDir dir;
    test::GltfBuilder b;
    const int quad = b.node("panel", {-0.5, -0.5, 0});
    b.attach_mesh(quad, b.quad_mesh(b.material("red", {1, 0, 0, 1})));
    b.scene("s", {quad});
    b.write(dir.path() / "models/panel.glb");

    App app;
    Window window;
    window.width = 160;
    window.height = 120;
    RenderSettings settings;
    // Validation has to be switched on before the renderer is created, since the report at the end
    // is built from what it collects.
    settings.validation = true;
    app.add_plugins(PlatformPlugin{window, true}, RenderPlugin{settings}, AssetPlugin{dir.path()},
                    ScenePlugin{}, Render3dPlugin{});
    app.update(); // start-up: the renderer exists from here on
    World& world = app.world();
    Renderer* renderer = world.resource_mut<Renderer>();
    ASSERT_NE(renderer, nullptr);
    auto preview = renderer->create_render_target(64, 64);
    ASSERT_TRUE(preview.ok());

    world.insert_resource(AmbientLight{glm::vec3(1.0f), 320.0f});
    DirectionalLight sun;
    sun.illuminance = 12000.0f;
    world.spawn(sun, Transform{}.looking_at({0, 0, -1}, {0, 1, 0})); // shining straight at the panel
    world.spawn(SceneRoot{world.resource_mut<AssetServer>()->load_scene("models/panel.glb#Scene0")},
                Transform{});
    world.spawn(Camera3d{}, Transform{{0, 0, 2}});
    Camera3d preview_camera;
    // A lower order than the window camera's default puts the preview ahead of it.
    preview_camera.order = -1;
    preview_camera.target = preview.value();
    preview_camera.clear_color = {0, 0, 1, 1};
    world.spawn(preview_camera, Transform{{0, 0, 2}});

    // Loading runs beside the app, so updates are repeated until nothing is pending. The limit of
    // 200 rounds keeps a stuck load from hanging the test; the pixel checks then fail instead.
    for (int i = 0; i < 200 && world.resource<AssetServer>()->pending() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        app.update();
    }
    // The loop can end right after the last asset arrived, so two more updates give the scene time
    // to be spawned and drawn.
    app.update();
    app.update();

    auto frame = renderer->read_frame();
    ASSERT_TRUE(frame.ok()) << frame.error();
    // The middle of the 160 x 120 window, where the panel is in front of the camera.
    const std::uint8_t* centre = frame.value().at(80, 60);
    EXPECT_GT(centre[0], 150); // the lit red panel
    EXPECT_LT(centre[1], 60);
    EXPECT_LT(frame.value().at(1, 1)[0], 5); // the clear colour around it
    auto target = renderer->read_image(preview.value());
    ASSERT_TRUE(target.ok()) << target.error();
    EXPECT_GT(target.value().at(32, 32)[0], 150);
    EXPECT_GT(target.value().at(1, 1)[2], 200); // the preview camera's own clear colour
    // Warnings count as failures too, and the messages are printed to show which call caused them.
    const auto report = renderer->validation_report();
    EXPECT_EQ(report.errors + report.warnings, 0) << ::testing::PrintToString(report.messages);
}

} // namespace
} // namespace velmora
