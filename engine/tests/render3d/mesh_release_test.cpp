// A mesh marked GPU-only has its arrays freed once the renderer holds its GPU copy, other meshes
// keep theirs; a freed mesh is still drawn, frame after frame, exactly as before.
#include "scene_renderer_fixture.hpp"

#include <velmora/asset/assets.hpp>
#include <velmora/render/readback.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/render/scene3d/scene_renderer.hpp>
#include <velmora/scene/propagate.hpp>

namespace velmora {
namespace {

constexpr std::uint32_t kSize = 64;

class MeshRelease : public SceneRendererTest {
  protected:
    void SetUp() override {
        SceneRendererTest::SetUp();
        ASSERT_TRUE(renderer);
        auto image = textures->create_render_target(kSize, kSize);
        ASSERT_TRUE(image.ok());
        Camera3d cam;
        cam.target = image.value();
        camera = world.spawn(cam, Transform{{0, 0, 6}}.looking_at({0, 0, 0}, {0, 1, 0}));
    }
    Handle<Mesh> spawn(Mesh mesh, const glm::vec3& at, const glm::vec4& color) {
        StandardMaterial paint;
        paint.base_color = color;
        paint.unlit = true;
        Handle<Mesh> handle = meshes.add(std::move(mesh));
        world.spawn(Mesh3d{handle}, MeshMaterial3d{materials.add(paint)}, Transform{at});
        return handle;
    }
    render::Pixels frame() {
        propagate_transforms(world);
        propagate_visibility(world);
        auto stats = renderer->render_target_cameras(world);
        EXPECT_TRUE(stats.ok()) << stats.error();
        auto px = render::read_pixels(*ctx, *textures->get(*world.get<Camera3d>(camera)->target));
        EXPECT_TRUE(px.ok()) << px.error();
        return px.ok() ? std::move(px.value()) : render::Pixels{};
    }

    Entity camera;
};

TEST_F(MeshRelease, ArraysOfAGpuOnlyMeshAreFreedAfterTheUploadAndItIsStillDrawn) {
    const Handle<Mesh> freed = spawn(gpu_only(Mesh::cuboid({1.5f, 2.0f, 1.0f})), {-1.5f, 0, 0}, {1, 0, 0, 1});
    const Handle<Mesh> stays = spawn(Mesh::cuboid({1.0f, 1.0f, 1.0f}), {1.5f, 0, 0}, {0, 0, 1, 1});
    ASSERT_EQ(freed.get()->positions.size(), 24u);

    const render::Pixels first = frame();
    const Mesh& released = *freed.get();
    EXPECT_EQ(released.positions.capacity(), 0u) << "freed, not only emptied";
    EXPECT_EQ(released.normals.capacity(), 0u);
    EXPECT_EQ(released.uvs.capacity(), 0u);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(released.indices));
    EXPECT_EQ(stays.get()->positions.size(), 24u);
    EXPECT_EQ(stays.get()->index_count(), 36u);

    // The freed mesh is drawn from its GPU copy: red left of the centre, blue right of it (both
    // through the camera's exposure and tone curve).
    ASSERT_EQ(first.rgba.size(), std::size_t{kSize} * kSize * 4);
    EXPECT_TRUE(near_rgba(first.at(kSize / 4, kSize / 2), {232, 0, 0, 255}));
    EXPECT_TRUE(near_rgba(first.at(3 * kSize / 4, kSize / 2), {0, 0, 232, 255}));
    world.get_mut<Camera3d>(camera)->clear_color = {0, 1, 0, 1}; // a new picture must be drawn
    render::Pixels second = frame();
    EXPECT_TRUE(near_rgba(second.at(kSize / 4, kSize / 2), {232, 0, 0, 255}));
    EXPECT_TRUE(near_rgba(second.at(kSize / 2, 2), {0, 255, 0, 255}));
}

} // namespace
} // namespace velmora
