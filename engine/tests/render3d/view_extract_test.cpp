// What a view gathers from the world before any GPU work: draw order, instancing runs, shadow
// and visibility flags, lights and their limits. No GPU is needed.
#include "draw_runs.hpp"
#include "view_extract.hpp"

#include <velmora/app/time.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/scene/propagate.hpp>

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

namespace velmora {
namespace {

using render::scene3d::DrawItem;
using render::scene3d::DrawRun;
using render::scene3d::ExtractedView;

// Each test spawns entities into world, calls extract(), and then reads the result from view.
// view.draws holds the items themselves, and view.order holds indices into it in submission order.
// submitted(), draw_of() and entities_of() read whatever the latest extract() left there, so
// calling them before the first one finds nothing.
class ViewExtract : public ::testing::Test {
  protected:
    ViewExtract() {
        // The camera sits at the origin and looks down -Z.
        camera_entity = world.spawn(Camera3d{}, Transform{});
        // Two separate mesh assets, so a cube and a slab can never share an instanced run even
        // when their materials agree.
        cube = meshes.add(Mesh::cuboid({1, 1, 1}));
        slab = meshes.add(Mesh::cuboid({3, 0.5f, 2}));
    }

    // Adds a new material asset on every call, so two objects with equal settings still hold
    // different material handles. A test that wants one handle on several entities has to spawn
    // them by hand.
    Entity object(const Handle<Mesh>& mesh, const StandardMaterial& material, const glm::vec3& at) {
        return world.spawn(Mesh3d{mesh}, MeshMaterial3d{materials.add(material)}, Transform{at});
    }
    static StandardMaterial colored(float red, AlphaMode alpha = AlphaMode::Opaque) {
        StandardMaterial m;
        m.base_color = {red, 0.2f, 0.3f, 1.0f};
        m.alpha_mode = alpha;
        return m;
    }

    // Both propagation passes must come first: extraction is handed the camera's GlobalTransform,
    // and the visibility tests rely on parent state having reached the children. The same view
    // object is filled each time, so the returned reference shows the newest extraction, not a
    // snapshot.
    const ExtractedView& extract() {
        propagate_transforms(world);
        propagate_visibility(world);
        render::scene3d::extract_view(world, *world.get<Camera3d>(camera_entity),
                                      *world.get<GlobalTransform>(camera_entity), 1.5f, view);
        return view;
    }
    // The entities of the draw list in submission order.
    std::vector<Entity> submitted() const {
        std::vector<Entity> out;
        for (const std::uint32_t i : view.order) {
            out.push_back(view.draws[i].entity);
        }
        return out;
    }
    // Null means that the entity produced no draw, which is how the tests check for omission. The
    // pointer goes into view.draws, so it must not be kept across another extract().
    const DrawItem* draw_of(Entity e) const {
        for (const DrawItem& d : view.draws) {
            if (d.entity == e) {
                return &d;
            }
        }
        return nullptr;
    }
    // The entities each run covers, in order.
    std::vector<std::vector<Entity>> entities_of(const std::vector<DrawRun>& runs) const {
        std::vector<std::vector<Entity>> out;
        for (const DrawRun& r : runs) {
            out.emplace_back();
            // A run counts positions in view.order, not in view.draws, hence the double lookup. A
            // run with first 3 and count 2 covers order[3] and order[4], whose values then select
            // the draw items.
            for (std::uint32_t i = r.first; i < r.first + r.count; ++i) {
                out.back().push_back(view.draws[view.order[i]].entity);
            }
        }
        return out;
    }

    World world;
    Assets<Mesh> meshes;
    Assets<StandardMaterial> materials;
    Assets<CustomMaterial> customs;
    Assets<Image> images;
    Handle<Mesh> cube;
    Handle<Mesh> slab;
    Entity camera_entity;
    ExtractedView view;
};

TEST_F(ViewExtract, OpaqueDrawsComeFirstThenBlendedOnesBackToFront) {
    // Blended and opaque objects are spawned alternately and the glass is not in distance order,
    // so spawn order alone cannot give the expected result. The glass distances are 3, 9 and about
    // 5.1, which must come out as 9, 5.1, 3.
    const Entity glass_near = object(cube, colored(0.1f, AlphaMode::Blend), {0, 0, -3});
    const Entity wall = object(slab, colored(0.2f), {0, 0, -7});
    const Entity glass_far = object(cube, colored(0.3f, AlphaMode::Blend), {0, 0, -9});
    const Entity glass_mid = object(cube, colored(0.4f, AlphaMode::Blend), {0, 1, -5});
    // The floor is about 2.8 away and the wall 7, yet the wall is expected first: opaque draws
    // with equal state keep the spawn order and are not sorted by distance.
    const Entity floor = object(slab, colored(0.5f), {0, -2, -2});
    extract();
    const std::vector<Entity> order = submitted();
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ((std::vector<Entity>{order[0], order[1]}), (std::vector<Entity>{wall, floor}))
        << "opaque first, equal state in the world's order";
    EXPECT_EQ((std::vector<Entity>{order[2], order[3], order[4]}),
              (std::vector<Entity>{glass_far, glass_mid, glass_near}));
    // Depth is the straight-line distance from the camera, sqrt(1 + 25) or about 5.1 here, and not
    // the 5 units along the view axis.
    EXPECT_FLOAT_EQ(draw_of(glass_mid)->depth, glm::length(glm::vec3(0, 1, -5)));
    EXPECT_FLOAT_EQ(draw_of(floor)->data.base_color.r, 0.5f);
    // GLM matrices are stored by column, so index 3 is the translation.
    EXPECT_EQ(draw_of(floor)->data.model[3], glm::vec4(0, -2, -2, 1));
}

TEST_F(ViewExtract, IdenticalNeighboursShareOneInstancedRun) {
    Image texel;
    texel.width = 1;
    texel.height = 1;
    texel.rgba8 = {9, 8, 7, 255};
    StandardMaterial textured = colored(0.6f);
    textured.base_color_texture = images.add(texel);
    StandardMaterial two_sided = colored(0.7f);
    two_sided.cull = CullMode::None;

    // Plain cubes differ only in per-instance values (colour, position), so they merge.
    const Entity a1 = object(cube, colored(0.1f), {0, 0, -4});
    const Entity s1 = object(slab, colored(0.1f), {1, 0, -4});
    const Entity a2 = object(cube, colored(0.2f), {2, 0, -4});
    const Entity t1 = object(cube, textured, {3, 0, -4});
    const Entity c1 = object(cube, two_sided, {4, 0, -4});
    const Entity a3 = object(cube, colored(0.3f), {5, 0, -4});
    // t1 has a material asset of its own while t2 and t3 share another, but all three use the same
    // texture and settings. They are expected in one run, so runs are split by the state a draw
    // needs and not by the material handle.
    const Handle<StandardMaterial> shared_textured = materials.add(textured);
    const Entity t2 = world.spawn(Mesh3d{cube}, MeshMaterial3d{shared_textured}, Transform{{6, 0, -4}});
    const Entity t3 = world.spawn(Mesh3d{cube}, MeshMaterial3d{shared_textured}, Transform{{7, 0, -4}});
    // Both glass cubes are at distance 8, so back-to-front sorting has no preference between them.
    // They have to keep spawn order and still merge.
    const Entity g1 = object(cube, colored(0.4f, AlphaMode::Blend), {0, 0, -8});
    const Entity g2 = object(cube, colored(0.5f, AlphaMode::Blend), {0, 0, -8});
    extract();

    std::vector<DrawRun> runs;
    render::scene3d::main_pass_runs(view.draws, view.order, runs);
    const auto groups = entities_of(runs);
    using Group = std::vector<Entity>;
    const std::vector<Group> expected_members = {{a1, a2, a3}, {s1}, {t1, t2, t3}, {c1}, {g1, g2}};
    ASSERT_EQ(groups.size(), expected_members.size());
    // The members of a group must match in order, but the groups themselves may come in any
    // sequence, except that the blended one is checked to be last.
    for (const Group& want : expected_members) {
        SCOPED_TRACE(testing::Message()
                     << "group of " << want.size() << " starting with entity " << want.front().index);
        EXPECT_NE(std::find(groups.begin(), groups.end(), want), groups.end());
    }
    EXPECT_EQ(groups.back(), (Group{g1, g2})) << "blended draws come last";
    // Each run has to begin where the previous one ended. If the first two runs hold 3 and 1
    // draws, the third must start at 4. A gap would lose a draw and an overlap would submit one
    // twice, and the final total of 10 shows that nothing is missing at the end.
    std::uint32_t covered = 0;
    for (const DrawRun& r : runs) {
        EXPECT_EQ(r.first, covered) << "runs are adjacent ranges of instance indices";
        covered += r.count;
    }
    EXPECT_EQ(covered, view.order.size());
}

TEST_F(ViewExtract, HiddenEntitiesAreLeftOutAndShadowFlagsAreKept) {
    const Entity shown = object(cube, colored(0.1f), {0, 0, -3});
    const Entity hidden = object(cube, colored(0.2f), {1, 0, -3});
    world.insert(hidden, Visibility::Hidden);
    const Entity parent_hidden = world.spawn(Transform{}, Visibility::Hidden);
    const Entity child = object(slab, colored(0.3f), {2, 0, -3});
    // The child's own setting hides nothing, so only the Hidden parent can be the reason that it
    // is left out.
    world.insert(child, Visibility::Inherited);
    world.set_parent(child, parent_hidden);
    const Entity no_cast = object(cube, colored(0.4f), {3, 0, -3});
    world.insert(no_cast, NotShadowCaster{});
    const Entity no_receive = object(slab, colored(0.5f), {4, 0, -3});
    world.insert(no_receive, NotShadowReceiver{});
    const Entity glass = object(cube, colored(0.6f, AlphaMode::Blend), {5, 0, -3});
    // Not ready: a mesh still loading, and a mesh without any material.
    world.spawn(Mesh3d{Handle<Mesh>(std::make_shared<AssetSlot<Mesh>>())},
                MeshMaterial3d{materials.add(colored(0.7f))}, Transform{{6, 0, -3}});
    world.spawn(Mesh3d{cube}, Transform{{7, 0, -3}});
    extract();

    EXPECT_EQ(draw_of(hidden), nullptr);
    EXPECT_EQ(draw_of(child), nullptr) << "hidden through its parent";
    // The four are shown, no_cast, no_receive and glass. The two hidden entities do not add to
    // skipped, which counts just the two that were not ready.
    EXPECT_EQ(view.draws.size(), 4u);
    EXPECT_EQ(view.skipped, 2u);

    // params.w is a float whose bits hold integer flags. bit_cast keeps those bits as they are,
    // where a numeric conversion would change them. The entity must have a draw, so the loop below
    // asserts that before calling this.
    const auto flags = [&](Entity e) { return std::bit_cast<std::uint32_t>(draw_of(e)->data.params.w); };
    struct Case {
        const char* name;
        Entity entity;
        bool casts;
        bool receives;
    };
    // The glass keeps casts_shadows set although the shadow pass leaves it out, so that flag alone
    // does not decide what the pass draws.
    const Case cases[] = {
        {"plain", shown, true, true},
        {"not a caster", no_cast, false, true},
        {"not a receiver", no_receive, true, false},
        {"blended", glass, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(draw_of(c.entity), nullptr);
        EXPECT_EQ(draw_of(c.entity)->casts_shadows, c.casts);
        EXPECT_EQ((flags(c.entity) & render::scene3d::kFlagReceiveShadows) != 0, c.receives);
    }

    // The shadow pass draws opaque casters only.
    std::vector<DrawRun> runs;
    render::scene3d::shadow_pass_runs(view.draws, view.order, runs);
    std::vector<Entity> casters;
    for (const auto& group : entities_of(runs)) {
        casters.insert(casters.end(), group.begin(), group.end());
    }
    // Runs are grouped by draw state, so their order need not be the spawn order. Sorting both
    // lists compares membership only.
    std::sort(casters.begin(), casters.end());
    // no_cast is dropped because of its flag and glass because it is blended. no_receive stays,
    // since receiving and casting are independent.
    std::vector<Entity> expected = {shown, no_receive};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(casters, expected);
}

TEST_F(ViewExtract, CustomMaterialsWaitForTheirShaderAndKeepTheirOwnState) {
    // The test keeps its own pointer to the slot that the handle refers to. Filling the slot later
    // is therefore seen by every material holding that handle, without touching the entities.
    auto shader = std::make_shared<AssetSlot<Shader>>();
    CustomMaterial waiting;
    waiting.fragment = Handle<Shader>(shader); // still loading
    const Entity pending =
        world.spawn(Mesh3d{cube}, CustomMaterial3d{customs.add(waiting)}, Transform{{0, 0, -2}});
    extract();
    EXPECT_EQ(draw_of(pending), nullptr);
    EXPECT_EQ(view.skipped, 1u);

    shader->value = std::make_shared<Shader>();
    shader->value->stage = ShaderStage::Fragment;
    shader->state = LoadState::Loaded;
    // The copy carries the same shader handle, so the two materials differ only in blending and
    // culling.
    CustomMaterial blended = waiting;
    blended.alpha_mode = AlphaMode::Blend;
    blended.cull = CullMode::Front;
    const Entity glass =
        world.spawn(Mesh3d{cube}, CustomMaterial3d{customs.add(blended)}, Transform{{0, 0, -6}});
    extract();
    ASSERT_NE(draw_of(pending), nullptr);
    ASSERT_NE(draw_of(glass), nullptr);
    // The count starts afresh with each extraction; the entity skipped the first time is no longer
    // included.
    EXPECT_EQ(view.skipped, 0u);
    EXPECT_EQ(draw_of(pending)->shader_key, shader->value.get());
    EXPECT_FALSE(draw_of(pending)->blend);
    EXPECT_TRUE(draw_of(glass)->blend);
    EXPECT_EQ(draw_of(glass)->cull, CullMode::Front);
    // Both draws use one shader, so shader_key cannot tell them apart and material_key has to.
    EXPECT_NE(draw_of(pending)->material_key, draw_of(glass)->material_key);
    // The opaque cube is nearer, at 2 against 6, and still goes first because blended draws follow
    // all opaque ones.
    EXPECT_EQ(submitted(), (std::vector<Entity>{pending, glass}));
}

TEST_F(ViewExtract, CollectsOneSunCappedPointLightsAmbientAndTime) {
    DirectionalLight sun;
    sun.color = {1.0f, 0.9f, 0.8f};
    sun.illuminance = 12000.0f;
    sun.shadows = true;
    world.spawn(sun, Transform{}.looking_at({0, -1, -1}, {0, 1, 0}));
    // A view has room for one sun. The expected colour below is that of the first light alone, so
    // this one must neither replace it nor add to it.
    DirectionalLight second;
    second.illuminance = 5.0f;
    world.spawn(second, Transform{});
    // Spawned ahead of the placed lights, it would show up in points[0] if it were counted.
    world.spawn(PointLight{{1, 0, 0}, 4000.0f, 6.0f}); // not placed: no transform
    // Three lights more than the limit. Position, intensity and range all depend on i, so the
    // checks at the end show that the first ones spawned are kept, in order.
    constexpr std::uint32_t kSpawned = render::scene3d::kMaxPointLights + 3;
    for (std::uint32_t i = 0; i < kSpawned; ++i) {
        world.spawn(PointLight{{0, 1, 0}, 1000.0f * static_cast<float>(i + 1), 2.0f + static_cast<float>(i)},
                    Transform{{static_cast<float>(i), 1, 0}});
    }
    Time time;
    time.elapsed_seconds = 7.25;
    world.insert_resource(time);
    world.insert_resource(AmbientLight{{0.5f, 0.25f, 1.0f}, 320.0f});
    extract();

    const render::scene3d::ViewData& vd = view.view;
    EXPECT_TRUE(view.sun_shadows);
    // Colour times illuminance: 12000 * 0.9 = 10800 and 12000 * 0.8 = 9600. The w component is 1
    // for this shadowed sun and 0 in the next test, where the sun has shadows off.
    EXPECT_EQ(vd.sun_color, glm::vec4(12000.0f, 10800.0f, 9600.0f, 1.0f));
    // The stored direction is the way the light travels, which is the forward axis that
    // looking_at() gave the transform, and not the way back to the sun.
    const glm::vec3 toward = glm::normalize(glm::vec3(0, -1, -1));
    EXPECT_NEAR(glm::length(glm::vec3(vd.sun_direction) - toward), 0.0f, 1e-5f);
    EXPECT_GT(vd.shadow_params.z, 0.0f) << "a shadow texel covers some world distance";
    EXPECT_FLOAT_EQ(vd.globals.x, 7.25f);
    EXPECT_EQ(vd.globals.y, static_cast<float>(render::scene3d::kMaxPointLights));
    // Colour times brightness: 0.5 * 320 = 160, 0.25 * 320 = 80 and 1 * 320 = 320.
    EXPECT_EQ(vd.ambient, glm::vec4(160.0f, 80.0f, 320.0f, 0.0f));
    EXPECT_FLOAT_EQ(vd.camera_position.w, camera_exposure());
    for (std::uint32_t i = 0; i < render::scene3d::kMaxPointLights; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vd.points[i].position_range, glm::vec4(static_cast<float>(i), 1, 0, 2.0f + i));
        // Intensity is divided by 4 pi, the solid angle of a full sphere, so light 0 gives 1000 /
        // 12.566, about 79.6. The lights are pure green, so this channel carries the whole value.
        EXPECT_FLOAT_EQ(vd.points[i].color_intensity.g, 1000.0f * (i + 1) / (4.0f * 3.14159265f));
    }
}

TEST_F(ViewExtract, WithoutLightsTheViewIsDarkButForTheDefaultAmbient) {
    // There is a sun here, but with shadows off; that is the case in which sun_shadows and
    // sun_color.w are expected to be unset.
    DirectionalLight sun;
    sun.shadows = false;
    world.spawn(sun, Transform{});
    extract();
    EXPECT_FALSE(view.sun_shadows);
    EXPECT_EQ(view.view.sun_color.w, 0.0f);
    EXPECT_EQ(view.view.globals.y, 0.0f);
    // No AmbientLight resource was inserted, so extraction has to fall back to a default one.
    // Comparing with a default object keeps the test valid if those defaults change.
    const AmbientLight fallback;
    EXPECT_EQ(view.view.ambient, glm::vec4(fallback.color * fallback.brightness, 0.0f));
}

} // namespace
} // namespace velmora
