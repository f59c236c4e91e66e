// The chest drawn off-screen on the software driver, with the validation layers on: its shells
// give every part a dark rim.
#include "gpu_fixture.hpp"
#include "world/chest.hpp"
#include "world/game_setup.hpp"
#include "world/mirror_components.hpp"

#include <velmora/app/app.hpp>
#include <velmora/render/readback.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/scene_renderer.hpp>
#include <velmora/scene/propagate.hpp>

#include <cmath>
#include <cstdlib>

namespace velmora::client {
namespace {

constexpr std::uint32_t kSize = 256;
// Linear; a light blue sky that neither the parts nor their rims come near.
constexpr glm::vec4 kSky{0.45f, 0.6f, 0.8f, 1.0f};

float luminance(const std::uint8_t* px) {
    return 0.2126f * px[0] + 0.7152f * px[1] + 0.0722f * px[2];
}

class ChestImage : public GpuTest {
  protected:
    void SetUp() override {
        GpuTest::SetUp();
        ASSERT_TRUE(ctx);
        auto store = render::TextureStore::create(*ctx);
        ASSERT_TRUE(store.ok()) << store.error();
        textures = std::move(store.value());
        auto r = render::SceneRenderer::create(*ctx, *textures);
        ASSERT_TRUE(r.ok()) << r.error();
        renderer = std::move(r.value());

        app.set_strict(true);
        app.init_resource<Assets<Mesh>>().init_resource<Assets<StandardMaterial>>().insert_resource(
            world_ambient());
        app.add_systems(Startup, VELMORA_SYSTEM(spawn_chest));
        app.update();
        World& world = app.world();
        chest = world.find_storage<RenderTarget>()->entities()[0];
        origin = world.get<RenderTarget>(chest)->position;

        Transform sun_at;
        sun_at.rotation = world_sun_rotation();
        world.spawn(world_sun(), sun_at);

        auto image = textures->create_render_target(kSize, kSize);
        ASSERT_TRUE(image.ok());
        Camera3d cam;
        cam.target = image.value();
        cam.clear_color = kSky;
        // In front of the lock, at the height of the body's middle.
        camera = world.spawn(cam, Transform{origin + glm::vec3(0.0f, 0.32f, 1.7f)}.looking_at(
                                      origin + glm::vec3(0.0f, 0.32f, 0.0f), {0, 1, 0}));
    }
    void TearDown() override {
        renderer.reset();
        textures.reset();
        GpuTest::TearDown();
    }

    render::Pixels render() {
        World& world = app.world();
        propagate_transforms(world);
        propagate_visibility(world);
        auto stats = renderer->render_target_cameras(world);
        EXPECT_TRUE(stats.ok()) << stats.error();
        auto px = render::read_pixels(*ctx, *textures->get(*world.get<Camera3d>(camera)->target));
        EXPECT_TRUE(px.ok()) << px.error();
        return px.ok() ? std::move(px.value()) : render::Pixels{};
    }

    // The pixel row through a point of the chest (in the chest's space).
    std::uint32_t row_through(const glm::vec3& local) {
        const World& world = app.world();
        const auto at = world_to_viewport(*world.get<Camera3d>(camera), *world.get<GlobalTransform>(camera),
                                          glm::vec2(kSize, kSize), origin + local);
        EXPECT_TRUE(at);
        return at ? static_cast<std::uint32_t>(at->y) : kSize / 2;
    }

    void hide_shells() {
        World& world = app.world();
        const auto& parts = world.get<Children>(chest)->entities;
        for (std::size_t i = 1; i < parts.size(); i += 2) {
            *world.get_mut<Visibility>(parts[i]) = Visibility::Hidden;
        }
    }

    std::unique_ptr<render::TextureStore> textures;
    std::unique_ptr<render::SceneRenderer> renderer;
    App app;
    Entity chest;
    Entity camera;
    glm::vec3 origin{0.0f};
};

bool is_sky(const std::uint8_t* px, const std::uint8_t* sky) {
    for (int c = 0; c < 3; ++c) {
        if (std::abs(int(px[c]) - int(sky[c])) > 12) {
            return false;
        }
    }
    return true;
}

// Walking along `row` from one edge inwards: how many dark pixels come between the sky and the
// first lit pixel of the chest, and how bright that pixel is.
struct EdgeWalk {
    int dark_run = 0;
    float inner_luminance = 0.0f;
};

EdgeWalk walk_in(const render::Pixels& px, std::uint32_t row, bool from_left) {
    const std::uint8_t* sky = px.at(from_left ? 0 : kSize - 1, row);
    EdgeWalk walk;
    for (std::uint32_t i = 0; i < kSize; ++i) {
        const std::uint8_t* p = px.at(from_left ? i : kSize - 1 - i, row);
        if (walk.dark_run == 0 && is_sky(p, sky)) {
            continue;
        }
        if (luminance(p) < 20.0f) {
            ++walk.dark_run;
            continue;
        }
        walk.inner_luminance = luminance(p);
        break;
    }
    return walk;
}

TEST_F(ChestImage, ShellsDrawADarkRimAroundTheSilhouette) {
    const render::Pixels outlined = render();
    const std::uint32_t row = row_through({0.0f, 0.32f, 0.25f});
    for (const bool from_left : {true, false}) {
        SCOPED_TRACE(from_left ? "left edge" : "right edge");
        const EdgeWalk walk = walk_in(outlined, row, from_left);
        EXPECT_GE(walk.dark_run, 2);
        EXPECT_LE(walk.dark_run, 12);
        EXPECT_GT(walk.inner_luminance, 50.0f) << "the lit body inside the rim";
    }

    // Without the shells the sky meets the lit body directly.
    hide_shells();
    const render::Pixels bare = render();
    for (const bool from_left : {true, false}) {
        SCOPED_TRACE(from_left ? "left edge, no shells" : "right edge, no shells");
        const EdgeWalk walk = walk_in(bare, row, from_left);
        EXPECT_EQ(walk.dark_run, 0);
        EXPECT_GT(walk.inner_luminance, 50.0f);
    }
}

} // namespace
} // namespace velmora::client
