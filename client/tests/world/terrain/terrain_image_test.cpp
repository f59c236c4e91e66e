// The ground and the sea drawn off-screen on the software driver, validation layers on.
#include "gpu_fixture.hpp"

#include "map/map_queries.hpp"
#include "world/terrain/terrain_mesh.hpp"
#include "world/terrain/water.hpp"

#include <velmora/app/time.hpp>
#include <velmora/asset/asset_server.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/render/readback.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/scene_renderer.hpp>
#include <velmora/scene/propagate.hpp>

#include <array>
#include <chrono>
#include <string>

namespace velmora::client {
namespace {

using namespace std::chrono_literals;
using map::TileKind;

// Draws one terrain chunk, the underlay and the sea into a 192 x 192 off-screen target and
// compares pixel colours with and without the water. SetUp makes the texture store, then the
// renderer that uses it, then the scene. render() updates the world's transforms and visibility,
// draws, and reads the target back; colour_at() projects a world point through the same camera to
// find its pixels. The test renders twice with the sea despawned in between, so the water is the
// one thing that differs between the two images.
constexpr std::uint32_t kSize = 192;
// Chunk (1, 6) holds the island's western shore: open water at x 64..69, beach, then grass.
constexpr std::int32_t kChunkX = 1;
constexpr std::int32_t kChunkZ = 6;
// Indexed by the numeric value of TileKind: build_scene() casts the same index to the enum when it
// asks for a mesh, so the order here has to follow the enum's.
constexpr std::array<const char*, 12> kTextures{"beach",     "grass",    "path", "desert", "beach", "wood",
                                                "deadgrass", "darkmoss", "crag", "ash",    "snow",  "crypt"};

// Plain ints because colour_at() sums 25 samples in place: 25 * 255 = 6375 does not fit a byte.
struct Rgb {
    int r, g, b;
};

class TerrainImage : public GpuTest {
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
        // A fatal assertion in build_scene() returns from that function alone, but GoogleTest
        // still skips the test body after it, so no test runs on half a scene.
        build_scene();
    }
    // The renderer was created from the texture store, and both from the context, so they go in
    // reverse order and before the base fixture's own teardown.
    void TearDown() override {
        renderer.reset();
        textures.reset();
        GpuTest::TearDown();
    }

    // The game's daylight, the chunk's meshes with their kinds' materials, the sea and the underlay.
    void build_scene() {
        AssetServer server(VELMORA_TEST_ASSET_DIR);
        std::array<Handle<StandardMaterial>, 12> ground;
        for (std::size_t k = 0; k < ground.size(); ++k) {
            StandardMaterial m;
            m.perceptual_roughness = 1.0f;
            // Index 0 and index 4 share the beach image; the tint on index 0 is what tells them
            // apart. White leaves the other textures' colours as they are.
            m.base_color = k == 0 ? srgb_color(0.55f, 0.62f, 0.55f) : glm::vec4(1.0f);
            m.base_color_texture = server.load_image("textures/" + std::string(kTextures[k]) + ".png");
            ground[k] = standard.add(m);
        }
        const CustomMaterial water = make_water_material(server, load_water_texture(server));
        // The server is local to this function, so the loads have to finish here. The two checks
        // after it tell a finished load from a successful one for the water's shader and texture.
        ASSERT_TRUE(server.wait_all(20s));
        ASSERT_TRUE(water.fragment.is_loaded());
        ASSERT_TRUE(water.textures[0].is_loaded());

        world.insert_resource(AmbientLight{glm::vec3(srgb_color(0.85f, 0.85f, 0.9f)), 320.0f});
        DirectionalLight sun;
        sun.illuminance = 12000.0f;
        // The transform sits at the origin, so the target point is also the direction the light
        // faces: mostly down, with y at -0.783.
        world.spawn(sun, Transform{}.looking_at({0.351f, -0.783f, -0.513f}, {0, 1, 0}));
        for (std::size_t k = 0; k < ground.size(); ++k) {
            // A kind without a mesh in this chunk spawns nothing.
            if (auto mesh = terrain_chunk_mesh(kChunkX, kChunkZ, static_cast<TileKind>(k), {})) {
                world.spawn(Mesh3d{meshes.add(std::move(*mesh))}, MeshMaterial3d{ground[k]}, Transform{});
            }
        }
        StandardMaterial underlay;
        underlay.base_color = srgb_color(0.16f, 0.32f, 0.42f);
        underlay.perceptual_roughness = 1.0f;
        const Handle<StandardMaterial> underlay_material = standard.add(underlay);
        for (Mesh& piece : underlay_meshes()) {
            world.spawn(Mesh3d{meshes.add(std::move(piece))}, MeshMaterial3d{underlay_material}, Transform{});
        }
        const Handle<CustomMaterial> water_material = customs.add(water);
        for (Mesh& chunk : water_meshes()) {
            // The entities are kept so that the test can remove the sea, and nothing else, between
            // its two renders.
            sea.push_back(world.spawn(WaterSurface{}, NotShadowCaster{}, NotShadowReceiver{},
                                      Mesh3d{meshes.add(std::move(chunk))}, CustomMaterial3d{water_material},
                                      Transform{}));
        }

        auto image = textures->create_render_target(kSize, kSize);
        ASSERT_TRUE(image.ok());
        Camera3d cam;
        cam.target = image.value();
        // The eye is 30 up and 22 back from the point it looks at. Both sampled points share the
        // target's z of 414, 11 units to its left and 10 to its right.
        camera = world.spawn(cam, Transform{{78, 30, 436}}.looking_at({78, 0, 414}, {0, 1, 0}));
    }

    // Propagation comes first because the renderer and world_to_viewport() work from the
    // propagated transforms. A failed readback yields empty Pixels, which colour_at() checks for.
    render::Pixels render() {
        propagate_transforms(world);
        propagate_visibility(world);
        auto stats = renderer->render_target_cameras(world);
        EXPECT_TRUE(stats.ok()) << stats.error();
        auto px = render::read_pixels(*ctx, *textures->get(*world.get<Camera3d>(camera)->target));
        EXPECT_TRUE(px.ok()) << px.error();
        return px.ok() ? std::move(px.value()) : render::Pixels{};
    }

    // The average colour of a 5 x 5 block around where a world point shows.
    Rgb colour_at(const render::Pixels& px, const glm::vec3& point) {
        const auto at = world_to_viewport(*world.get<Camera3d>(camera), *world.get<GlobalTransform>(camera),
                                          glm::vec2(kSize, kSize), point);
        EXPECT_TRUE(at);
        // The expectation above does not stop the test, so this keeps a failed projection or an
        // empty image from being read; the result is then black.
        if (!at || px.rgba.empty()) {
            return {};
        }
        Rgb sum{0, 0, 0};
        const int cx = static_cast<int>(at->x), cy = static_cast<int>(at->y);
        for (int y = cy - 2; y <= cy + 2; ++y) {
            for (int x = cx - 2; x <= cx + 2; ++x) {
                const std::uint8_t* p = px.at(std::clamp<std::uint32_t>(x, 0, kSize - 1),
                                              std::clamp<std::uint32_t>(y, 0, kSize - 1));
                sum.r += p[0];
                sum.g += p[1];
                sum.b += p[2];
            }
        }
        // Integer division drops the fraction, so a channel can come out up to one level low.
        return {sum.r / 25, sum.g / 25, sum.b / 25};
    }

    std::unique_ptr<render::TextureStore> textures;
    std::unique_ptr<render::SceneRenderer> renderer;
    World world;
    Assets<Mesh> meshes;
    Assets<StandardMaterial> standard;
    Assets<CustomMaterial> customs;
    std::vector<Entity> sea;
    Entity camera{};
};

TEST_F(TerrainImage, TheSeaTintsTheSeaBedBlueAndLeavesTheLandAlone) {
    const glm::vec3 sea_point{67.0f, 0.0f, 414.0f};
    const glm::vec3 grass_point{88.0f, 0.5f, 414.0f};
    // Pins the map data first: if the map changes under these points, the test stops here and not
    // at a puzzling colour.
    ASSERT_EQ(map::tile_kind(67, 414), TileKind::Water);
    ASSERT_EQ(map::tile_kind(88, 414), TileKind::Grass);

    const render::Pixels with_sea = render();
    const Rgb sea = colour_at(with_sea, sea_point);
    const Rgb grass = colour_at(with_sea, grass_point);

    // The local colour named sea hides the fixture's member, hence the explicit this.
    for (const Entity chunk : this->sea) {
        world.despawn(chunk);
    }
    const render::Pixels without_sea = render();
    const Rgb bed = colour_at(without_sea, sea_point);
    const Rgb bare_grass = colour_at(without_sea, grass_point);

    SCOPED_TRACE(testing::Message() << "sea " << sea.r << "," << sea.g << "," << sea.b << " bed " << bed.r
                                    << "," << bed.g << "," << bed.b << " grass " << grass.r << "," << grass.g
                                    << "," << grass.b);
    // The sea is bluish, and clearly bluer than the bare khaki bed below it.
    EXPECT_GT(bed.r, bed.b + 20);
    EXPECT_GT(sea.b, sea.r + 8);
    // Compares blue minus red in both images. A bed of red 120 and blue 90 gives -30, so the sea's
    // difference would have to exceed 5; the check above asks for more than 8 regardless of the
    // bed.
    EXPECT_GT(sea.b - sea.r, bed.b - bed.r + 35);
    // Grass shows its texture's green, and the sea does not reach over it.
    EXPECT_GT(grass.g, grass.r + 25);
    EXPECT_GT(grass.g, grass.b + 40);
    // The camera has not moved, so both samples cover the same pixels, and two levels per channel
    // is all the sea may change.
    EXPECT_NEAR(grass.r, bare_grass.r, 2);
    EXPECT_NEAR(grass.g, bare_grass.g, 2);
    EXPECT_NEAR(grass.b, bare_grass.b, 2);
}

} // namespace
} // namespace velmora::client
