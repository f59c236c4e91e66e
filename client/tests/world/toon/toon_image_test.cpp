// The toon shader rendered off-screen on the software driver, with the validation layers on.
#include "gpu_fixture.hpp"
#include "world/toon/toon_material.hpp"
#include "world/toon/toonify.hpp"

#include <velmora/asset/asset_server.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/render/readback.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/render/scene3d/scene_renderer.hpp>
#include <velmora/scene/propagate.hpp>

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace velmora::client {
namespace {

using namespace std::chrono_literals;

// Renders spheres, boxes and planes with toon and standard materials into 128 x 128 targets and
// judges the pixels. A test places a camera, lights and meshes through the fixture's helpers,
// calls render(), and then finds pixels by projecting world points with pixel_at(). That order
// matters, because render() is what propagates the camera's transform that the projection reads.
// For the banding test, profile() reduces a row of luminances to counts of steps, flat runs and
// distinct levels.
constexpr std::uint32_t kSize = 128;

// The Rec. 709 weights go straight onto the stored bytes, without undoing any gamma, so the result
// runs from 0 to 255 and serves for comparison, not photometry. They sum to 1: white gives 255,
// pure green about 182.
float luminance(const std::uint8_t* px) {
    return 0.2126f * px[0] + 0.7152f * px[1] + 0.0722f * px[2];
}

// A UV sphere of `radius` around the origin with outward normals.
Mesh sphere(float radius, std::uint32_t rings = 48, std::uint32_t segments = 96) {
    Mesh m;
    std::vector<std::uint32_t> indices;
    // Both loops include their upper bound. The last column repeats the first at a full turn, so
    // the index loop needs no wrap-around; the defaults give 49 * 97 = 4753 vertices.
    for (std::uint32_t r = 0; r <= rings; ++r) {
        const float polar = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        for (std::uint32_t s = 0; s <= segments; ++s) {
            const float azimuth = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 n(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                              std::sin(polar) * std::sin(azimuth));
            m.positions.push_back(n * radius);
            m.normals.push_back(n);
        }
    }
    for (std::uint32_t r = 0; r < rings; ++r) {
        for (std::uint32_t s = 0; s < segments; ++s) {
            // A row holds segments + 1 vertices, so b lies directly below a on the next ring: with
            // 96 segments, ring 1 and segment 0 give a = 97 and b = 194.
            const std::uint32_t a = r * (segments + 1) + s;
            const std::uint32_t b = a + segments + 1;
            // The order is counter-clockwise seen from outside, matching the outward normals. At
            // the poles a whole row falls on one point, so one triangle of each quad there has no
            // area.
            indices.insert(indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
    m.indices = std::move(indices);
    return m;
}

// How a line of luminance values changes from pixel to pixel.
struct LineProfile {
    int steps = 0;        // neighbours more than 12 apart
    int gradual = 0;      // neighbours 2 to 12 apart
    float flat_share = 0; // share of pixels inside a run of at least 5 that changes by 2 or less per pixel
    int plateaus = 0;     // such runs
    int levels = 0;       // distinct values, rounded to whole numbers
};

// Cuts the line into runs wherever two neighbours differ by more than 2. For 10 10 11 11 10 80 80
// 80 80 80 it finds one step, no gradual change, two plateaus of five, a flat share of 1 and three
// levels.
LineProfile profile(const std::vector<float>& line) {
    LineProfile p;
    // Counts pixels, not differences, so a run starts at 1 and five equal pixels reach 5 after
    // four comparisons.
    int run = 1;
    int flat = 0;
    const auto close_run = [&] {
        if (run >= 5) {
            ++p.plateaus;
            flat += run;
        }
        run = 1;
    };
    for (std::size_t i = 1; i < line.size(); ++i) {
        const float d = std::abs(line[i] - line[i - 1]);
        p.steps += d > 12.0f ? 1 : 0;
        p.gradual += d > 2.0f && d <= 12.0f ? 1 : 0;
        // Only neighbours are compared, so a slow drift such as 10 12 14 16 18 still counts as one
        // flat run; levels is the measure that exposes it.
        if (d <= 2.0f) {
            ++run;
        } else {
            close_run();
        }
    }
    // The loop closes a run only at a jump, so the one that reaches the end of the line is closed
    // here. For an empty line the run is still 1 and adds nothing.
    close_run();
    std::vector<long> rounded;
    for (const float v : line) {
        rounded.push_back(std::lround(v));
    }
    std::sort(rounded.begin(), rounded.end());
    // std::unique drops adjacent repeats only, which is why the values are sorted first.
    p.levels = static_cast<int>(std::unique(rounded.begin(), rounded.end()) - rounded.begin());
    p.flat_share = line.empty() ? 0.0f : static_cast<float>(flat) / static_cast<float>(line.size());
    return p;
}

// GoogleTest builds a new fixture for each test, so lights, meshes and cameras from one test do
// not reach the next.
class ToonImage : public GpuTest {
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
        // The shader file the client ships, compiled as the game loads it.
        AssetServer server(VELMORA_TEST_ASSET_DIR);
        shader = server.load_shader(toon_shader_path);
        ASSERT_TRUE(server.wait_all(20s));
        ASSERT_TRUE(shader.is_loaded()) << "shaders/toon.frag did not compile";
        // Ambient brightness starts at zero, so surfaces out of reach of a light stay dark. Tests
        // that need ambient light replace this resource.
        world.insert_resource(AmbientLight{glm::vec3(1.0f), 0.0f});
    }
    // Reverse order of creation: the renderer was built on the texture store and both on the
    // context.
    void TearDown() override {
        renderer.reset();
        textures.reset();
        GpuTest::TearDown();
    }

    // Makes a new render target per camera and clears it to black, so pixels without geometry have
    // zero luminance.
    Entity camera(const glm::vec3& eye, const glm::vec3& target) {
        auto image = textures->create_render_target(kSize, kSize);
        EXPECT_TRUE(image.ok());
        Camera3d cam;
        cam.target = image.value();
        cam.clear_color = {0, 0, 0, 1};
        return world.spawn(cam, Transform{eye}.looking_at(target, {0, 1, 0}));
    }
    Entity sun(const glm::vec3& travel, bool shadows) {
        DirectionalLight light;
        light.illuminance = 12000.0f;
        light.shadows = shadows;
        light.shadow_max_distance = 30.0f;
        // From the origin, looking at the travel vector faces the light along it. The up vector
        // must not be parallel to that direction, so a steep sun such as (0.05, -1, 0.02) takes Z
        // as up, while a level one such as (-1, 0, 0) keeps Y.
        return world.spawn(light,
                           Transform{}.looking_at(travel, std::abs(travel.y) > 0.99f ? glm::vec3(0, 0, 1)
                                                                                     : glm::vec3(0, 1, 0)));
    }
    Entity standard(const Mesh& mesh, const StandardMaterial& material, const glm::vec3& at) {
        return world.spawn(Mesh3d{meshes.add(mesh)}, MeshMaterial3d{materials.add(material)}, Transform{at});
    }
    // Mirrors standard() apart from the material component, so a pair made by the two helpers
    // differs in shading alone.
    Entity toon(const Mesh& mesh, const StandardMaterial& material, const glm::vec3& at) {
        return world.spawn(Mesh3d{meshes.add(mesh)},
                           CustomMaterial3d{customs.add(make_toon_material(material, shader))},
                           Transform{at});
    }
    render::Pixels render(Entity cam) {
        propagate_transforms(world);
        propagate_visibility(world);
        auto stats = renderer->render_target_cameras(world);
        EXPECT_TRUE(stats.ok()) << stats.error();
        if (stats.ok()) {
            // A skipped draw would leave a plain background that some darkness checks could
            // accept, so it counts as a failure here.
            EXPECT_EQ(stats.value().skipped, 0u) << "a draw was not ready";
        }
        auto px = render::read_pixels(*ctx, *textures->get(*world.get<Camera3d>(cam)->target));
        EXPECT_TRUE(px.ok()) << px.error();
        return px.ok() ? std::move(px.value()) : render::Pixels{};
    }
    // Without a projection the expectation fails and the coordinates fall back to 0. The clamp
    // keeps a point on the far edge inside the image: 128 becomes 127.
    glm::uvec2 pixel_at(Entity cam, const glm::vec3& world_point) {
        const auto at = world_to_viewport(*world.get<Camera3d>(cam), *world.get<GlobalTransform>(cam),
                                          glm::vec2(kSize, kSize), world_point);
        EXPECT_TRUE(at);
        return {std::clamp<std::uint32_t>(static_cast<std::uint32_t>(at ? at->x : 0), 0, kSize - 1),
                std::clamp<std::uint32_t>(static_cast<std::uint32_t>(at ? at->y : 0), 0, kSize - 1)};
    }
    // The result points at pixel data of the image passed in, so that image must outlive it.
    const std::uint8_t* pixel_of(const render::Pixels& px, Entity cam, const glm::vec3& world_point) {
        const glm::uvec2 p = pixel_at(cam, world_point);
        return px.at(p.x, p.y);
    }

    std::unique_ptr<render::TextureStore> textures;
    std::unique_ptr<render::SceneRenderer> renderer;
    Handle<Shader> shader;
    World world;
    Assets<Mesh> meshes;
    Assets<StandardMaterial> materials;
    Assets<CustomMaterial> customs;
};

// Across the lit side of a sphere, the toon material shows a few flat steps where the standard
// material on the same scene brightens smoothly.
TEST_F(ToonImage, ALitSphereShowsFlatBandsWhereTheStandardMaterialFades) {
    constexpr float kRadius = 1.5f;
    const Entity cam = camera({0, 0, 5}, {0, 0, 0});
    sun({-1, 0, 0}, true); // from +X: along the centre row the cosine grows from 0 at the middle to 1
    // Replaces the fixture's zero ambient, so that the side turned away from the sun is not simply
    // black.
    world.insert_resource(AmbientLight{glm::vec3(1.0f), 320.0f});
    StandardMaterial clay;
    clay.base_color = {0.35f, 0.25f, 0.15f, 1.0f};
    clay.perceptual_roughness = 1.0f;

    // The centre row, from just before the shadow line to 90 % of the radius on the lit side.
    const auto line_of = [&](const render::Pixels& px) {
        // The point of the sphere's front at this x and height 0. With the sun coming from +X the
        // cosine there is x / radius, so the sampled stretch covers -0.1 to 0.9; at x = 1.35, z is
        // about 0.65.
        const auto surface = [&](float x) { return glm::vec3(x, 0, std::sqrt(kRadius * kRadius - x * x)); };
        const glm::uvec2 from = pixel_at(cam, surface(-0.1f * kRadius));
        const glm::uvec2 to = pixel_at(cam, surface(0.9f * kRadius));
        std::vector<float> line;
        for (std::uint32_t x = from.x; x <= to.x; ++x) {
            line.push_back(luminance(px.at(x, kSize / 2)));
        }
        return line;
    };
    const auto text = [](const std::vector<float>& line) {
        std::string out;
        for (const float v : line) {
            out += std::to_string(static_cast<int>(v)) + " ";
        }
        return out;
    };
    const Entity ball = toon(sphere(kRadius), clay, {0, 0, 0});
    // render() runs before line_of() is entered, so the camera's global transform is ready for
    // pixel_at().
    const std::vector<float> toon_line = line_of(render(cam));
    // The standard sphere takes the same place, so the toon one has to go first.
    world.despawn(ball);
    standard(sphere(kRadius), clay, {0, 0, 0});
    const std::vector<float> standard_line = line_of(render(cam));
    SCOPED_TRACE("toon: " + text(toon_line));
    SCOPED_TRACE("standard: " + text(standard_line));

    // Guards the counts below, which would say little about a handful of pixels.
    ASSERT_GT(toon_line.size(), 40u);
    const LineProfile t = profile(toon_line);
    const LineProfile s = profile(standard_line);
    // Shade, half light and full light, with sharp edges between them.
    EXPECT_GE(t.plateaus, 3);
    // Three bands meet at two borders.
    EXPECT_GE(t.steps, 2);
    // Leaves room for a few in-between pixels at the borders but not for a smooth ramp.
    EXPECT_LE(t.gradual, 4);
    EXPECT_GT(t.flat_share, 0.85f);
    EXPECT_LE(t.levels, 8);
    EXPECT_GT(toon_line.back(), toon_line.front() + 60.0f);
    // The standard material brightens a little from pixel to pixel, without a step.
    EXPECT_EQ(s.steps, 0);
    // A smooth ramp has many distinct values: a line of 60 pixels needs more than 30, where the
    // toon line may have at most 8.
    EXPECT_GT(s.levels, static_cast<int>(standard_line.size()) / 2);
    EXPECT_GT(standard_line.back(), standard_line.front() + 60.0f);
}

// With only ambient light and emission, which the toon shader does not band, the toon copy
// looks exactly like its source: the copy carries every value of the material.
TEST_F(ToonImage, UnderAmbientLightTheToonCopyMatchesItsSource) {
    Assets<Image> images;
    Image swatch;
    swatch.width = 2;
    swatch.height = 2;
    // All four texels are equal, so neither texture coordinates nor filtering can affect the
    // sampled colour.
    for (int i = 0; i < 4; ++i) {
        swatch.rgba8.insert(swatch.rgba8.end(), {230, 120, 40, 255});
    }
    StandardMaterial coloured;
    coloured.base_color = {0.2f, 0.6f, 0.9f, 1.0f};
    StandardMaterial metal = coloured;
    metal.metallic = 1.0f;
    StandardMaterial shiny = coloured;
    shiny.reflectance = 1.0f;
    StandardMaterial glowing = coloured;
    glowing.emissive = {900.0f, 0.0f, 300.0f};
    StandardMaterial textured;
    textured.base_color_texture = images.add(swatch);
    struct Case {
        const char* name;
        StandardMaterial material;
    };
    // Three of the cases change a single value of the coloured one, so a mismatch points at the
    // value that was lost in the copy.
    const Case cases[] = {{"coloured", coloured},
                          {"metallic", metal},
                          {"reflective", shiny},
                          {"emissive", glowing},
                          {"textured", textured}};
    world.insert_resource(AmbientLight{glm::vec3(1.0f), 900.0f});
    const Entity cam = camera({0, 0, 6}, {0, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two boxes stand mirrored about the camera's axis. Their front faces are therefore
        // seen at mirrored angles, and view-dependent shading should agree at the two sampled face
        // centres, z = 0.75.
        const Entity a = standard(Mesh::cuboid({1.5f, 1.5f, 1.5f}), c.material, {-1.2f, 0, 0});
        const Entity b = toon(Mesh::cuboid({1.5f, 1.5f, 1.5f}), c.material, {1.2f, 0, 0});
        const render::Pixels px = render(cam);
        const std::uint8_t* source = pixel_of(px, cam, {-1.2f, 0, 0.75f});
        const std::uint8_t* copy = pixel_of(px, cam, {1.2f, 0, 0.75f});
        // Two black pixels would also match, so the source has to be visibly lit.
        EXPECT_GT(luminance(source), 5.0f);
        EXPECT_TRUE(near_rgba(copy, {source[0], source[1], source[2], source[3]}, 3));
        // The next case puts its boxes in the same two places.
        world.despawn(a);
        world.despawn(b);
    }
}

TEST_F(ToonImage, ToonSurfacesCastAndReceiveTheSunsShadow) {
    const Entity cam = camera({0, 8, 8}, {0, 0, 0});
    sun({0.05f, -1, 0.02f}, true);
    StandardMaterial ground_material;
    ground_material.perceptual_roughness = 1.0f;
    const Entity ground = toon(Mesh::plane(20), ground_material, {0, 0, 0});
    // The box spans 1.25 to 1.75 in height. With the sun nearly overhead its shadow shifts by less
    // than 0.1, so the square from -0.5 to 0.5 probed below lies well inside it.
    toon(Mesh::cuboid({1.5f, 0.5f, 1.5f}), StandardMaterial{}, {0, 1.5f, 0});
    const render::Pixels with_shadow = render(cam);
    const float open = luminance(pixel_of(with_shadow, cam, {4, 0, 0}));
    EXPECT_GT(open, 200.0f);
    // The whole shadow is the shade step: no lit specks (the ground's triangle seam crosses it).
    for (float z = -0.5f; z <= 0.5f; z += 0.25f) {
        for (float x = -0.5f; x <= 0.5f; x += 0.25f) {
            SCOPED_TRACE(testing::Message() << "at " << x << ", " << z);
            EXPECT_LT(luminance(pixel_of(with_shadow, cam, {x, 0, z})), 10.0f);
        }
    }

    // The same scene with just this marker added must bring the centre back to the open ground's
    // brightness, which shows that the darkness was a received shadow.
    world.insert(ground, NotShadowReceiver{});
    const render::Pixels ignored = render(cam);
    EXPECT_NEAR(luminance(pixel_of(ignored, cam, {0, 0, 0})), open, 4.0f);
}

TEST_F(ToonImage, PointLightsLightToonSurfacesWithinTheirRange) {
    // The small z offset keeps the view direction from being parallel to the up vector (0, 1, 0).
    const Entity cam = camera({0, 12, 0.01f}, {0, 0, 0});
    StandardMaterial ground_material;
    ground_material.perceptual_roughness = 1.0f;
    toon(Mesh::plane(20), ground_material, {0, 0, 0});
    // The light hangs 1 above the ground with a range of 5. The point below it is 1 away; the one
    // at x = 6 is sqrt(37), about 6.1 away, and so out of range.
    world.spawn(PointLight{glm::vec3(1.0f), 8000.0f, 5.0f}, Transform{{0, 1, 0}});
    const render::Pixels px = render(cam);
    const float under = luminance(pixel_of(px, cam, {0, 0, 0}));
    const float outside = luminance(pixel_of(px, cam, {6, 0, 0}));
    EXPECT_GT(under, 60.0f);
    EXPECT_LT(outside, 2.0f); // beyond the range: no light at all (no ambient here)
}

} // namespace
} // namespace velmora::client
