// The Models page in a real window on the X display, with a model from the build's models folder
// on the stage: the window's screenshot shows the model in the view, not the clear colour alone.
#include "options/options.hpp"
#include "startup/app_setup.hpp"
#include "startup/startup.hpp"
#include "support/held_display.hpp"
#include "ui/screens/info/model_systems.hpp"
#include "ui/screens/info/model_view.hpp"
#include "ui/widgets/kit.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/asset_server.hpp>
#include <velmora/asset/loaders.hpp>
#include <velmora/render/render_plugin.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/material.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace velmora::client {
namespace {

constexpr std::uint32_t kStageSide = 300;
constexpr float kClear[3] = {0.15f, 0.15f, 0.18f}; // sRGB

// What the info screen provides around the Models page: the stage (light, camera rendering into
// an image, the chosen model) and a screen root holding the filter row and the page.
void stage_models_page(Commands commands, ResMut<Renderer> renderer, ResMut<AssetServer> assets,
                       ResMut<InfoState> info, ResMut<InfoStage> stage, ResMut<ModelBrowser> browser) {
    scan_model_dir(*browser);
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < browser->files.size(); ++i) {
        if (browser->files[i].path == "body_warrior.glb") {
            chosen = i;
        }
    }
    info->tab = InfoTab::Models;
    info->entry = browser->files.empty() ? InfoEntry{} : InfoEntry::model(chosen);
    browser->spin = false;
    browser->yaw = 0.6f;

    auto image = renderer->create_render_target(kStageSide, kStageSide);
    ASSERT_TRUE(image.ok()) << image.error();
    stage->image = image.value();
    commands.spawn(PointLight{glm::vec3{1.0f}, 400'000.0f, 80.0f}, Transform::from_xyz(604, 8, 606),
                   InfoStageEntity{});
    Camera3d camera;
    camera.order = -1;
    camera.target = image.value();
    camera.clear_color = srgb_color(kClear[0], kClear[1], kClear[2]);
    stage->camera = commands.spawn(camera, orbit_camera_transform(*browser), InfoStageEntity{}).id();
    if (!browser->files.empty()) {
        stage->model = commands
                           .spawn(SceneRoot{assets->load_scene(model_scene_path(browser->files[chosen]))},
                                  model_display_transform(*browser), InfoStageEntity{})
                           .id();
    }

    const Entity root = spawn_menu_root(commands);
    spawn_model_filter_row(commands, root);
    const Entity content = commands.entity(root).spawn_child(Node{}, InfoContent{}).id();
    build_models_page(commands, content, *info, *stage, *browser, "");
}

// Drives the run: into the info screen, a few frames once the model's scene is in the world, then
// one screenshot, then out. Gives up after a while so that a broken stage cannot hang the test.
struct ShotRun {
    std::filesystem::path path;
    int frames = 0;
    int spawned_frames = 0;
    bool requested = false;
    std::optional<ScreenshotSaved> saved;
};

void drive_model_shot(World& world) {
    ShotRun& run = *world.resource_mut<ShotRun>();
    if (++run.frames == 1) {
        world.resource_mut<NextState<AppState>>()->set(AppState::Info);
    }
    const InfoStage& stage = *world.resource<InfoStage>();
    if (stage.model && world.get<SceneInstance>(*stage.model) != nullptr) {
        ++run.spawned_frames;
    }
    if (run.spawned_frames == 5 && !run.requested) {
        world.resource_mut<Messages<Screenshot>>()->write(Screenshot{run.path});
        run.requested = true;
    }
    const Messages<ScreenshotSaved>& saved = *world.resource<Messages<ScreenshotSaved>>();
    for (std::uint64_t seq = saved.oldest(); seq < saved.next(); ++seq) {
        run.saved = saved.at(seq);
    }
    if (run.saved || run.frames > 1200) {
        world.resource_mut<Messages<AppExit>>()->write(AppExit::success());
    }
}

TEST(ModelBrowserWindow, TheViewShowsTheChosenModelOverTheClearColour) {
    const auto display = testing::HeldDisplay::connect();
    if (!display.held()) {
        GTEST_SKIP() << display.why_not();
    }
    App app;
    app.set_strict(true);
    ClientSetup setup;
    setup.window = window_settings(build_id(), Options{});
    setup.asset_dir = VELMORA_TEST_ASSET_DIR;
    assemble_client(app, std::move(setup));
    const std::filesystem::path shot = std::filesystem::absolute("model_browser.png");
    ShotRun run_plan;
    run_plan.path = shot;
    app.insert_resource(std::move(run_plan));
    app.add_systems(OnEnter(AppState::Info), system("stage_models_page", stage_models_page));
    app.add_systems(Last, system("drive_model_shot", drive_model_shot), after("render_frame"));
    (void)app.run(); // in the window, on the display

    World& world = app.world();
    const ShotRun& run = *world.resource<ShotRun>();
    ASSERT_GE(run.spawned_frames, 5) << "the model's scene never spawned";
    ASSERT_TRUE(run.saved.has_value()) << "no screenshot";
    ASSERT_TRUE(run.saved->ok) << run.saved->error;
    EXPECT_TRUE(world.resource<Renderer>() == nullptr || !world.resource<Renderer>()->headless())
        << "drawn in a window";
    std::ifstream file(shot, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    auto png = asset::decode_png(bytes, ImageSettings{});
    ASSERT_TRUE(png.ok()) << png.error();

    // The view's place in the window, in the screenshot's pixels.
    const ui::ComputedNode* view = nullptr;
    query<const ui::ComputedNode&, With<ModelViewImage>>(world).each(
        [&](const ui::ComputedNode& node) { view = &node; });
    ASSERT_NE(view, nullptr);
    const double scale = world.resource<Window>()->scale_factor;
    const auto x0 = static_cast<std::uint32_t>(view->rect.x * scale) + 2;
    const auto y0 = static_cast<std::uint32_t>(view->rect.y * scale) + 2;
    const auto side = static_cast<std::uint32_t>(view->rect.width * scale) - 4;
    ASSERT_LE(x0 + side, png->width);
    ASSERT_LE(y0 + side, png->height);

    const auto pixel = [&](std::uint32_t x, std::uint32_t y) {
        return &png->rgba8[(y * png->width + x) * 4];
    };
    // The corner shows the clear colour; many pixels inside differ from it.
    const std::uint8_t* corner = pixel(x0, y0);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(corner[c], kClear[c] * 255.0f, 3.0f) << "channel " << c;
    }
    std::size_t differing = 0;
    for (std::uint32_t y = y0; y < y0 + side; ++y) {
        for (std::uint32_t x = x0; x < x0 + side; ++x) {
            const std::uint8_t* p = pixel(x, y);
            const int d =
                std::abs(p[0] - corner[0]) + std::abs(p[1] - corner[1]) + std::abs(p[2] - corner[2]);
            differing += d > 30 ? 1 : 0;
        }
    }
    const double share = static_cast<double>(differing) / (static_cast<double>(side) * side);
    RecordProperty("model_pixel_share", std::to_string(share));
    EXPECT_GT(share, 0.03) << "the view shows little but the clear colour (" << differing << " pixels)";
    EXPECT_LT(share, 0.9) << "the clear colour should frame the model";
}

} // namespace
} // namespace velmora::client
