// A render-target camera draws into its image again only when its picture can have changed; the
// image otherwise keeps the picture it holds, which is the one a fresh drawing would give.
#include "scene_renderer_fixture.hpp"
#include "temp_dir.hpp"

#include <velmora/app/time.hpp>
#include <velmora/asset/asset_server.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/render/readback.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/render/scene3d/scene_renderer.hpp>
#include <velmora/scene/propagate.hpp>

#include <chrono>
#include <functional>
#include <vector>

namespace velmora {
namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kSize = 64;

// Sets up one camera that draws into an image and one box in front of it. drawn() both performs a
// pass and reports how many views it drew, so a second call in a row asks whether the first left
// the picture marked as current.
class ViewRedraw : public SceneRendererTest {
  protected:
    void SetUp() override {
        // The base fixture has to run first, because everything below uses its renderer, world and
        // textures.
        SceneRendererTest::SetUp();
        ASSERT_TRUE(renderer);
        world.insert_resource(AmbientLight{glm::vec3(1.0f), 320.0f});
        // Both resources are in place before the first pass, so a test can advance the clock
        // through resource_mut() without inserting it.
        world.insert_resource(Time{});
        camera = world.spawn(stage_camera(), Transform{{0, 1, 6}}.looking_at({0, 0, 0}, {0, 1, 0}));
        StandardMaterial paint;
        paint.base_color = {0.8f, 0.3f, 0.1f, 1.0f};
        Mesh shape = Mesh::cuboid({1.0f, 1.5f, 0.5f});
        shape.keep_on_cpu = true; // one test draws it with a second renderer
        box = world.spawn(Mesh3d{meshes.add(std::move(shape))}, MeshMaterial3d{materials.add(paint)},
                          Transform{});
    }
    // Every call creates a new target image. The last redraw case depends on this to give the
    // camera an image that has never been drawn.
    Camera3d stage_camera() {
        auto image = textures->create_render_target(kSize, kSize);
        EXPECT_TRUE(image.ok());
        Camera3d cam;
        cam.target = image.value();
        return cam;
    }
    // Views drawn by one pass over the render-target cameras.
    std::uint32_t drawn() {
        propagate_transforms(world);
        propagate_visibility(world);
        auto stats = renderer->render_target_cameras(world, render::SceneRenderer::Redraw::WhenChanged);
        EXPECT_TRUE(stats.ok()) << stats.error();
        return stats.ok() ? stats->views_drawn : 0;
    }
    // Looks up the camera's target at the time of the call, so it reads the image in use now, even
    // after a swap.
    render::Pixels pixels() {
        auto px = render::read_pixels(*ctx, *textures->get(*world.get<Camera3d>(camera)->target));
        EXPECT_TRUE(px.ok()) << px.error();
        return px.ok() ? std::move(px.value()) : render::Pixels{};
    }

    Entity camera;
    Entity box;
};

TEST_F(ViewRedraw, ATargetIsDrawnAgainOnlyWhenItsPictureCanChange) {
    EXPECT_EQ(drawn(), 1u) << "the first picture";
    EXPECT_EQ(drawn(), 0u) << "nothing changed";
    world.resource_mut<Time>()->elapsed_seconds += 1.5; // the standard shader ignores the clock
    EXPECT_EQ(drawn(), 0u) << "only the clock moved";

    // Each change is held as a function, so it happens when the loop reaches it and not while the
    // table is being built.
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in order on one world, each starting from what the previous one left. Those
    // that edit the box must stay ahead of the one that despawns it.
    const std::vector<Case> cases = {
        {"the model turns",
         [&] { world.get_mut<Transform>(box)->rotation = glm::quat(glm::vec3(0.0f, 0.4f, 0.0f)); }},
        {"the camera moves", [&] { world.get_mut<Transform>(camera)->translation.x = 0.5f; }},
        {"another clear colour",
         [&] {
             world.get_mut<Camera3d>(camera)->clear_color = {0, 0, 0.2f, 1};
         }},
        {"another base colour",
         [&] {
             // This edits the material asset while the entity's component stays the same, so
             // watching components alone would miss it.
             const Handle<StandardMaterial>& h = world.get<MeshMaterial3d>(box)->material;
             materials.get_mut(h)->base_color = {0.1f, 0.8f, 0.2f, 1.0f};
         }},
        {"a light",
         [&] {
             world.insert_resource(AmbientLight{glm::vec3(1.0f), 900.0f});
         }},
        {"a new model",
         [&] {
             world.spawn(Mesh3d{meshes.add(Mesh::cuboid({0.3f, 0.3f, 0.3f}))},
                         MeshMaterial3d{materials.add(StandardMaterial{})}, Transform{{1, 0, 0}});
         }},
        {"a model goes", [&] { (void)world.despawn(box); }},
        {"a new image for the camera",
         [&] { world.get_mut<Camera3d>(camera)->target = stage_camera().target; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Drawing has to record the new state. Otherwise the second pass would see the same
        // difference again and draw once more.
        EXPECT_EQ(drawn(), 1u) << "drawn once";
        EXPECT_EQ(drawn(), 0u) << "and not again";
    }
}

TEST_F(ViewRedraw, AKeptPictureIsTheOneAFreshDrawingGives) {
    world.get_mut<Transform>(box)->rotation = glm::quat(glm::vec3(0.3f, 0.7f, 0.0f));
    ASSERT_EQ(drawn(), 1u);
    const render::Pixels kept = pixels();
    ASSERT_EQ(drawn(), 0u);
    // The last pass drew nothing, so the image must still hold the first picture, byte for byte.
    EXPECT_EQ(pixels().rgba, kept.rgba);
    // A renderer that never drew this view draws the same picture.
    auto fresh = render::SceneRenderer::create(*ctx, *textures);
    ASSERT_TRUE(fresh.ok());
    // drawn() now goes through the new renderer, which has no record of earlier pictures and so
    // must draw, while the camera and its target image stay the same. It needs the mesh data
    // again, which is why SetUp() keeps the box on the CPU.
    renderer = std::move(fresh.value());
    ASSERT_EQ(drawn(), 1u);
    EXPECT_EQ(pixels().rgba, kept.rgba);
}

TEST_F(ViewRedraw, ACustomShaderIsDrawnAgainAsTheClockMoves) {
    test::TempDir dir;
    // The shader's red is the fraction of view.globals.x, the elapsed seconds, so its picture
    // depends on the clock. The source starts right after the opening parenthesis because #version
    // has to come before any other statement.
    dir.write("shaders/pulse.frag", R"(#version 450
layout(location = 0) in vec3 in_world;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec2 in_uv;
layout(location = 3) in vec4 in_color;
layout(set = 0, binding = 0) uniform View {
    mat4 view_proj; mat4 light_view_proj;
    vec4 camera_position; vec4 sun_direction; vec4 sun_color; vec4 shadow_params; vec4 ambient;
    vec4 globals;
} view;
layout(location = 0) out vec4 out_color;
void main() { out_color = vec4(fract(view.globals.x), 0.0, 0.0, 1.0); }
)");
    AssetServer server(dir.path());
    CustomMaterial pulse;
    pulse.fragment = server.load_shader("shaders/pulse.frag");
    // The shader must be loaded before the first pass; until then a draw with this material is
    // left out, and its arrival would change the picture later.
    ASSERT_TRUE(server.wait_all(10s));
    Assets<CustomMaterial> customs;
    world.spawn(Mesh3d{meshes.add(Mesh::cuboid({0.5f, 0.5f, 0.5f}))}, CustomMaterial3d{customs.add(pulse)},
                Transform{{-1, 0, 1}});
    EXPECT_EQ(drawn(), 1u);
    // Reading the clock is not enough to force a redraw; the time must also have moved.
    EXPECT_EQ(drawn(), 0u) << "the same time";
    // A quarter of a second changes the fraction and therefore the red channel. A whole second
    // would leave the colour as it was.
    world.resource_mut<Time>()->elapsed_seconds += 0.25;
    EXPECT_EQ(drawn(), 1u) << "the clock moved";
}

} // namespace
} // namespace velmora
