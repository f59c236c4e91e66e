// The world camera lives on the menu screens too; a still menu must still not be drawn again and
// again (software rendering would spend whole cores on it). Needs a display.
#include "options/options.hpp"
#include "startup/app_setup.hpp"
#include "startup/startup.hpp"
#include "state/state.hpp"
#include "world/camera/game_camera.hpp"

#include <velmora/platform/platform_plugin.hpp>
#include <velmora/render/render_plugin.hpp>
#include <velmora/render/scene3d/camera.hpp>

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmora::client {
namespace {

TEST(StillMenu, TheIntroScreenIsNotDrawnAgainWhileTheWorldCameraWaits) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "needs a display";
    }
    App app;
    ClientSetup setup;
    setup.window = window_settings(build_id(), Options{});
    setup.window.width = 640;
    setup.window.height = 400;
    setup.window.min_width = 0;
    setup.window.min_height = 0;
    setup.asset_dir = VELMORA_TEST_ASSET_DIR;
    assemble_client(app, std::move(setup));
    if (const auto failure = open_primary_window(app)) {
        GTEST_SKIP() << *failure;
    }
    for (int i = 0; i < 20; ++i) {
        app.update();
    }
    ASSERT_EQ(app.world().resource<State<AppState>>()->get(), AppState::Intro);
    const auto* cameras = app.world().find_storage<GameCamera>();
    ASSERT_TRUE(cameras != nullptr && cameras->size() == 1) << "the world camera exists from the start";
    ASSERT_TRUE(app.world().get<Camera3d>(cameras->entities()[0])->active);

    const Renderer* renderer = app.world().resource<Renderer>();
    ASSERT_NE(renderer, nullptr);
    const std::uint64_t before = renderer->frames_drawn();
    for (int i = 0; i < 10; ++i) {
        app.update();
    }
    EXPECT_EQ(renderer->frames_drawn(), before);
}

} // namespace
} // namespace velmora::client
