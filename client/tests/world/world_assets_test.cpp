// What `request_world_assets` asks the loader for, and the materials it makes, against the
// build's own asset folder.
#include "world/asset_picks.hpp"
#include "world/assets/init_world_assets.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace velmora::client {
namespace {

using namespace std::chrono_literals;

// Checks the handles and materials that `request_world_assets` hands back. GoogleTest builds a new
// fixture for each test, so every test starts with its own server, material stores and asset set.
// The tests before the last one compare the paths that handles carry and the fields of materials,
// neither of which waits for a file to load. The last test waits for the server first and then
// asks the handles themselves whether they loaded.
class WorldAssetRequests : public ::testing::Test {
  protected:
    AssetServer server{VELMORA_TEST_ASSET_DIR};
    Assets<StandardMaterial> materials;
    Assets<CustomMaterial> custom_materials;
    // Has to stay below the three members above: members are initialised in declaration order, and
    // this call takes all of them.
    WorldAssets assets = request_world_assets(server, materials, custom_materials);
};

// The slot order differs from the animation order inside the file: slot 0 is Animation5 and slot 1
// is Animation0, so a clip's slot cannot be used as its number in the file.
TEST_F(WorldAssetRequests, BodyClipsComeInSlotOrderFromTheirOwnFile) {
    const std::vector<std::string> warrior{
        "models/body_warrior.glb#Animation5", "models/body_warrior.glb#Animation0",
        "models/body_warrior.glb#Animation2", "models/body_warrior.glb#Animation4",
        "models/body_warrior.glb#Animation1", "models/body_warrior.glb#Animation3",
    };
    for (std::size_t slot = 0; slot < 6; ++slot) {
        // Adds the slot to any failure message, since the failing line is the same for all six.
        SCOPED_TRACE(slot);
        EXPECT_EQ(assets.warrior_clips[slot].path(), warrior[slot]);
    }
    // Spot checks that the other bodies follow the warrior's slot order, each with its own file:
    // slot 3 is Animation4 and slot 0 is Animation5 there too.
    EXPECT_EQ(assets.priest_clips[3].path(), "models/body_priest.glb#Animation4");
    EXPECT_EQ(assets.rogue_clips[0].path(), "models/body_rogue.glb#Animation5");
    EXPECT_EQ(assets.rogue_body.path(), "models/body_rogue.glb#Scene0");
}

TEST_F(WorldAssetRequests, ModelsAreFoundByKindKeyAndName) {
    struct Case {
        Handle<GltfScene> handle;
        const char* path;
    };
    // A key need not match its file name: "smith" leads to vendor.glb, while the two cloak and
    // plate vendors have files of their own.
    const std::vector<Case> cases{
        {pick_kind_asset(assets, proto::MobKind::Skeleton), "models/skeleton.glb#Scene0"},
        {pick_kind_asset(assets, proto::MobKind::StoneGolem), "models/golem.glb#Scene0"},
        {pick_kind_asset(assets, proto::MobKind::Lich), "models/lich.glb#Scene0"},
        {pick_npc_scene(assets, "vendor_cloak"), "models/vendor_cloak.glb#Scene0"},
        {pick_npc_scene(assets, "vendor_plate"), "models/vendor_plate.glb#Scene0"},
        {pick_npc_scene(assets, "smith"), "models/vendor.glb#Scene0"},
        {pick_npc_scene(assets, "timberwick"), "models/timberwick.glb#Scene0"},
        {pick_class_assets(assets, "Rogue").scene, "models/body_rogue.glb#Scene0"},
        {assets.player_scene, "models/player.glb#Scene0"},
        {assets.priest_scene, "models/priest.glb#Scene0"},
        {pick_house_scene(assets, proto::HouseKind::Tavern), "models/tavern.glb#Scene0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.handle.path(), c.path);
    }
    EXPECT_EQ(assets.vendor_scenes.size(), 9u);
    // Mob clips are also stored by slot and not by file number: here slot 0 is Animation2 and slot
    // 2 is Animation1.
    EXPECT_EQ(assets.mob_clips[7][0].path(), "models/shadowstalker.glb#Animation2");
    EXPECT_EQ(assets.mob_clips[7][2].path(), "models/shadowstalker.glb#Animation1");
    // No `#` label here, because the handle is for the whole glTF file and not for one scene in
    // it.
    EXPECT_EQ(assets.tree_gltf.path(), "models/tree.glb");
}

TEST_F(WorldAssetRequests, SeaBedAndBeachShareATextureButNotAMaterial) {
    const StandardMaterial& sea_bed = *assets.terrain_materials[0].get();
    const StandardMaterial& beach = *assets.terrain_materials[4].get();
    EXPECT_EQ(sea_bed.base_color_texture, beach.base_color_texture);
    EXPECT_EQ(beach.base_color_texture.path(), "textures/beach.png");
    // The tint sits on the material, so one shared material could not give the sea bed its darker
    // colour and leave the beach's texture untinted at white.
    EXPECT_FALSE(assets.terrain_materials[0] == assets.terrain_materials[4]);
    EXPECT_EQ(sea_bed.base_color, srgb_color(0.55f, 0.62f, 0.55f));
    EXPECT_EQ(beach.base_color, glm::vec4(1.0f));
    EXPECT_EQ(assets.terrain_materials[11].get()->base_color_texture.path(), "textures/crypt.png");
    for (std::size_t kind = 0; kind < TILE_KIND_COUNT; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_FLOAT_EQ(assets.terrain_materials[kind].get()->perceptual_roughness, 1.0f);
        EXPECT_EQ(assets.terrain_materials[kind].get()->alpha_mode, AlphaMode::Opaque);
    }
}

TEST_F(WorldAssetRequests, UnderlayAndGhostMaterials) {
    struct Case {
        const char* name;
        // A reference into the fixture's `assets`, which outlives the list of cases.
        const Handle<StandardMaterial>& material;
        glm::vec4 colour;
        AlphaMode alpha;
    };
    // The ghosts pass a fourth component, 0.35, as their alpha; it shows only with Blend, as an
    // opaque material ignores alpha.
    const std::vector<Case> cases{
        {"underlay", assets.underlay_material, srgb_color(0.16f, 0.32f, 0.42f), AlphaMode::Opaque},
        {"ghost ok", assets.ghost_ok_material, srgb_color(0.2f, 0.9f, 0.3f, 0.35f), AlphaMode::Blend},
        {"ghost blocked", assets.ghost_blocked_material, srgb_color(0.95f, 0.2f, 0.15f, 0.35f),
         AlphaMode::Blend},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StandardMaterial& m = *c.material.get();
        EXPECT_EQ(m.base_color, c.colour);
        EXPECT_EQ(m.alpha_mode, c.alpha);
        EXPECT_FLOAT_EQ(m.perceptual_roughness, 1.0f);
        // With no texture, the base colour alone decides the look.
        EXPECT_TRUE(m.base_color_texture.is_null());
    }
}

TEST_F(WorldAssetRequests, TheSeaHasOneBlendedWaterMaterialWithTheWaterTexture) {
    const CustomMaterial* water = assets.water_material.get();
    // An assertion and not an expectation, because the lines below dereference the pointer.
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->alpha_mode, AlphaMode::Blend);
    // Stops the test on an empty list, which the index on the next line would read past.
    ASSERT_EQ(water->textures.size(), 1u);
    EXPECT_EQ(water->textures[0].path(), "textures/water.png");
    EXPECT_EQ(water->fragment.path(), "shaders/water.frag");
}

// Every name matches a file of the build's asset folder, and only wood's and the water's
// textures repeat.
TEST_F(WorldAssetRequests, EverythingLoadsAndOnlyWoodRepeats) {
    // The checks below count a handle that is still loading as failed, so they mean something only
    // once this wait has succeeded.
    ASSERT_TRUE(server.wait_all(60s));
    std::vector<std::string> failed;
    // Generic because the handles are of several types: scenes, clips, whole glTF files, images
    // and a shader. Failures are gathered so that one run reports how many there are.
    const auto check = [&](const auto& handle) {
        if (!handle.is_loaded()) {
            failed.push_back(handle.path());
        }
    };
    for (const auto& scene :
         {assets.player_scene, assets.warrior_body, assets.rogue_body, assets.priest_body,
          assets.vendor_scene, assets.campfire_scene, assets.house_small_scene, assets.chapel_scene,
          assets.tavern_scene, assets.timberwick_scene, assets.rogue_scene, assets.priest_scene}) {
        check(scene);
    }
    for (const auto* clips : {&assets.warrior_clips, &assets.rogue_clips, &assets.priest_clips}) {
        for (const auto& clip : *clips) {
            check(clip);
        }
    }
    for (std::size_t kind = 0; kind < MOB_KIND_COUNT; ++kind) {
        check(assets.mob_scenes[kind]);
        for (const auto& clip : assets.mob_clips[kind]) {
            check(clip);
        }
    }
    for (const auto& [key, scene] : assets.vendor_scenes) {
        check(scene);
    }
    check(assets.tree_gltf);
    check(assets.rock_gltf);
    for (std::size_t kind = 0; kind < TILE_KIND_COUNT; ++kind) {
        const Handle<Image>& texture = assets.terrain_materials[kind].get()->base_color_texture;
        check(texture);
        // An image that failed to load is already noted by `check`, so a null pointer here just
        // skips the sampler test.
        if (const Image* image = texture.get()) {
            SCOPED_TRACE(texture.path());
            // Tile kind 5 is the one whose texture repeats; every other kind must keep the default
            // sampler.
            EXPECT_EQ(image->settings.sampler, kind == 5 ? SamplerSettings::repeating() : SamplerSettings{});
        }
    }
    // The water is a custom material outside `terrain_materials`, so the loop above does not reach
    // its texture or its shader.
    const Handle<Image>& water = assets.water_material.get()->textures[0];
    check(water);
    check(assets.water_material.get()->fragment);
    if (const Image* image = water.get()) {
        EXPECT_EQ(image->settings.sampler, SamplerSettings::repeating());
    }
    // The streamed message is evaluated only when the expectation fails, so `front()` is not
    // called on an empty list.
    EXPECT_TRUE(failed.empty()) << failed.size() << " failed, the first: " << failed.front();
}

} // namespace
} // namespace velmora::client
