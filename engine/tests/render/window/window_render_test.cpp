// The renderer on a real window (needs a display, e.g. Xvfb): present-mode changes and resizes
// while running, a screenshot of the window, and which frames are drawn again, with and without
// the 3D passes, with the validation layers on.
#include <velmora/asset/assets.hpp>
#include <velmora/platform/platform_plugin.hpp>
#include <velmora/render/render_plugin.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/render/scene3d/render3d_plugin.hpp>
#include <velmora/scene/transform.hpp>
#include <velmora/ui/ui_plugin.hpp>

#include "temp_dir.hpp"
#include <SDL.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <vector>

using namespace velmora;

namespace {

// Runs a whole app with a 320 x 240 window and one red node that fills it. The tests change
// something in the world, run updates and compare the renderer's count of drawn frames. Without a
// display, or if the window cannot be opened, the test is skipped rather than failed.
class WindowRender : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            GTEST_SKIP() << "no display";
        PlatformPlugin platform;
        platform.window.width = 320;
        platform.window.height = 240;
        platform.exit_process_on_failure = false;
        RenderSettings rs;
        rs.validation = true;
        ui::UiSettings us;
        us.font_path = VELMORA_TEST_FONT;
        app.add_plugins(platform, RenderPlugin{rs}, ui::UiPlugin{us});
        // Called here and not in a constructor, so that the derived class's version runs; the
        // extra plugins have to be in place before the window opens and the first update.
        add_more_plugins();
        if (auto failure = open_primary_window(app))
            GTEST_SKIP() << *failure;
        ui::Node full;
        full.width = ui::Val::percent(100);
        full.height = ui::Val::percent(100);
        app.world().spawn(full, ui::BackgroundColor{ui::Color::rgba(1, 0, 0)});
        app.update();
        // Looked up only after the first update. The pointer belongs to the app's world and is not
        // owned here.
        renderer = app.world().resource<Renderer>();
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a skip, when there is no renderer to ask.
        if (!renderer)
            return;
        const auto report = renderer->validation_report();
        EXPECT_EQ(report.errors + report.warnings, 0);
        for (const auto& m : report.messages)
            ADD_FAILURE() << m;
    }
    virtual void add_more_plugins() {}
    // Frames drawn in the next `n` updates.
    uint64_t drawn_in(int n) {
        // The counter runs for the whole life of the renderer, so only the difference counts.
        const uint64_t before = renderer->frames_drawn();
        for (int i = 0; i < n; ++i)
            app.update();
        return renderer->frames_drawn() - before;
    }

    App app;
    const Renderer* renderer = nullptr;
    const velmora::test::TempDir dir;
};

// The same window with the 3D passes.
class WindowRender3d : public WindowRender {
  protected:
    void add_more_plugins() override { app.add_plugins(Render3dPlugin{}); }
};

} // namespace

TEST_F(WindowRender, PresentModeChangesWhileRunning) {
    EXPECT_FALSE(renderer->headless());
    // Holds before any mode is forced, so the first step of the loop is a real change, and so are
    // the next two: Fifo, Immediate, Mailbox, Fifo.
    EXPECT_EQ(renderer->active_present_mode(), render::PresentMode::Fifo);
    for (auto mode :
         {render::PresentMode::Immediate, render::PresentMode::Mailbox, render::PresentMode::Fifo}) {
        app.world().resource_mut<RenderSettings>()->present_mode = mode;
        app.update();
        app.update();
        EXPECT_EQ(renderer->active_present_mode(), mode); // llvmpipe offers all three
    }
    // The window's vsync flag decides when no mode is forced.
    app.world().resource_mut<RenderSettings>()->present_mode.reset();
    // Fifo is still active from the loop, so only a renderer that reads this flag again can arrive
    // at Immediate.
    app.world().resource_mut<Window>()->vsync = false;
    app.update();
    EXPECT_EQ(renderer->active_present_mode(), render::PresentMode::Immediate);
}

TEST_F(WindowRender, ResizeRebuildsTheSwapchainAndScreenshotsFollow) {
    auto* primary = app.world().resource<PrimaryWindow>();
    ASSERT_NE(primary, nullptr);
    SDL_SetWindowSize(primary->native().sdl(), 400, 300);
    // The window system answers a resize in its own time, so this polls for up to 20 updates with
    // 10 ms between them. If the size never arrives, the checks below fail.
    for (int i = 0; i < 20; ++i) {
        app.update();
        const auto extent = renderer->swapchain_extent();
        if (extent && extent->width == 400 && extent->height == 300)
            break;
        SDL_Delay(10);
    }
    ASSERT_TRUE(renderer->swapchain_extent());
    EXPECT_EQ(renderer->swapchain_extent()->width, 400u);
    EXPECT_EQ(renderer->swapchain_extent()->height, 300u);

    const velmora::test::TempDir dir;
    const auto path = dir.path() / "velmora_window_render_test.png";
    // Clears away any file of that name, so that its existence later proves this run wrote it.
    std::filesystem::remove(path);
    // The request is a message, so it has to be written before the update that serves it. One
    // update must be enough to both save the file and report it.
    app.world().resource_mut<Messages<Screenshot>>()->write(Screenshot{path});
    app.update();
    bool ok = false;
    // A cursor of zero reads from the oldest message still held, so the report from the update
    // above is not missed.
    uint64_t cursor = 0;
    MessageReader<ScreenshotSaved> reader(*app.world().resource_mut<Messages<ScreenshotSaved>>(), cursor);
    for (const ScreenshotSaved& s : reader.read())
        ok = s.ok && s.path == path;
    EXPECT_TRUE(ok);
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
}

TEST_F(WindowRender, AStillWindowIsNotDrawnAgainUntilSomethingChanges) {
    // Let the first frames settle (layout, atlas, swapchain).
    for (int i = 0; i < 5; ++i)
        app.update();
    // Returns how many of the next five updates drew a frame; a window at rest must give zero.
    const auto still = [&] {
        const uint64_t before = renderer->frames_drawn();
        for (int i = 0; i < 5; ++i)
            app.update();
        return renderer->frames_drawn() - before;
    };
    EXPECT_EQ(still(), 0u) << "nothing changed";

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in this order on the same world and nothing is undone between them, so each
    // starts from the state the last one left. Each is one change that must cost exactly one
    // frame.
    const std::vector<Case> cases = {
        {"a node's colour",
         [&] {
             // Only the full-window node exists at this point, so the loop changes just that one.
             for (auto [e, bg] : query<Entity, ui::BackgroundColor&>(app.world()))
                 bg.color = ui::Color::rgba(0, 0.5f, 0);
         }},
        {"a new node",
         [&] {
             ui::Node n;
             n.width = ui::Val::px(20);
             n.height = ui::Val::px(30);
             app.world().spawn(n, ui::BackgroundColor{ui::Color::rgba(0, 0, 1)});
         }},
        {"a screenshot",
         [&] {
             app.world().resource_mut<Messages<Screenshot>>()->write(Screenshot{dir.path() / "still.png"});
         }},
        {"an exposure", [&] { app.world().resource_mut<Messages<WindowExposed>>()->write(WindowExposed{}); }},
        {"another present mode",
         [&] { app.world().resource_mut<RenderSettings>()->present_mode = render::PresentMode::Immediate; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Changes only edit the world or queue a message; the frame is drawn in the update, so the
        // count may be taken after the change.
        const uint64_t before = renderer->frames_drawn();
        app.update();
        EXPECT_EQ(renderer->frames_drawn(), before + 1) << "drawn once";
        // Catches a change that is noticed again on later updates, for instance a message that is
        // not used up.
        EXPECT_EQ(still(), 0u) << "and not again";
    }
}

TEST_F(WindowRender3d, ACameraWithNothingToDrawIsDrawnAgainOnlyWhenItChanges) {
    // The camera stands at (0, 6, 10) and looks at the origin, where the box is placed later.
    const Transform pose = Transform{{0, 6, 10}}.looking_at({0, 0, 0}, {0, 1, 0});
    const Entity camera = app.world().spawn(Camera3d{}, pose, GlobalTransform{pose.matrix()});
    for (int i = 0; i < 5; ++i)
        app.update();
    // The view is empty, yet the camera still clears the picture; that alone must not cause a new
    // frame.
    EXPECT_EQ(drawn_in(5), 0u) << "an active camera that sees nothing and stands still";

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // As above, the cases build on each other. The fourth column of the matrix holds the position,
    // so the first case shifts the camera from x 0 to x 1. Switching a camera off counts as a
    // change even though nothing is drawn by it afterwards, because its picture has to go.
    const std::vector<Case> cases = {
        {"the camera moves",
         [&] { app.world().get_mut<GlobalTransform>(camera)->matrix[3] = glm::vec4(1, 6, 10, 1); }},
        {"another clear colour",
         [&] {
             app.world().get_mut<Camera3d>(camera)->clear_color = {0, 0, 1, 1};
         }},
        {"the camera is switched off", [&] { app.world().get_mut<Camera3d>(camera)->active = false; }},
        {"and on again", [&] { app.world().get_mut<Camera3d>(camera)->active = true; }},
        {"a second camera", [&] { (void)app.world().spawn(Camera3d{}, GlobalTransform{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Fails both when a change is missed and when one change leads to more than one frame.
        EXPECT_EQ(drawn_in(1), 1u) << "drawn once";
        EXPECT_EQ(drawn_in(5), 0u) << "and not again";
    }

    // Something to draw is drawn when it comes, while it moves and when it goes, not while it
    // stands still.
    StandardMaterial paint;
    const Entity box = app.world().spawn(
        Mesh3d{app.world().resource_mut<Assets<Mesh>>()->add(Mesh::cuboid({1, 1, 1}))},
        MeshMaterial3d{app.world().resource_mut<Assets<StandardMaterial>>()->add(paint)}, GlobalTransform{});
    EXPECT_EQ(drawn_in(1), 1u) << "something new to draw";
    EXPECT_EQ(drawn_in(5), 0u) << "standing still";
    const auto moved = [&] {
        const uint64_t before = renderer->frames_drawn();
        for (int i = 1; i <= 5; ++i) {
            // The x position steps from 0.1 to 0.5, so it differs from the last one in each of the
            // five updates and each needs a frame.
            app.world().get_mut<GlobalTransform>(box)->matrix[3] = glm::vec4(0.1f * i, 0, 0, 1);
            app.update();
        }
        return renderer->frames_drawn() - before;
    };
    EXPECT_EQ(moved(), 5u) << "moving";
    EXPECT_EQ(drawn_in(5), 0u) << "still again";
    (void)app.world().despawn(box);
    // Without this frame the window would go on showing the box that is gone.
    EXPECT_EQ(drawn_in(1), 1u) << "drawn once more without it";
    EXPECT_EQ(drawn_in(5), 0u) << "and then still again";
}

TEST_F(WindowRender3d, ATurningStageRedrawsItsImageAndTheWindowShowsIt) {
    auto image = app.world().resource_mut<Renderer>()->create_render_target(48, 48);
    ASSERT_TRUE(image.ok());
    Camera3d stage;
    // Sends this camera's picture to the 48 x 48 image instead of the window.
    stage.target = image.value();
    const Transform eye = Transform{{0, 2, 5}}.looking_at({0, 0, 0}, {0, 1, 0});
    app.world().spawn(stage, eye, GlobalTransform{eye.matrix()});
    StandardMaterial paint;
    const Entity model = app.world().spawn(
        Mesh3d{app.world().resource_mut<Assets<Mesh>>()->add(Mesh::cuboid({1, 2, 1}))},
        MeshMaterial3d{app.world().resource_mut<Assets<StandardMaterial>>()->add(paint)}, GlobalTransform{});
    // The new camera and model arrive in the same update and share one frame.
    EXPECT_EQ(drawn_in(1), 1u);
    EXPECT_EQ(drawn_in(5), 0u) << "a still stage";
    const uint64_t before = renderer->frames_drawn();
    // Each step sets an absolute turn about the y axis: 0.3, 0.6, 0.9 and 1.2 radians. No two are
    // equal, so each update sees a new matrix. Only the model changes, not the camera or any
    // interface node.
    for (int i = 1; i <= 4; ++i) {
        app.world().get_mut<GlobalTransform>(model)->matrix =
            glm::mat4_cast(glm::quat(glm::vec3(0.0f, 0.3f * static_cast<float>(i), 0.0f)));
        app.update();
    }
    EXPECT_EQ(renderer->frames_drawn() - before, 4u) << "each turn shown once";
    // The model keeps its last turn; a redraw here would mean that an unchanged matrix was taken
    // for a new one.
    EXPECT_EQ(drawn_in(5), 0u) << "and nothing while it stops";
}
