/*
 * Fixture that draws a world into a 192 x 192 image and samples it. Set-up builds the texture
 * store and the renderer on the GPU context of the base fixture. A test spawns a camera, calls
 * render for the pixels, then asks for the colour at world points. The steps share the last
 * spawned camera, so that order matters.
 */
#pragma once
// A camera of an app's world rendered off-screen on the validating device, with the colour read
// back where world points show.
#include "gpu_fixture.hpp"

#include <velmora/ecs/world.hpp>
#include <velmora/render/readback.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/scene_renderer.hpp>
#include <velmora/scene/propagate.hpp>
#include <velmora/scene/transform.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace velmora::client::testing {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class OffscreenView : public GpuTest {
  protected:
    static constexpr std::uint32_t kSize = 192;

    void SetUp() override {
        GpuTest::SetUp();
        ASSERT_TRUE(ctx);
        auto store = render::TextureStore::create(*ctx);
        ASSERT_TRUE(store.ok()) << store.error();
        textures = std::move(store.value());
        auto r = render::SceneRenderer::create(*ctx, *textures);
        ASSERT_TRUE(r.ok()) << r.error();
        renderer = std::move(r.value());
    }
    // The renderer was created with the texture store, so it goes first, and both go before the
    // base fixture's own teardown.
    void TearDown() override {
        renderer.reset();
        textures.reset();
        GpuTest::TearDown();
    }

    // A camera at `eye` looking at `target` that renders into an image of its own.
    Entity spawn_camera(World& world, const glm::vec3& eye, const glm::vec3& target,
                        const glm::vec3& up = {0, 1, 0}) {
        auto image = textures->create_render_target(kSize, kSize);
        EXPECT_TRUE(image.ok());
        Camera3d cam;
        cam.target = image.value();
        // A second call replaces the remembered camera, and rendering and sampling then follow the
        // new one.
        camera = world.spawn(cam, Transform{eye}.looking_at(target, up));
        return camera;
    }

    // Brings global transforms and visibility up to date first, so a test can move things and
    // render again without running a frame.
    render::Pixels render(World& world) {
        propagate_transforms(world);
        propagate_visibility(world);
        auto stats = renderer->render_target_cameras(world);
        EXPECT_TRUE(stats.ok()) << stats.error();
        if (stats.ok()) {
            EXPECT_EQ(stats.value().skipped, 0u) << "every mesh and material ready";
        }
        auto px = render::read_pixels(*ctx, *textures->get(*world.get<Camera3d>(camera)->target));
        EXPECT_TRUE(px.ok()) << px.error();
        return px.ok() ? std::move(px.value()) : render::Pixels{};
    }

    // The average colour of a 5 x 5 block around where a world point shows.
    Rgb colour_at(World& world, const render::Pixels& px, const glm::vec3& point) {
        const auto at = world_to_viewport(*world.get<Camera3d>(camera), *world.get<GlobalTransform>(camera),
                                          glm::vec2(kSize, kSize), point);
        EXPECT_TRUE(at);
        if (!at || px.rgba.empty()) {
            return {};
        }
        // The projected point is cut to whole pixels: (96.7, 40.2) sums columns 94 to 98 and rows
        // 38 to 42. Clamping repeats border pixels instead of dropping them, so there are always
        // 25 samples to divide by; at column 0 the border column counts three times.
        Rgb sum;
        const int cx = static_cast<int>(at->x), cy = static_cast<int>(at->y);
        for (int y = cy - 2; y <= cy + 2; ++y) {
            for (int x = cx - 2; x <= cx + 2; ++x) {
                const std::uint8_t* p = px.at(static_cast<std::uint32_t>(std::clamp<int>(x, 0, kSize - 1)),
                                              static_cast<std::uint32_t>(std::clamp<int>(y, 0, kSize - 1)));
                sum.r += p[0];
                sum.g += p[1];
                sum.b += p[2];
            }
        }
        return {sum.r / 25, sum.g / 25, sum.b / 25};
    }

    std::unique_ptr<render::TextureStore> textures;
    std::unique_ptr<render::SceneRenderer> renderer;
    Entity camera{};
};

// Lets GoogleTest print a colour as "r,g,b" when a check on it fails.
inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << c.r << "," << c.g << "," << c.b;
}

} // namespace velmora::client::testing
