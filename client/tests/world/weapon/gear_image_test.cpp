// A warrior holding a sword and a shield, drawn off-screen on the software driver with the
// validation layers on: the gear shows at the hands and nowhere else.
#include "gpu_fixture.hpp"

#include "world/entities/mesh_bounds.hpp"
#include "world/weapon/gear_harness.hpp"

#include <velmora/render/readback.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/scene_renderer.hpp>
#include <velmora/scene/propagate.hpp>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace velmora::client {
namespace {

using namespace testing;

// Side of the square render target and of the viewport used for projection. Both must be the same
// size, or projected points would not line up with the pixels read back.
constexpr std::uint32_t kSize = 256;

// A screen rectangle in pixels, inclusive.
struct Rect {
    // Starts inside out, with the low corner above the high one, so the first added point sets all
    // four edges. empty() relies on this to tell that nothing was added.
    int x0 = std::numeric_limits<int>::max(), y0 = std::numeric_limits<int>::max();
    int x1 = std::numeric_limits<int>::min(), y1 = std::numeric_limits<int>::min();
    // The casts drop the fraction, so 99.7 becomes 99. Callers allow for this with the margin of
    // contains().
    void add(const glm::vec2& p) {
        x0 = std::min(x0, static_cast<int>(p.x));
        y0 = std::min(y0, static_cast<int>(p.y));
        x1 = std::max(x1, static_cast<int>(p.x));
        y1 = std::max(y1, static_cast<int>(p.y));
    }
    [[nodiscard]] bool contains(int x, int y, int margin = 0) const {
        return x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin;
    }
    [[nodiscard]] bool empty() const { return x0 > x1; }
};

// The world-space box around every mesh below a gear model.
struct WorldBox {
    // The high corner starts at lowest() because min() of a float is the smallest positive value,
    // which would keep a box of negative coordinates from closing around them.
    glm::vec3 lo{std::numeric_limits<float>::max()};
    glm::vec3 hi{std::numeric_limits<float>::lowest()};
    void add(const glm::vec3& p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // On each axis at most one of the two differences is positive, and the clamp to zero removes
    // axes on which the point lies within the box. For a box from 0 to 1 and the point (1.3, 0.5,
    // 1.4) the gaps are (0.3, 0, 0.4), so the distance is 0.5. A point inside gives 0.
    [[nodiscard]] float distance_to(const glm::vec3& p) const {
        return glm::length(glm::max(glm::max(lo - p, p - hi), glm::vec3(0.0f)));
    }
};

// Draws a GearApp world into an off-screen image and maps world positions to its pixels. A test
// calls light_and_camera() first, then render(), and only then the measuring helpers, which read
// the matrices that render() brings up to date.
class GearImage : public GpuTest {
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
    }
    void TearDown() override {
        // The renderer was created on top of the texture store, so it goes first, and both go
        // before the base fixture is torn down.
        renderer.reset();
        textures.reset();
        GpuTest::TearDown();
    }

    // Daylight without shadows, so that the gear changes only the pixels it covers; the camera
    // sees the figure from its front left.
    void light_and_camera(World& world) {
        world.insert_resource(AmbientLight{glm::vec3(srgb_color(0.85f, 0.85f, 0.9f)), 320.0f});
        DirectionalLight sun;
        sun.illuminance = 12000.0f;
        world.spawn(sun, Transform{}.looking_at(glm::normalize(glm::vec3(-0.3f, -1.0f, -0.6f)), {0, 1, 0}));
        auto image = textures->create_render_target(kSize, kSize);
        ASSERT_TRUE(image.ok());
        Camera3d cam;
        cam.target = image.value();
        cam.clear_color = {0.0f, 0.0f, 0.0f, 1.0f};
        camera = world.spawn(cam, Transform{{1.7f, 1.5f, 2.6f}}.looking_at({0.0f, 0.95f, 0.2f}, {0, 1, 0}));
    }

    // The sun and camera are spawned after the app's last frame, so transforms and visibility are
    // propagated here before drawing. Failures use EXPECT, because a fatal assertion cannot be
    // used in a function that returns a value. A failed readback gives empty pixels, which the
    // test rejects by size.
    render::Pixels render(World& world) {
        propagate_transforms(world);
        propagate_visibility(world);
        auto stats = renderer->render_target_cameras(world);
        EXPECT_TRUE(stats.ok()) << stats.error();
        auto px = render::read_pixels(*ctx, *textures->get(*world.get<Camera3d>(camera)->target));
        EXPECT_TRUE(px.ok()) << px.error();
        return px.ok() ? std::move(px.value()) : render::Pixels{};
    }

    // Gives pixel coordinates in the target image, or nothing when the point cannot be projected.
    std::optional<glm::vec2> project(World& world, const glm::vec3& point) {
        return world_to_viewport(*world.get<Camera3d>(camera), *world.get<GlobalTransform>(camera),
                                 glm::vec2(kSize, kSize), point);
    }

    // Walks the gear's whole subtree, as the meshes sit on nodes below the gear entity. Primitives
    // without bounds are skipped.
    WorldBox world_box(World& world, Entity gear) {
        WorldBox box;
        std::vector<Entity> stack{gear};
        while (!stack.empty()) {
            const Entity e = stack.back();
            stack.pop_back();
            if (const GltfPrimitiveRef* prim = world.get<GltfPrimitiveRef>(e)) {
                if (const auto b = bounds_of(prim->get())) {
                    const glm::mat4& m = world.get<GlobalTransform>(e)->matrix;
                    // The three low bits of i pick the sign on each axis: i = 5 gives (1, -1, 1).
                    // All eight corners are needed because a rotated box can have its extremes at
                    // any of them.
                    for (int i = 0; i < 8; ++i) {
                        const glm::vec3 corner{i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f,
                                               i & 4 ? 1.0f : -1.0f};
                        box.add(glm::vec3(m * glm::vec4(b->centre + corner * b->half_extents, 1.0f)));
                    }
                }
            }
            if (const Children* c = world.get<Children>(e)) {
                stack.insert(stack.end(), c->entities.begin(), c->entities.end());
            }
        }
        return box;
    }

    Rect screen_rect(World& world, const WorldBox& box) {
        Rect r;
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner{i & 1 ? box.hi.x : box.lo.x, i & 2 ? box.hi.y : box.lo.y,
                                   i & 4 ? box.hi.z : box.lo.z};
            // A corner that does not project is left out. If none does, the rectangle stays empty,
            // which the test checks for.
            if (const auto p = project(world, corner)) {
                r.add(*p);
            }
        }
        return r;
    }

    std::unique_ptr<render::TextureStore> textures;
    std::unique_ptr<render::SceneRenderer> renderer;
    Entity camera{};
};

// The byte values widen to int before subtracting, so differences can be negative without
// wrapping. Alpha is ignored. A change of 4 in each channel sums to 12 and still counts as equal;
// 13 counts as different.
bool differs(const render::Pixels& a, const render::Pixels& b, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = a.at(x, y);
    const std::uint8_t* q = b.at(x, y);
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12;
}

TEST_F(GearImage, ASwordAndAShieldShowAtTheHands) {
    GearApp g(AppState::Game, VELMORA_TEST_ASSET_DIR);
    World& world = g.world();
    const Entity figure = world.spawn(SceneRoot{g.assets().load_scene("models/body_warrior.glb#Scene0")},
                                      GearAttach{}, PreviewEquipment{}, Transform{}, GlobalTransform{},
                                      Visibility::Inherited, InheritedVisibility{});
    ASSERT_TRUE(g.settle());
    ASSERT_TRUE(world.get<GearAttach>(figure)->walked);
    light_and_camera(world);
    const render::Pixels bare = render(world);

    // The figure was spawned with an empty PreviewEquipment because equip() changes that component
    // in place. settle() runs a frame before it looks at the pending count, so the new models are
    // requested before it can return.
    g.equip(figure, {{"MainHand", "Sword_08"}, {"OffHand", "Shield_08"}});
    ASSERT_TRUE(g.settle());
    const render::Pixels armed = render(world);
    ASSERT_EQ(bare.rgba.size(), armed.rgba.size());
    ASSERT_FALSE(armed.rgba.empty());
    // Optional output for looking at the frames; a failed write does not affect the result.
    if (const char* dir = std::getenv("VELMORA_TEST_SHOT_DIR")) {
        (void)render::write_png(std::string(dir) + "/gear_bare.png", bare);
        (void)render::write_png(std::string(dir) + "/gear_armed.png", armed);
    }

    const std::vector<Entity> sword = g.gear_of<WeaponModel>(figure);
    const std::vector<Entity> shield = g.gear_of<OffhandModel>(figure);
    ASSERT_EQ(sword.size(), 1u);
    ASSERT_EQ(shield.size(), 1u);
    const GearAttach& attach = *world.get<GearAttach>(figure);
    const glm::vec3 hand_r = world.get<GlobalTransform>(attach.anchors.at("hand_r"))->translation();
    const glm::vec3 hand_l = world.get<GlobalTransform>(attach.anchors.at("hand_l"))->translation();

    // In the world: the sword's grip is in the right fist, the shield on the left arm.
    const WorldBox sword_box = world_box(world, sword[0]);
    const WorldBox shield_box = world_box(world, shield[0]);
    // The distance is 0 when the hand lies inside the box. The lower limits against the opposite
    // hand catch pieces hung on the wrong side.
    EXPECT_LT(sword_box.distance_to(hand_r), 0.1f);
    EXPECT_LT(shield_box.distance_to(hand_l), 0.2f);
    EXPECT_GT(shield_box.distance_to(hand_r), 0.3f);
    EXPECT_GT(sword_box.distance_to(hand_l), 0.3f);

    // On screen: pixels changed inside each piece's rectangle, of the piece's colours, and
    // nowhere outside both.
    const Rect sword_rect = screen_rect(world, sword_box);
    const Rect shield_rect = screen_rect(world, shield_box);
    ASSERT_FALSE(sword_rect.empty());
    ASSERT_FALSE(shield_rect.empty());
    // A pixel inside both rectangles is counted for neither piece, since its colour could come
    // from either. This keeps the two colour averages apart.
    int in_sword = 0, in_shield = 0, elsewhere = 0;
    glm::vec3 sword_sum{0.0f}, shield_sum{0.0f};
    for (std::uint32_t y = 0; y < kSize; ++y) {
        for (std::uint32_t x = 0; x < kSize; ++x) {
            if (!differs(bare, armed, x, y)) {
                continue;
            }
            const std::uint8_t* p = armed.at(x, y);
            const glm::vec3 rgb{p[0], p[1], p[2]};
            const int xi = static_cast<int>(x), yi = static_cast<int>(y);
            // One pixel of margin covers the fractions dropped when the rectangle was built.
            const bool s = sword_rect.contains(xi, yi, 1);
            const bool h = shield_rect.contains(xi, yi, 1);
            if (s && !h) {
                ++in_sword;
                sword_sum += rgb;
            } else if (h && !s) {
                ++in_shield;
                shield_sum += rgb;
            } else if (!s && !h) {
                ++elsewhere;
            }
        }
    }
    SCOPED_TRACE(::testing::Message()
                 << "sword " << in_sword << " px, shield " << in_shield << " px, elsewhere " << elsewhere
                 << " px; sword rect " << sword_rect.x0 << "," << sword_rect.y0 << ".." << sword_rect.x1
                 << "," << sword_rect.y1 << " shield rect " << shield_rect.x0 << "," << shield_rect.y0 << ".."
                 << shield_rect.x1 << "," << shield_rect.y1);
    EXPECT_GT(in_sword, 40);
    EXPECT_GT(in_shield, 150);
    // Exactly zero, so a change to the body, the light or the pose between the two frames fails
    // here too, if it shows outside both rectangles.
    EXPECT_EQ(elsewhere, 0);
    // The hands are where the pieces show.
    const auto right_px = project(world, hand_r);
    const auto left_px = project(world, hand_l);
    ASSERT_TRUE(right_px && left_px);
    // A hand may lie slightly outside its piece's box, as the distance checks above allow, hence
    // the margins of 3 and 6 pixels.
    EXPECT_TRUE(sword_rect.contains(static_cast<int>(right_px->x), static_cast<int>(right_px->y), 3));
    EXPECT_TRUE(shield_rect.contains(static_cast<int>(left_px->x), static_cast<int>(left_px->y), 6));
    // Steel grey blade; brown board with a gold-ish trim: warmer than the blade.
    const glm::vec3 blade = sword_sum / static_cast<float>(std::max(in_sword, 1));
    const glm::vec3 board = shield_sum / static_cast<float>(std::max(in_shield, 1));
    SCOPED_TRACE(::testing::Message() << "blade " << blade.r << "," << blade.g << "," << blade.b << " board "
                                      << board.r << "," << board.g << "," << board.b);
    // The averages run from 0 to 255. Nearly equal red and blue means grey: (130, 130, 140) passes
    // as a blade but fails as a board, which needs red more than 25 above blue.
    EXPECT_LT(std::abs(blade.r - blade.b), 30.0f);
    EXPECT_GT(board.r, board.b + 25.0f);
}

} // namespace
} // namespace velmora::client
