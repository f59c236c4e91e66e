// toonify in a headless app: which entities get the toon material, when, and how the toon
// materials are shared and dropped.
#include "dispatch/net_plugin.hpp"
#include "state/state.hpp"
#include "world/toon/toon_material.hpp"
#include "world/toon/toon_plugin.hpp"
#include "world/toon/toonify.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/assets.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace velmora::client {
namespace {

// Runs ToonPlugin in an app without a renderer and checks which entities trade their
// MeshMaterial3d for a CustomMaterial3d. The fixture supplies a loaded shader and enters the game
// state; a test then spawns entities, calls app.update() and reads back their components and the
// ToonCache. An entity whose material or shader is still loading stays without ShadingClassified
// and is taken up in a later frame, while a settled one carries the mark whether it was converted
// or not. Entities with the same source share one toon material through the cache, which is
// emptied on leaving the game.
StandardMaterial opaque(glm::vec4 color) {
    StandardMaterial m;
    m.base_color = color;
    return m;
}

// A material handle that is still loading until `finish_loading` is called.
struct LateMaterial {
    // The handle is built from this same slot, so whatever is written here shows through all its
    // copies. The slot has to be declared first, as members are initialised in that order.
    std::shared_ptr<AssetSlot<StandardMaterial>> slot = std::make_shared<AssetSlot<StandardMaterial>>();
    Handle<StandardMaterial> handle{slot};
    // Completes the load in place: an entity spawned earlier with the handle sees the value
    // without its component being touched.
    void finish_loading(StandardMaterial value) {
        slot->value = std::make_shared<StandardMaterial>(std::move(value));
        slot->state = LoadState::Loaded;
        slot->version = 1;
    }
};

ToonUniforms uniforms_of(const CustomMaterial& m) {
    ToonUniforms u;
    EXPECT_EQ(m.uniforms.size(), sizeof u);
    // Copies the bytes out because the uniforms are stored as raw data. Taking the smaller size
    // keeps a mismatch, already reported by the expectation, from reading or writing past either
    // end.
    std::memcpy(&u, m.uniforms.data(), std::min(sizeof u, m.uniforms.size()));
    return u;
}

class Toonify : public ::testing::Test {
  protected:
    void SetUp() override {
        app.set_strict(true);
        // A fixed step of 1/60 s makes a frame independent of how fast the test runs.
        app.insert_resource(ManualTimeStep{1.0 / 60.0});
        add_client_core_resources(app);
        app.add_plugins(ToonPlugin{});
        // A bare app has no asset server: stand in for the loaded toon shader.
        app.insert_resource(ToonShader{shader});
        // Comes last, once the plugin and the shader are in place, since conversion happens only
        // on the info screen and in the game.
        go_to(AppState::Game);
    }

    // Setting NextState only requests the change; the update that follows carries it out, so the
    // new state holds when this returns.
    void go_to(AppState state) {
        app.world().resource_mut<NextState<AppState>>()->set(state);
        app.update();
    }
    Entity spawn_with(const Handle<StandardMaterial>& material) {
        return app.world().spawn(MeshMaterial3d{material});
    }
    [[nodiscard]] bool classified(Entity e) { return app.world().has<ShadingClassified>(e); }
    // Null means not converted. The pointer leads into the entity's component, so copy the handle
    // if it has to outlast a change to the entity.
    [[nodiscard]] const Handle<CustomMaterial>* toon_of(Entity e) {
        const auto* c = app.world().get<CustomMaterial3d>(e);
        return c ? &c->material : nullptr;
    }
    [[nodiscard]] ToonCache& cache() { return *app.world().resource_mut<ToonCache>(); }

    App app;
    Assets<StandardMaterial> materials;
    // The store is a temporary that is gone after this line, so the handle alone has to keep the
    // shader alive.
    Handle<Shader> shader = Assets<Shader>{}.add(Shader{});
};

TEST_F(Toonify, AMaterialThatLoadsLateIsConvertedInTheFrameItArrives) {
    LateMaterial late;
    const Entity e = spawn_with(late.handle);
    // Several frames show that a pending material is looked at again, neither marked nor given up.
    for (int frame = 0; frame < 3; ++frame) {
        app.update();
        EXPECT_FALSE(classified(e));
        EXPECT_TRUE(app.world().has<MeshMaterial3d>(e));
    }
    Assets<Image> images;
    StandardMaterial source;
    // The numbers all differ from each other, so a value copied into the wrong uniform slot cannot
    // pass unnoticed.
    source.base_color = {0.8f, 0.3f, 0.1f, 1.0f};
    source.base_color_texture = images.add(Image{});
    source.perceptual_roughness = 0.27f;
    source.metallic = 0.61f;
    source.reflectance = 0.33f;
    source.emissive = {5.0f, 6.0f, 7.0f};
    source.alpha_cutoff = 0.42f;
    source.cull = CullMode::None;
    late.finish_loading(source);
    app.update();

    EXPECT_TRUE(classified(e));
    EXPECT_FALSE(app.world().has<MeshMaterial3d>(e));
    const Handle<CustomMaterial>* toon = toon_of(e);
    ASSERT_NE(toon, nullptr);
    ASSERT_NE(toon->get(), nullptr);
    const CustomMaterial& m = *toon->get();
    EXPECT_EQ(m.fragment, shader);
    ASSERT_EQ(m.textures.size(), 1u);
    EXPECT_EQ(m.textures[0], source.base_color_texture);
    EXPECT_EQ(m.alpha_mode, AlphaMode::Opaque);
    EXPECT_EQ(m.cull, CullMode::None);
    const ToonUniforms u = uniforms_of(m);
    EXPECT_EQ(u.base_color, source.base_color);
    // Roughness travels in the fourth component beside the emissive colour. The next line checks
    // metallic, reflectance and alpha cutoff, in that order, with the last component zero.
    EXPECT_EQ(u.emissive_roughness, glm::vec4(5.0f, 6.0f, 7.0f, 0.27f));
    EXPECT_EQ(u.surface, glm::vec4(0.61f, 0.33f, 0.42f, 0.0f));
    EXPECT_EQ(u.flags, glm::uvec4(0u));
}

TEST_F(Toonify, EntitiesWithOneSourceMaterialShareOneToonMaterial) {
    const Handle<StandardMaterial> red = materials.add(opaque({1, 0, 0, 1}));
    const Handle<StandardMaterial> blue = materials.add(opaque({0, 0, 1, 1}));
    const Entity a = spawn_with(red);
    const Entity b = spawn_with(blue);
    app.update();
    const Entity c = spawn_with(red); // a frame later: found in the cache
    app.update();

    // Stops here if one was not converted, as the lines below dereference all three.
    ASSERT_TRUE(toon_of(a) && toon_of(b) && toon_of(c));
    EXPECT_EQ(*toon_of(a), *toon_of(c));
    EXPECT_NE(*toon_of(a), *toon_of(b));
    EXPECT_EQ(uniforms_of(*toon_of(b)->get()).base_color, glm::vec4(0, 0, 1, 1));
    // Three entities but two source materials.
    EXPECT_EQ(cache().size(), 2u);

    // The copy was taken once: a later change to the source does not reach it.
    materials.get_mut(red)->base_color = {0, 1, 0, 1};
    app.update();
    // Still red, although the source has just turned green.
    EXPECT_EQ(uniforms_of(*toon_of(a)->get()).base_color, glm::vec4(1, 0, 0, 1));
}

TEST_F(Toonify, BlendedMaskedAndUnlitMaterialsKeepTheirStandardLook) {
    struct Case {
        const char* name;
        AlphaMode alpha;
        bool unlit;
        bool converted;
    };
    const Case cases[] = {
        {"blended", AlphaMode::Blend, false, false},
        {"masked", AlphaMode::Mask, false, false},
        {"unlit", AlphaMode::Opaque, true, false},
        {"opaque and lit", AlphaMode::Opaque, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandardMaterial m;
        m.alpha_mode = c.alpha;
        m.unlit = c.unlit;
        const Handle<StandardMaterial> handle = materials.add(m);
        const Entity e = spawn_with(handle);
        app.update();
        // Holds for all four cases: materials that keep their look are marked as well, so the mark
        // alone does not mean converted.
        EXPECT_TRUE(classified(e));
        EXPECT_EQ(toon_of(e) != nullptr, c.converted);
        const auto* own = app.world().get<MeshMaterial3d>(e);
        // An entity ends with exactly one of the two material components, and an unconverted one
        // keeps its original handle.
        EXPECT_EQ(own != nullptr, !c.converted);
        if (own != nullptr) {
            EXPECT_EQ(own->material, handle);
        }
    }
}

TEST_F(Toonify, GltfPrimitivesAreConvertedFromTheirFilesMaterial) {
    auto doc = std::make_shared<GltfDocument>();
    GltfMaterial wood;
    wood.base_color = {0.5f, 0.25f, 0.1f, 1.0f};
    wood.roughness = 0.8f;
    wood.metallic = 0.0f;
    wood.double_sided = true;
    // Differs from wood in the alpha mode alone, so that is what must keep the pane from being
    // converted.
    GltfMaterial glass = wood;
    glass.alpha_mode = GltfAlphaMode::Blend;
    doc->materials = {wood, glass};
    GltfPrimitive uses_wood;
    uses_wood.material = 0;
    GltfPrimitive uses_glass;
    uses_glass.material = 1;
    // The third primitive names no material and is expected to come out with the default
    // StandardMaterial's colour.
    doc->meshes = {GltfMesh{"m", {uses_wood, uses_glass, GltfPrimitive{}}}};
    const std::shared_ptr<const GltfDocument> document = doc;
    // The two numbers pick the mesh and then the primitive within it, so 0, 1 is the glass one.
    const Entity plank = app.world().spawn(GltfPrimitiveRef{document, 0, 0});
    const Entity pane = app.world().spawn(GltfPrimitiveRef{document, 0, 1});
    const Entity plain = app.world().spawn(GltfPrimitiveRef{document, 0, 2});
    const Entity board = app.world().spawn(GltfPrimitiveRef{document, 0, 0});
    // A material component of its own wins over the file's.
    const Entity painted = app.world().spawn(GltfPrimitiveRef{document, 0, 0},
                                             MeshMaterial3d{materials.add(opaque({0, 1, 0, 1}))});
    app.update();

    for (const Entity e : {plank, pane, plain, board, painted}) {
        EXPECT_TRUE(classified(e));
    }
    ASSERT_TRUE(toon_of(plank) && toon_of(board) && toon_of(plain) && toon_of(painted));
    EXPECT_EQ(*toon_of(plank), *toon_of(board));
    const CustomMaterial& m = *toon_of(plank)->get();
    EXPECT_EQ(uniforms_of(m).base_color, wood.base_color);
    EXPECT_FLOAT_EQ(uniforms_of(m).emissive_roughness.w, 0.8f);
    // A double-sided material in the file becomes a toon material without culling.
    EXPECT_EQ(m.cull, CullMode::None);
    EXPECT_EQ(toon_of(pane), nullptr); // blended in its file
    EXPECT_EQ(uniforms_of(*toon_of(plain)->get()).base_color, StandardMaterial{}.base_color);
    EXPECT_EQ(uniforms_of(*toon_of(painted)->get()).base_color, glm::vec4(0, 1, 0, 1));
    // One entry for wood, shared by plank and board, one for the default material and one for the
    // painted entity's own. The blended pane adds none.
    EXPECT_EQ(cache().size(), 3u);
}

TEST_F(Toonify, ConvertsOnlyOnTheInfoScreenAndInTheGame) {
    for (const AppState state : {AppState::Intro, AppState::JoinServer, AppState::Login, AppState::Characters,
                                 AppState::CreateCharacter, AppState::Settings, AppState::Info,
                                 AppState::Accounts, AppState::Game}) {
        SCOPED_TRACE(static_cast<int>(state));
        // The state is entered before the spawn, so the entity never sees a frame of the previous
        // state.
        go_to(state);
        const Entity e = spawn_with(materials.add(opaque({1, 1, 1, 1})));
        app.update();
        const bool expected = state == AppState::Info || state == AppState::Game;
        // Outside the two converting states the entity is not even marked, which leaves it open to
        // conversion later.
        EXPECT_EQ(classified(e), expected);
        EXPECT_EQ(toon_of(e) != nullptr, expected);
    }
}

TEST_F(Toonify, APreviewModelLeftAloneOnTheCharactersScreenIsConvertedOnTheInfoScreen) {
    go_to(AppState::Characters);
    const Entity preview = spawn_with(materials.add(opaque({1, 1, 1, 1})));
    app.update();
    // Being unmarked here is what lets the info screen still pick the model up.
    EXPECT_FALSE(classified(preview));
    go_to(AppState::Info);
    app.update();
    EXPECT_NE(toon_of(preview), nullptr);
}

TEST_F(Toonify, LeavingTheGameEmptiesTheCache) {
    // Both entities use this one handle, so a different toon material the second time can only
    // come from an emptied cache.
    const Handle<StandardMaterial> stone = materials.add(opaque({0.4f, 0.4f, 0.4f, 1}));
    const Entity first = spawn_with(stone);
    app.update();
    ASSERT_NE(toon_of(first), nullptr);
    // A copy, not the pointer: it keeps the old toon material alive, so the comparison further
    // down is made against a handle that still exists.
    const Handle<CustomMaterial> first_toon = *toon_of(first);
    EXPECT_EQ(cache().size(), 1u);

    go_to(AppState::Characters);
    // Already empty after the frame that makes the transition, with no further update needed.
    EXPECT_EQ(cache().size(), 0u);

    // The next entry makes its own toon materials.
    go_to(AppState::Game);
    const Entity second = spawn_with(stone);
    app.update();
    ASSERT_NE(toon_of(second), nullptr);
    EXPECT_NE(*toon_of(second), first_toon);
    EXPECT_EQ(cache().size(), 1u);
}

TEST_F(Toonify, NothingIsConvertedWhileTheShaderLoadsAndNothingWithoutIt) {
    auto slot = std::make_shared<AssetSlot<Shader>>();
    // Replaces the fixture's loaded shader with one whose slot has not been filled.
    app.insert_resource(ToonShader{Handle<Shader>(slot)});
    const Entity e = spawn_with(materials.add(opaque({1, 1, 1, 1})));
    app.update();
    EXPECT_FALSE(classified(e));

    // A failed shader settles the matter: the entity is marked and keeps its standard material,
    // where a loading one left it waiting.
    slot->state = LoadState::Failed;
    app.update();
    EXPECT_TRUE(classified(e));
    EXPECT_EQ(toon_of(e), nullptr);
    EXPECT_TRUE(app.world().has<MeshMaterial3d>(e));
}

} // namespace
} // namespace velmora::client
