// The trade chest's root, its parts and their outline shells, without a GPU.
#include "map/map_queries.hpp"
#include "world/chest.hpp"
#include "world/entity_id.hpp"
#include "world/game_entity.hpp"
#include "world/mirror_components.hpp"

#include <velmora/app/app.hpp>
#include <velmora/scene/transform.hpp>

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora::client {
namespace {

// The extent of a mesh's vertices on each axis.
glm::vec3 extent_of(const Mesh& mesh) {
    // The limits start inverted and far out, so the first vertex replaces both. A mesh without
    // vertices yields a large negative extent and fails the comparison.
    glm::vec3 lo(1e9f);
    glm::vec3 hi(-1e9f);
    for (const glm::vec3& p : mesh.positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return hi - lo;
}

void expect_near(const glm::vec3& got, const glm::vec3& want, float tolerance = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Runs spawn_chest once as a startup system and keeps the root and its children for the tests. The
// list alternates: the box of part i is at 2 * i, its shell at 2 * i + 1.
class Chest : public ::testing::Test {
  protected:
    void SetUp() override {
        app.set_strict(true);
        app.init_resource<Assets<Mesh>>().init_resource<Assets<StandardMaterial>>();
        app.add_systems(Startup, VELMORA_SYSTEM(spawn_chest));
        app.update();
        // The root is recognised as the single entity carrying an EntityId, so giving one to a
        // part would fail the size check.
        auto* roots = app.world().find_storage<EntityId>();
        ASSERT_NE(roots, nullptr);
        ASSERT_EQ(roots->entities().size(), 1u);
        root = roots->entities()[0];
        const Children* children = app.world().get<Children>(root);
        ASSERT_NE(children, nullptr);
        parts = children->entities;
        ASSERT_EQ(parts.size(), 2 * CHEST_PARTS.size());
    }

    // These accessors dereference without checking; a part lacking its mesh or material crashes
    // the test instead of failing it.
    [[nodiscard]] const Mesh& mesh_of(Entity e) { return *app.world().get<Mesh3d>(e)->mesh.get(); }
    [[nodiscard]] const Handle<StandardMaterial>& material_handle(Entity e) {
        return app.world().get<MeshMaterial3d>(e)->material;
    }
    [[nodiscard]] const StandardMaterial& material_of(Entity e) { return *material_handle(e).get(); }

    App app;
    Entity root;
    std::vector<Entity> parts;
};

TEST_F(Chest, RootStandsOnTheGroundOfItsTileAsAPickableWorldEntity) {
    const World& world = app.world();
    // The height is sampled at the very x and z of the root, and both RenderTarget and Transform
    // must hold that point exactly.
    const glm::vec3 ground{162.5f, map::height_at(162.5f, 502.5f), 502.5f};
    EXPECT_EQ(*world.get<EntityId>(root), EntityId::chest());
    EXPECT_EQ(world.get<RenderTarget>(root)->position, ground);
    EXPECT_EQ(*world.get<Transform>(root), Transform{ground});
    EXPECT_TRUE(world.has<GameEntity>(root));
    EXPECT_EQ(*world.get<Visibility>(root), Visibility::Inherited);
    EXPECT_FALSE(world.has<YawTarget>(root)) << "the mirroring must leave the chest alone";
}

TEST_F(Chest, EachPartIsABoxFollowedByItsShellAtTheSameCentre) {
    for (std::size_t i = 0; i < CHEST_PARTS.size(); ++i) {
        SCOPED_TRACE(i);
        const ChestPart& part = CHEST_PARTS[i];
        const Entity box = parts[2 * i];
        const Entity shell = parts[2 * i + 1];
        EXPECT_EQ(app.world().get<Transform>(box)->translation, part.centre);
        // With equal transforms, the shell's extra size has to be in its vertices, not in a scale.
        EXPECT_EQ(*app.world().get<Transform>(shell), *app.world().get<Transform>(box));
        expect_near(extent_of(mesh_of(box)), part.size);
        // Growing by 7% about a common centre leaves 3.5% of the part's size sticking out on each
        // side, so long parts get a wider rim than short ones.
        expect_near(extent_of(mesh_of(shell)), part.size * 1.07f);
    }
    // A foot's shell: 0.107 on every axis.
    expect_near(extent_of(mesh_of(parts[1])), glm::vec3(0.107f));
}

TEST_F(Chest, PartsAreLitOpaqueColoursAndShellsShareOneBlackInsideOutMaterial) {
    // The first part's shell serves as the reference that every other shell's handle is compared
    // with.
    const Handle<StandardMaterial> outline = material_handle(parts[1]);
    std::vector<Handle<StandardMaterial>> part_materials;
    for (std::size_t i = 0; i < CHEST_PARTS.size(); ++i) {
        SCOPED_TRACE(i);
        const StandardMaterial& box = material_of(parts[2 * i]);
        const glm::vec3& srgb = CHEST_PARTS[i].colour;
        // The part table holds sRGB values, while the material is expected to hold the result of
        // srgb_color.
        EXPECT_EQ(box.base_color, srgb_color(srgb.r, srgb.g, srgb.b));
        EXPECT_FLOAT_EQ(box.perceptual_roughness, 0.9f);
        EXPECT_FALSE(box.unlit);
        EXPECT_EQ(box.alpha_mode, AlphaMode::Opaque);
        EXPECT_EQ(box.cull, CullMode::Back);
        part_materials.push_back(material_handle(parts[2 * i]));

        EXPECT_EQ(material_handle(parts[2 * i + 1]), outline);
    }
    // Every part has a material of its own (the toon look replaces them one by one).
    for (std::size_t i = 0; i < part_materials.size(); ++i) {
        // Each handle finds itself once; a count of 2 means two parts share a material, and
        // changing one would change the other.
        EXPECT_EQ(std::count(part_materials.begin(), part_materials.end(), part_materials[i]), 1) << i;
    }
    const StandardMaterial& shell = *outline.get();
    EXPECT_EQ(shell.base_color, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(shell.unlit);
    // Culling front faces leaves the far inner walls of the larger black box, which show around
    // the part without covering it. With back-face culling the shell would hide its box.
    EXPECT_EQ(shell.cull, CullMode::Front);
    EXPECT_EQ(shell.alpha_mode, AlphaMode::Opaque);
}

} // namespace
} // namespace velmora::client
