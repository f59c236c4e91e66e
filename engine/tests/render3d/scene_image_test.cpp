/*
 * Renders small scenes on the GPU and checks the pixels read back, for lighting, shadows, culling,
 * blending, textures and custom shaders. The SceneImage fixture owns the texture store, renderer,
 * world and assets; its helpers spawn cameras, suns and objects into that world. render()
 * propagates transforms and visibility, draws the target cameras and returns one camera's picture,
 * and pixel_of() finds the pixel that shows a world point. Expected colours are computed in linear
 * light, passed through the tone curve where a built-in material is drawn, and sRGB-encoded last.
 */
#include "gpu_fixture.hpp"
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
#include <cmath>

namespace velmora {
namespace {

using namespace std::chrono_literals;

// Targets are square, so the aspect ratio is 1, and pixel_of() has to project with this same size.
constexpr std::uint32_t kSize = 128;

// Weighs the stored bytes with the Rec. 709 factors. They add up to 1, so the result stays between
// 0 and 255 and thresholds such as 60 can be read as byte steps.
float luminance(const std::uint8_t* px) {
    return 0.2126f * px[0] + 0.7152f * px[1] + 0.0722f * px[2];
}

// The sRGB transfer curve, from linear light to the byte stored in the target: 0.5 becomes 188,
// not 128. Values outside 0 to 1 are clamped first, as the target cannot hold them.
int encode_srgb(float linear) {
    linear = std::clamp(linear, 0.0f, 1.0f);
    const float s = linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
    return static_cast<int>(std::lround(s * 255.0f));
}

// Full roughness spreads the highlight, so the brightness of two ground points can be compared
// although the camera sees them at different angles.
StandardMaterial rough() {
    StandardMaterial m;
    m.perceptual_roughness = 1.0f;
    return m;
}

// Unlit, so the expected pixel follows from the colour alone. The colour still passes through the
// tone curve, which is why tests compare with filmic_tone(1.0f) and not with 1.
StandardMaterial flat(glm::vec4 color, AlphaMode alpha = AlphaMode::Opaque, CullMode cull = CullMode::Back) {
    StandardMaterial m;
    m.base_color = color;
    m.alpha_mode = alpha;
    m.unlit = true;
    m.cull = cull;
    return m;
}

class SceneImage : public GpuTest {
  protected:
    // The store has to exist before the renderer, which is created from a reference to it. An
    // ASSERT leaves just this function, so the steps after a failed one are skipped.
    void SetUp() override {
        GpuTest::SetUp();
        ASSERT_TRUE(ctx);
        auto store = render::TextureStore::create(*ctx);
        ASSERT_TRUE(store.ok()) << store.error();
        textures = std::move(store.value());
        auto r = render::SceneRenderer::create(*ctx, *textures);
        ASSERT_TRUE(r.ok()) << r.error();
        renderer = std::move(r.value());
        // No ambient light by default: what no lamp reaches is black unless a test replaces this
        // resource.
        world.insert_resource(AmbientLight{glm::vec3(1.0f), 0.0f});
    }
    // Reverse order of SetUp: the renderer goes before the store it was given, and both go before
    // the base class tears down the GPU context they were created on.
    void TearDown() override {
        renderer.reset();
        textures.reset();
        GpuTest::TearDown();
    }

    // Each camera gets a target image of its own, so several can be drawn in one call and read
    // separately. Up is +Y, so the view must not run exactly along the y axis.
    Entity camera(const glm::vec3& eye, const glm::vec3& target, int order = 0,
                  glm::vec4 clear = {0, 0, 0, 1}) {
        auto image = textures->create_render_target(kSize, kSize);
        EXPECT_TRUE(image.ok());
        Camera3d cam;
        cam.order = order;
        cam.target = image.value();
        cam.clear_color = clear;
        return world.spawn(cam, Transform{eye}.looking_at(target, {0, 1, 0}));
    }
    // `travel` is the direction in which the light moves, not where it comes from: {-1, 0, 0}
    // lights the faces towards +X.
    Entity sun(const glm::vec3& travel, float lux, bool shadows) {
        DirectionalLight light;
        light.illuminance = lux;
        light.shadows = shadows;
        light.shadow_max_distance = 30.0f;
        // An up vector parallel to the view direction gives no orientation, so a nearly vertical
        // sun takes +Z as up instead of +Y.
        return world.spawn(light,
                           Transform{}.looking_at(travel, std::abs(travel.y) > 0.99f ? glm::vec3(0, 0, 1)
                                                                                     : glm::vec3(0, 1, 0)));
    }
    // Adds a new mesh and a new material on each call, so changing one object's material later
    // leaves the others alone.
    Entity object(const Mesh& mesh, const StandardMaterial& material, const glm::vec3& at) {
        return world.spawn(Mesh3d{meshes.add(mesh)}, MeshMaterial3d{materials.add(material)}, Transform{at});
    }
    // Both propagation steps must run first, or the renderer would draw with the transforms and
    // visibility of the previous call. All target cameras are drawn, though just the picture of
    // `cam` is read back. On an error the test is marked as failed and an empty picture may be
    // returned.
    render::Pixels render(Entity cam) {
        propagate_transforms(world);
        propagate_visibility(world);
        auto stats = renderer->render_target_cameras(world);
        EXPECT_TRUE(stats.ok()) << stats.error();
        auto px = render::read_pixels(*ctx, *textures->get(*world.get<Camera3d>(cam)->target));
        EXPECT_TRUE(px.ok()) << px.error();
        return px.ok() ? std::move(px.value()) : render::Pixels{};
    }
    // Call it after render(), because it projects with the GlobalTransform that the propagation
    // filled in. The result points into `px` and is valid as long as that picture is.
    const std::uint8_t* pixel_of(const render::Pixels& px, Entity cam, const glm::vec3& world_point) {
        const auto at = world_to_viewport(*world.get<Camera3d>(cam), *world.get<GlobalTransform>(cam),
                                          glm::vec2(kSize, kSize), world_point);
        EXPECT_TRUE(at);
        // A point on the right edge projects to x = 128, one past the last column, so it is pulled
        // back to 127.
        const auto x = std::clamp<std::uint32_t>(static_cast<std::uint32_t>(at->x), 0, kSize - 1);
        const auto y = std::clamp<std::uint32_t>(static_cast<std::uint32_t>(at->y), 0, kSize - 1);
        return px.at(x, y);
    }

    std::unique_ptr<render::TextureStore> textures;
    std::unique_ptr<render::SceneRenderer> renderer;
    World world;
    Assets<Mesh> meshes;
    Assets<StandardMaterial> materials;
};

TEST_F(SceneImage, LitCubeIsBrighterOnItsLitSide) {
    const Entity cam = camera({4, 1, 4}, {0, 0, 0});
    sun({-1, 0, 0}, 12000.0f, false); // light comes from +X
    world.insert_resource(AmbientLight{glm::vec3(1.0f), 320.0f});
    object(Mesh::cuboid({1, 1, 1}), rough(), {0, 0, 0});
    const render::Pixels px = render(cam);
    // The cube's half size is 0.5, so x = 0.5 lies on the +X face and z = 0.5 on the +Z face. The
    // light travels along -X and so just grazes the +Z face, which leaves it the ambient part.
    const float lit = luminance(pixel_of(px, cam, {0.5f, 0.0f, 0.1f}));    // +X face
    const float shaded = luminance(pixel_of(px, cam, {0.1f, 0.0f, 0.5f})); // +Z face, ambient only
    EXPECT_GT(lit, shaded + 60.0f) << lit << " vs " << shaded;
    EXPECT_GT(shaded, 10.0f);     // the ambient light reaches it
    EXPECT_EQ(px.at(0, 0)[0], 0); // background stays the clear colour
}

TEST_F(SceneImage, ShadowedPointIsDarkerThanAnUnshadowedOne) {
    const Entity cam = camera({0, 8, 8}, {0, 0, 0});
    const Entity light = sun({0.05f, -1, 0.02f}, 12000.0f, true);
    object(Mesh::plane(20), rough(), {0, 0, 0});
    object(Mesh::cuboid({1.5f, 0.5f, 1.5f}), StandardMaterial{}, {0, 1.5f, 0});
    const render::Pixels with_shadow = render(cam);
    // The light falls almost straight down: from a height of 1.5 it shifts by 0.075 in x and 0.03
    // in z, so the shadow of the 1.5 wide box covers the origin. The camera still sees the ground
    // there, as its ray is at z = 1.25 when it reaches the box's underside, in front of the box's
    // edge at 0.75.
    const float shadowed = luminance(pixel_of(with_shadow, cam, {0, 0, 0}));
    const float open = luminance(pixel_of(with_shadow, cam, {4, 0, 0}));
    EXPECT_LT(shadowed + 60.0f, open) << shadowed << " vs " << open;

    // Without shadows the same point is as bright as the open ground.
    world.get_mut<DirectionalLight>(light)->shadows = false;
    const render::Pixels without = render(cam);
    EXPECT_NEAR(luminance(pixel_of(without, cam, {0, 0, 0})), open, 8.0f);
}

TEST_F(SceneImage, NotShadowReceiverStaysLitUnderACaster) {
    const Entity cam = camera({0, 8, 8}, {0, 0, 0});
    sun({0.05f, -1, 0.02f}, 12000.0f, true);
    const Entity ground = object(Mesh::plane(20), rough(), {0, 0, 0});
    const Entity caster = object(Mesh::cuboid({1.5f, 0.5f, 1.5f}), StandardMaterial{}, {0, 1.5f, 0});
    // The box still casts here, so the ground stays bright at the origin because of its own marker
    // alone.
    world.insert(ground, NotShadowReceiver{});
    const render::Pixels receiver_off = render(cam);
    const float open = luminance(pixel_of(receiver_off, cam, {4, 0, 0}));
    EXPECT_NEAR(luminance(pixel_of(receiver_off, cam, {0, 0, 0})), open, 8.0f);
    world.remove<NotShadowReceiver>(ground);
    // The roles are swapped: the ground receives shadows again, and now the missing caster has to
    // keep the origin as bright as the open ground measured in the first picture.
    world.insert(caster, NotShadowCaster{});
    const render::Pixels caster_off = render(cam);
    EXPECT_NEAR(luminance(pixel_of(caster_off, cam, {0, 0, 0})), open, 8.0f);
}

// The largest difference of any channel of any pixel.
int largest_difference(const render::Pixels& a, const render::Pixels& b) {
    EXPECT_EQ(a.rgba.size(), b.rgba.size());
    int largest = 0;
    // Pictures of different sizes already failed above; stopping at the shorter one keeps the loop
    // from reading past its end.
    for (std::size_t i = 0; i < std::min(a.rgba.size(), b.rgba.size()); ++i) {
        largest = std::max(largest, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    }
    return largest;
}

// Draws one scene with and without culling and demands the same picture from fewer draws. The
// scene holds objects inside, across and outside the view, and a caster that can be seen through
// its shadow alone.
TEST_F(SceneImage, LeavingOutDrawsOutsideTheViewKeepsThePicture) {
    const Entity cam = camera({0, 6, 10}, {0, 0, 0});
    sun({1, -1, 0.2f}, 12000.0f, true); // light travels towards +X
    world.insert_resource(AmbientLight{glm::vec3(1.0f), 320.0f});
    object(Mesh::plane(60), rough(), {0, 0, 0});
    // Boxes of unequal sizes on a grid wider and deeper than the view, some half in it.
    for (int x = -12; x <= 12; x += 3) {
        for (int z = -24; z <= 9; z += 3) {
            // Five sizes from 0.6 to 1.0. The smallest x + z is -36, and adding 40 keeps the
            // remainder from going negative: for x = -12 and z = -24 it is 4 % 5 = 4, a size of
            // 1.0.
            const float size = 0.6f + 0.1f * static_cast<float>((x + z + 40) % 5);
            // A box is 1.5 times its size high, so lifting its centre by 0.75 times the size
            // stands it on the ground.
            object(Mesh::cuboid({size, size * 1.5f, size}), rough(), {x, size * 0.75f, z});
        }
    }
    // Boxes far behind the camera, beyond the reach of its shadows too.
    for (int x = -12; x <= 12; x += 6) {
        object(Mesh::cuboid({1, 1, 1}), rough(), {x, 0.5f, 60});
    }
    // A column left of the view whose shadow falls into it.
    const Entity column = object(Mesh::cuboid({1, 10, 1}), rough(), {-14, 5, 0});

    // Done by hand and not through render(), because the statistics of both runs are needed and
    // render() drops them.
    propagate_transforms(world);
    propagate_visibility(world);
    auto culled = renderer->render_target_cameras(world);
    ASSERT_TRUE(culled.ok()) << culled.error();
    auto with_culling = render::read_pixels(*ctx, *textures->get(*world.get<Camera3d>(cam)->target));
    // Nothing moves between the two runs, so the transforms need no new propagation and culling is
    // the one difference.
    renderer->set_culling(false);
    auto all = renderer->render_target_cameras(world);
    ASSERT_TRUE(all.ok()) << all.error();
    auto without_culling = render::read_pixels(*ctx, *textures->get(*world.get<Camera3d>(cam)->target));
    ASSERT_TRUE(with_culling.ok() && without_culling.ok());

    // No tolerance: a draw left out by mistake could change just a few pixels by a little.
    EXPECT_EQ(largest_difference(with_culling.value(), without_culling.value()), 0);
    EXPECT_GT(culled.value().culled, 0u);
    EXPECT_EQ(all.value().culled, 0u);
    EXPECT_LT(culled.value().opaque_draws, all.value().opaque_draws);
    EXPECT_LT(culled.value().triangles, all.value().triangles);
    // Casters outside the view still cast: the shadow pass keeps more draws than the view shows.
    EXPECT_GT(culled.value().shadow_draws, culled.value().opaque_draws);
    // The column out of view does change the picture: through its shadow.
    world.insert(column, Visibility::Hidden);
    // With the column hidden the picture must differ clearly. Otherwise its shadow was not in
    // view, and the comparison above would have said nothing about casters outside it.
    renderer->set_culling(true);
    EXPECT_GT(largest_difference(render(cam), with_culling.value()), 40);
}

// Renders `frames` times and gives the last frame's statistics.
render::SceneStats render_frames(render::SceneRenderer& renderer, World& world, int frames) {
    render::SceneStats last;
    for (int i = 0; i < frames; ++i) {
        propagate_transforms(world);
        propagate_visibility(world);
        auto stats = renderer.render_target_cameras(world);
        EXPECT_TRUE(stats.ok()) << stats.error();
        // A failed frame resets the statistics, so the caller does not mistake an earlier frame's
        // counts for the last one's.
        last = stats.ok() ? stats.value() : render::SceneStats{};
    }
    return last;
}

// Takes the shadow map through its states: settled, with one caster moving, and settled again. The
// pictures taken while moving and after are compared with those of a new renderer, which cannot
// hold anything left over from the old position.
TEST_F(SceneImage, KeptShadowMapFollowsAMovedCaster) {
    const Entity cam = camera({0, 8, 8}, {0, 0, 0});
    sun({0.05f, -1, 0.02f}, 12000.0f, true);
    object(Mesh::plane(20), rough(), {0, 0, 0});
    const Entity caster = object(Mesh::cuboid({1.5f, 0.5f, 1.5f}), StandardMaterial{}, {-2, 1.5f, 0});
    object(Mesh::cuboid({0.5f, 0.5f, 0.5f}), StandardMaterial{}, {3, 1.0f, -2});

    // Once everything stood still for a while, the kept map serves: nothing is drawn into it.
    const render::SceneStats settled = render_frames(*renderer, world, 12);
    // Zero shadow draws although three objects can cast: their depth comes from the map kept from
    // earlier frames.
    EXPECT_EQ(settled.shadow_draws, 0u);
    const render::Pixels before = render(cam);
    EXPECT_LT(luminance(pixel_of(before, cam, {-2, 0, 0})) + 60.0f,
              luminance(pixel_of(before, cam, {2, 0, 0})));

    // The caster moves: while it moves it is drawn over the kept map every frame...
    world.get_mut<Transform>(caster)->translation = {2, 1.5f, 0};
    const render::SceneStats moving = render_frames(*renderer, world, 2);
    // Just the moved box is drawn again; the ground and the small box, which stood still, are
    // taken from the kept map.
    EXPECT_EQ(moving.shadow_draws, 1u);
    const render::Pixels moved = render(cam);
    // ...and once it stands still again it is in the kept map, drawn once more.
    render_frames(*renderer, world, 12);
    const render::Pixels kept = render(cam);

    // A renderer that never saw the caster elsewhere draws the same picture.
    auto fresh = render::SceneRenderer::create(*ctx, *textures);
    ASSERT_TRUE(fresh.ok()) << fresh.error();
    render_frames(*fresh.value(), world, 1);
    auto reference = render::read_pixels(*ctx, *textures->get(*world.get<Camera3d>(cam)->target));
    ASSERT_TRUE(reference.ok());
    // Exact equality also catches a faint rest of the old shadow, for instance if the caster had
    // stayed in the kept map at x = -2.
    EXPECT_EQ(largest_difference(moved, reference.value()), 0);
    EXPECT_EQ(largest_difference(kept, reference.value()), 0);
    EXPECT_LT(luminance(pixel_of(kept, cam, {2, 0, 0})) + 60.0f, luminance(pixel_of(kept, cam, {-2, 0, 0})));
}

TEST_F(SceneImage, BlendedQuadMixesWithWhatIsBehindIt) {
    const glm::vec4 clear(0.2f, 0.6f, 0.2f, 1.0f);
    const Entity cam = camera({0, 0, 5}, {0, 0, 0}, 0, clear);
    // Back faces are culled by default in flat(), so just the front of the thin box is blended.
    // With its back drawn as well, red would be mixed in twice.
    const StandardMaterial glass = flat({1.0f, 0.0f, 0.0f, 0.5f}, AlphaMode::Blend);
    const Entity quad = object(Mesh::cuboid({2, 2, 0.01f}), glass, {0, 0, 0});
    (void)quad;
    const render::Pixels px = render(cam);
    const std::uint8_t* centre = px.at(kSize / 2, kSize / 2);
    const float red = filmic_tone(1.0f);
    // Half of the glass plus half of the background, mixed in linear light and encoded afterwards:
    // green is 0.5 * 0.6 = 0.3, which is stored as 149. The glass passes through the tone curve,
    // the clear colour does not.
    EXPECT_TRUE(near_rgba(centre,
                          {encode_srgb(0.5f * red + 0.5f * clear.r), encode_srgb(0.5f * clear.g),
                           encode_srgb(0.5f * clear.b), 255},
                          8));
    EXPECT_TRUE(
        near_rgba(px.at(2, 2), {encode_srgb(clear.r), encode_srgb(clear.g), encode_srgb(clear.b), 255}, 3));
}

TEST_F(SceneImage, BlendedDrawsAreSortedBackToFront) {
    const Entity cam = camera({0, 0, 5}, {0, 0, 0});
    const StandardMaterial red = flat({1, 0, 0, 0.5f}, AlphaMode::Blend);
    const StandardMaterial blue = flat({0, 0, 1, 0.5f}, AlphaMode::Blend);
    // Spawned near first: drawing in spawn order would put the far quad on top.
    object(Mesh::cuboid({2, 2, 0.01f}), red, {0, 0, 1});
    object(Mesh::cuboid({2, 2, 0.01f}), blue, {0, 0, -1});
    const render::Pixels px = render(cam);
    const std::uint8_t* centre = px.at(kSize / 2, kSize / 2);
    // In the wrong order the two results would swap, 0.25 * t of red and 0.5 * t of blue, which
    // the tolerance of 8 tells apart.
    const float t = filmic_tone(1.0f);
    // Blue first at half over black, then red at half on top.
    EXPECT_TRUE(near_rgba(centre, {encode_srgb(0.5f * t), 0, encode_srgb(0.25f * t), 255}, 8));
}

TEST_F(SceneImage, FrontCulledShellShowsOnlyItsInside) {
    const Entity cam = camera({0, 0, 6}, {0, 0, 0});
    const Entity shell =
        object(Mesh::cuboid({3, 3, 3}), flat({0, 0, 1, 1}, AlphaMode::Opaque, CullMode::Front), {0, 0, 0});
    // The same centre as the shell, but small enough to leave a wide ring of the shell's inside
    // visible around it.
    object(Mesh::cuboid({0.5f, 0.5f, 0.5f}), flat({0, 1, 0, 1}), {0, 0, 0});
    const float t = filmic_tone(1.0f);
    const render::Pixels front_culled = render(cam);
    // The inner box shows through the missing front wall; around it the far inside walls show.
    EXPECT_TRUE(near_rgba(front_culled.at(kSize / 2, kSize / 2), {0, encode_srgb(t), 0, 255}, 8));
    // The point lies on the missing front wall. The camera's ray through it is at x = 1.28 when it
    // passes the front of the inner box, which ends at 0.25, so it meets the shell's inside.
    EXPECT_TRUE(near_rgba(pixel_of(front_culled, cam, {1.0f, 1.0f, 1.5f}), {0, 0, encode_srgb(t), 255}, 8));

    // Culling back faces instead hides the inner box behind the front wall.
    materials.get_mut(world.get<MeshMaterial3d>(shell)->material)->cull = CullMode::Back;
    // The material was already drawn once with front culling, so the renderer also has to take up
    // the changed cull mode on the next frame.
    const render::Pixels back_culled = render(cam);
    EXPECT_TRUE(near_rgba(back_culled.at(kSize / 2, kSize / 2), {0, 0, encode_srgb(t), 255}, 8));
}

TEST_F(SceneImage, RenderTargetCamerasShowTheirSceneInOrder) {
    // The orders differ from the default of one shared value so that both cameras have a fixed
    // place in the same render call; each has its own clear colour to show whose picture was read.
    const Entity preview = camera({0, 0, 3}, {0, 0, 0}, -1, {0.0f, 0.0f, 0.0f, 1.0f});
    const Entity main = camera({0, 0, -3}, {0, 0, 0}, 0, {1.0f, 1.0f, 1.0f, 1.0f});
    // A quad facing +Z only: the preview sees it, the main camera (behind it) does not.
    object(Mesh::cuboid({1, 1, 0.01f}), flat({1, 1, 0, 1}), {0, 0, 0});
    propagate_transforms(world);
    propagate_visibility(world);
    // One call draws both cameras, and its statistics cover the two together.
    auto stats = renderer->render_target_cameras(world);
    ASSERT_TRUE(stats.ok()) << stats.error();
    auto preview_px = render::read_pixels(*ctx, *textures->get(*world.get<Camera3d>(preview)->target));
    auto main_px = render::read_pixels(*ctx, *textures->get(*world.get<Camera3d>(main)->target));
    ASSERT_TRUE(preview_px.ok() && main_px.ok());
    const float t = filmic_tone(1.0f);
    EXPECT_TRUE(
        near_rgba(preview_px.value().at(kSize / 2, kSize / 2), {encode_srgb(t), encode_srgb(t), 0, 255}, 8));
    EXPECT_TRUE(near_rgba(preview_px.value().at(1, 1), {0, 0, 0, 255}, 2));
    // White stays 255, while a material of colour 1 comes out darker through the tone curve, so
    // the clear colour is written as given.
    EXPECT_TRUE(near_rgba(main_px.value().at(1, 1), {255, 255, 255, 255}, 2));
    // The main camera sees the quad's back: it is drawn too (both faces are sides of a thin box).
    EXPECT_EQ(stats.value().opaque_draws, 2u);
}

TEST_F(SceneImage, HiddenEntitiesAndUnloadedAssetsAreNotDrawn) {
    const Entity cam = camera({0, 0, 5}, {0, 0, 0});
    const Entity box = object(Mesh::cuboid({2, 2, 2}), flat({1, 1, 1, 1}), {0, 0, 0});
    world.insert(box, Visibility::Hidden);
    Mesh broken;
    broken.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Index 7 points past the three positions. The renderer has to skip this mesh and still draw
    // the frame, since render() fails the test on an error.
    broken.indices = std::vector<std::uint32_t>{0, 1, 7};
    object(broken, StandardMaterial{}, {0, 0, 0});
    world.spawn(Mesh3d{}, MeshMaterial3d{materials.add({})}, Transform{}); // no mesh
    // All three objects would touch the centre of the picture if they were drawn, so one black
    // pixel there covers the three cases.
    const render::Pixels px = render(cam);
    EXPECT_TRUE(near_rgba(px.at(kSize / 2, kSize / 2), {0, 0, 0, 255}, 2));
}

TEST_F(SceneImage, CustomMaterialUniformColourAppears) {
    test::TempDir dir;
    dir.write("shaders/flat.frag", R"(#version 450
layout(location = 0) in vec3 in_world;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec2 in_uv;
layout(location = 3) in vec4 in_color;
layout(set = 1, binding = 0) uniform Material { vec4 color; } material;
layout(location = 0) out vec4 out_color;
void main() { out_color = material.color; }
)");
    AssetServer server(dir.path());
    CustomMaterial custom;
    custom.fragment = server.load_shader("shaders/flat.frag");
    // Sixteen bytes, matching the single vec4 in the shader's uniform block.
    custom.set_uniforms(glm::vec4(0.0f, 0.5f, 1.0f, 1.0f));
    // Shaders load in the background; without the wait the box could be missing from the one frame
    // drawn here.
    ASSERT_TRUE(server.wait_all(10s));
    ASSERT_TRUE(custom.fragment.is_loaded());
    Assets<CustomMaterial> customs;
    const Entity cam = camera({0, 0, 5}, {0, 0, 0});
    world.spawn(Mesh3d{meshes.add(Mesh::cuboid({2, 2, 2}))}, CustomMaterial3d{customs.add(custom)},
                Transform{});
    const render::Pixels px = render(cam);
    // The shader writes its colour straight to the target, so there is no tone curve: 0.5 is just
    // sRGB-encoded to 188, and 1.0 gives the full 255.
    EXPECT_TRUE(near_rgba(px.at(kSize / 2, kSize / 2), {0, encode_srgb(0.5f), 255, 255}, 3));
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

Image checkerboard(std::uint32_t side, bool mipmaps) {
    Image img;
    img.width = side;
    img.height = side;
    // The bytes are taken as linear values, so black and white average to 0.5, the value the grey
    // check starts from.
    img.settings.srgb = false;
    img.settings.mipmaps = mipmaps;
    img.settings.sampler.mag_filter = FilterMode::Linear;
    img.settings.sampler.min_filter = FilterMode::Linear;
    img.settings.sampler.mipmap_filter = FilterMode::Linear;
    img.settings.sampler.address_u = AddressMode::Repeat;
    img.settings.sampler.address_v = AddressMode::Repeat;
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            // Neighbours in a row and in a column differ, so a block of 2 x 2 texels holds two
            // white and two black ones and already the first smaller mip level is an even grey.
            const std::uint8_t v = ((x + y) % 2 == 0) ? 255 : 0;
            img.rgba8.insert(img.rgba8.end(), {v, v, v, 255});
        }
    }
    return img;
}

// With a single texel the sampled colour does not depend on uvs or filtering.
Image one_texel(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Image img;
    img.width = 1;
    img.height = 1;
    img.settings.srgb = false;
    img.rgba8 = {r, g, b, 255};
    return img;
}

// A custom material's set is written again when one of its textures changes (and only then).
TEST_F(SceneImage, CustomMaterialShowsItsNewTextureAfterItChanged) {
    test::TempDir dir;
    dir.write("shaders/texel.frag", R"(#version 450
layout(location = 0) in vec3 in_world;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec2 in_uv;
layout(location = 3) in vec4 in_color;
layout(set = 1, binding = 0) uniform Material { vec4 tint; } material;
layout(set = 1, binding = 1) uniform sampler2D texel;
layout(location = 0) out vec4 out_color;
void main() { out_color = texture(texel, vec2(0.5)) * material.tint; }
)");
    AssetServer server(dir.path());
    Assets<Image> images;
    CustomMaterial custom;
    custom.fragment = server.load_shader("shaders/texel.frag");
    // A white tint passes the texture's colour through unchanged.
    custom.set_uniforms(glm::vec4(1.0f));
    custom.textures = {images.add(one_texel(255, 0, 0))};
    ASSERT_TRUE(server.wait_all(10s));
    Assets<CustomMaterial> customs;
    const Handle<CustomMaterial> material = customs.add(custom);
    const Entity cam = camera({0, 0, 5}, {0, 0, 0});
    world.spawn(Mesh3d{meshes.add(Mesh::cuboid({2, 2, 2}))}, CustomMaterial3d{material}, Transform{});
    EXPECT_TRUE(near_rgba(render(cam).at(kSize / 2, kSize / 2), {255, 0, 0, 255}, 3));
    // The material keeps its handle and just its texture is exchanged, after a frame was drawn
    // with the old one.
    customs.get_mut(material)->textures[0] = images.add(one_texel(0, 0, 255));
    // The first frame shows that the change arrives at once, the second that no older state comes
    // back.
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_TRUE(near_rgba(render(cam).at(kSize / 2, kSize / 2), {0, 0, 255, 255}, 3));
    }
    // Now the uniforms change and the texture stays. The tint takes away red alone, so the blue
    // texel must look the same.
    customs.get_mut(material)->set_uniforms(glm::vec4(0.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(near_rgba(render(cam).at(kSize / 2, kSize / 2), {0, 0, 255, 255}, 3));
    // A second exchange after a frame without one: green times the tint (0, 1, 1) is still green,
    // so the new texel shows unchanged.
    customs.get_mut(material)->textures[0] = images.add(one_texel(0, 255, 0));
    EXPECT_TRUE(near_rgba(render(cam).at(kSize / 2, kSize / 2), {0, 255, 0, 255}, 3));
}

// A fine checkerboard seen from far away: with mipmaps it averages to grey, without it aliases
// to black or white texels.
TEST_F(SceneImage, MipmappedTexturesAverageWhenMinified) {
    Assets<Image> images;
    const Entity cam = camera({0, 0, 30}, {0, 0, 0});
    StandardMaterial mipped = flat({1, 1, 1, 1});
    mipped.base_color_texture = images.add(checkerboard(256, true));
    StandardMaterial plain = flat({1, 1, 1, 1});
    plain.base_color_texture = images.add(checkerboard(256, false));
    const Entity a = object(Mesh::cuboid({3, 3, 0.01f}), mipped, {-2, 0, 0});
    const Entity b = object(Mesh::cuboid({3, 3, 0.01f}), plain, {2, 0, 0});
    (void)a;
    (void)b;
    const render::Pixels px = render(cam);
    // The average of the texels is 0.5 in linear light; as the base colour of an unlit material it
    // passes through the tone curve before it is encoded.
    const int grey = encode_srgb(filmic_tone(0.5f));
    for (const float dy : {-0.6f, 0.0f, 0.6f}) {
        // `dy` shifts x and y together, so the samples lie on a diagonal across the quad, whose
        // centre is at x = -2.
        const std::uint8_t* m = pixel_of(px, cam, {-2.0f + dy, dy, 0.01f});
        EXPECT_NEAR(m[0], grey, 30) << "mipmapped";
    }
    int extremes = 0;
    for (const float dy : {-0.6f, -0.3f, 0.0f, 0.3f, 0.6f}) {
        const std::uint8_t* p = pixel_of(px, cam, {2.0f + dy, dy, 0.01f});
        // Counts pixels close to black or white. Where a sample lands between two texels the
        // filter may still give a grey, so one of the five is allowed to miss.
        extremes += (p[0] < 40 || p[0] > 200) ? 1 : 0;
    }
    EXPECT_GE(extremes, 4) << "without mipmaps the texels alias";
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// Custom shaders see the app's elapsed time through the view block.
TEST_F(SceneImage, CustomMaterialSeesTheGlobalTime) {
    test::TempDir dir;
    // The shader repeats all the fields before `globals`, because their sizes decide where it is
    // read: two matrices and five vectors put it at byte 2 * 64 + 5 * 16 = 208.
    dir.write("shaders/clock.frag", R"(#version 450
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
    CustomMaterial clock;
    clock.fragment = server.load_shader("shaders/clock.frag");
    ASSERT_TRUE(server.wait_all(10s));
    Assets<CustomMaterial> customs;
    const Entity cam = camera({0, 0, 5}, {0, 0, 0});
    world.spawn(Mesh3d{meshes.add(Mesh::cuboid({2, 2, 2}))}, CustomMaterial3d{customs.add(clock)},
                Transform{});
    // The shader shows the fraction of the seconds: 0.25 stays as it is, and 2.75 gives 0.75,
    // which also covers a time above one second.
    for (const float t : {0.25f, 2.75f}) {
        Time time;
        time.elapsed_seconds = t;
        // Replaces the Time of the previous round, so the same renderer has to pick up the new
        // value for its next frame.
        world.insert_resource(time);
        const render::Pixels px = render(cam);
        EXPECT_TRUE(near_rgba(px.at(kSize / 2, kSize / 2), {encode_srgb(t - std::floor(t)), 0, 0, 255}, 3))
            << t;
    }
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

TEST_F(SceneImage, PointLightLightsOnlyWithinItsRange) {
    // Almost straight above the ground; the small z keeps the view direction from being parallel
    // to the camera's up vector.
    const Entity cam = camera({0, 12, 0.01f}, {0, 0, 0});
    object(Mesh::plane(20), rough(), {0, 0, 0});
    world.spawn(PointLight{glm::vec3(1.0f), 8000.0f, 5.0f}, Transform{{0, 1, 0}});
    const render::Pixels px = render(cam);
    const float under = luminance(pixel_of(px, cam, {0, 0, 0}));
    const float near_edge = luminance(pixel_of(px, cam, {3, 0, 0}));
    // From the light at height 1, the point at x = 3 is 3.16 away and inside the range of 5, while
    // x = 6 is 6.08 away and outside it.
    const float outside = luminance(pixel_of(px, cam, {6, 0, 0}));
    EXPECT_GT(under, near_edge + 20.0f) << under << " " << near_edge;
    EXPECT_GT(near_edge, outside);
    EXPECT_LT(outside, 2.0f); // beyond the range: no light at all (no ambient here)
}

TEST_F(SceneImage, EmissiveGlowsAndMaskedTexelsAreCut) {
    const Entity cam = camera({0, 0, 6}, {0, 0, 0}, 0, {0, 0, 1, 1});
    StandardMaterial glow;
    // A black base colour reflects nothing, so the red that is measured can come from the emission
    // alone.
    glow.base_color = {0, 0, 0, 1};
    glow.emissive = {4000.0f, 0.0f, 0.0f}; // HDR: far above 1 before exposure
    object(Mesh::cuboid({1, 1, 1}), glow, {-1.5f, 0, 0});
    StandardMaterial cut = flat({0, 1, 0, 0.3f}, AlphaMode::Mask);
    // The alpha of 0.3 is the same all over the box and below the cutoff, so the whole box
    // disappears and the blue clear colour shows in its place.
    cut.alpha_cutoff = 0.5f;
    object(Mesh::cuboid({1, 1, 1}), cut, {1.5f, 0, 0});
    const render::Pixels px = render(cam);
    // The front faces lie at z = 0.5; both samples are taken at the centre of one.
    const std::uint8_t* lit = pixel_of(px, cam, {-1.5f, 0, 0.5f});
    EXPECT_GT(lit[0], 200); // no light in the scene, yet bright red
    EXPECT_LT(lit[1], 10);
    EXPECT_TRUE(near_rgba(pixel_of(px, cam, {1.5f, 0, 0.5f}), {0, 0, 255, 255}, 2)); // cut away
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// A custom shader that shows the sun's shadow map where its draw record says it receives it:
// white where lit, black in shadow.
constexpr const char* kShadowProbe = R"(#version 450
layout(location = 0) in vec3 in_world;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec2 in_uv;
layout(location = 3) in vec4 in_color;
layout(location = 4) flat in uint in_draw;
layout(set = 0, binding = 0) uniform View {
    mat4 view_proj; mat4 light_view_proj;
    vec4 camera_position; vec4 sun_direction; vec4 sun_color; vec4 shadow_params; vec4 ambient;
    vec4 globals;
} view;
struct DrawData { mat4 model; mat4 normal_matrix; vec4 base_color; vec4 emissive_roughness; vec4 params; };
layout(std430, set = 0, binding = 1) readonly buffer Draws { DrawData draws[]; };
layout(set = 0, binding = 2) uniform sampler2DShadow shadow_map;
layout(location = 0) out vec4 out_color;
void main() {
    float lit = 1.0;
    if ((floatBitsToUint(draws[in_draw].params.w) & 4u) != 0u) {
        vec4 c = view.light_view_proj * vec4(in_world + vec3(0.0, 0.05, 0.0), 1.0);
        vec3 s = c.xyz / c.w;
        lit = texture(shadow_map, vec3(s.xy * 0.5 + 0.5, s.z));
    }
    out_color = vec4(vec3(lit), 1.0);
}
)";

// Custom materials see their own draw record and the sun's shadow map, and cast shadows too.
TEST_F(SceneImage, CustomMaterialReceivesAndCastsTheSunsShadow) {
    test::TempDir dir;
    // The probe starts with full light and looks up the shadow map just when bit 4 of its draw
    // record is set. It lifts the point by 0.05 so that the ground does not shadow itself, and
    // maps x and y from -1..1 to the 0..1 of texture coordinates.
    dir.write("shaders/probe.frag", kShadowProbe);
    AssetServer server(dir.path());
    CustomMaterial probe;
    probe.fragment = server.load_shader("shaders/probe.frag");
    ASSERT_TRUE(server.wait_all(10s));
    ASSERT_TRUE(probe.fragment.is_loaded());
    Assets<CustomMaterial> customs;
    const Entity cam = camera({0, 8, 8}, {0, 0, 0});
    sun({0.05f, -1, 0.02f}, 12000.0f, true);
    const Entity ground =
        world.spawn(Mesh3d{meshes.add(Mesh::plane(20))}, CustomMaterial3d{customs.add(probe)}, Transform{});
    // The caster is drawn with the custom material as well: its shadow comes from the custom draw.
    world.spawn(Mesh3d{meshes.add(Mesh::cuboid({1.5f, 0.5f, 1.5f}))}, CustomMaterial3d{customs.add(probe)},
                Transform{{0, 1.5f, 0}});
    const render::Pixels received = render(cam);
    // The probe writes 0 in shadow and 1 in light, without lighting or tone curve, so these limits
    // leave room for soft shadow edges but not for a half-lit result.
    EXPECT_LT(luminance(pixel_of(received, cam, {0, 0, 0})), 20.0f);
    EXPECT_GT(luminance(pixel_of(received, cam, {4, 0, 0})), 235.0f);

    // The marker has to reach the shader through the ground's draw record: with the bit cleared
    // the probe skips the lookup and stays white, although the box above still casts.
    world.insert(ground, NotShadowReceiver{});
    const render::Pixels ignored = render(cam);
    EXPECT_GT(luminance(pixel_of(ignored, cam, {0, 0, 0})), 235.0f);
}

} // namespace
} // namespace velmora
