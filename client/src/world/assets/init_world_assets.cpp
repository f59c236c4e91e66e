/*
 * Requests the world's models, clips and textures and creates its materials, collecting the
 * handles in one value that is then inserted as a resource. Names become paths through small
 * helpers, and tables indexed by kind or slot decide which file or clip fills which entry. Those
 * tables must keep the order of the enums that index the results later.
 */
#include "world/assets/init_world_assets.hpp"

#include "world/terrain/water.hpp"

#include <fmt/format.h>

#include <cstddef>

namespace velmora::client {
namespace {

// Ground and underlay surfaces are matte.
constexpr float MATTE = 1.0f;
// The placement ghosts are see-through.
constexpr float GHOST_ALPHA = 0.35f;

std::string texture_path(std::string_view name) {
    return fmt::format("textures/{}.png", name);
}

// Wood's coordinates run past 1 along bridges, so its texture repeats; every other texture
// keeps the loader's default sampler.
ImageSettings tile_texture_settings(std::string_view name) {
    ImageSettings settings;
    if (name == "wood") {
        settings.sampler = SamplerSettings::repeating();
    }
    return settings;
}

// Without a texture argument the handle stays empty and the material is described by its colour
// alone.
Handle<StandardMaterial> add_matte(Assets<StandardMaterial>& materials, const glm::vec4& colour,
                                   Handle<Image> texture = {}) {
    StandardMaterial material;
    material.base_color = colour;
    material.base_color_texture = std::move(texture);
    material.perceptual_roughness = MATTE;
    return materials.add(std::move(material));
}

Handle<StandardMaterial> add_ghost(Assets<StandardMaterial>& materials, const glm::vec4& colour) {
    StandardMaterial material;
    material.base_color = colour;
    material.perceptual_roughness = MATTE;
    // The colours passed in carry an alpha of 0.35; blending is what lets that alpha show the
    // ground behind the ghost.
    material.alpha_mode = AlphaMode::Blend;
    return materials.add(std::move(material));
}

ClipSet request_body_clips(AssetServer& server, std::string_view body) {
    ClipSet clips;
    for (std::size_t slot = 0; slot < clips.size(); ++slot) {
        // The table translates a slot into the clip's number inside the model file, since the two
        // orders need not agree. An entry of 3 for "body_rogue" would request
        // "models/body_rogue.glb#Animation3". The table needs an entry for every slot of the set.
        clips[slot] = server.load_clip(model_clip_path(body, BODY_CLIP_INDICES[slot]));
    }
    return clips;
}

MobClipSet request_mob_clips(AssetServer& server, std::string_view model) {
    MobClipSet clips;
    for (std::size_t slot = 0; slot < clips.size(); ++slot) {
        // Works like the body clips, but with the mobs' own, separate index table.
        clips[slot] = server.load_clip(model_clip_path(model, MOB_CLIP_INDICES[slot]));
    }
    return clips;
}

void request_figures(AssetServer& server, WorldAssets& assets) {
    assets.player_scene = server.load_scene(model_scene_path("player"));
    assets.warrior_body = server.load_scene(model_scene_path("body_warrior"));
    assets.rogue_body = server.load_scene(model_scene_path("body_rogue"));
    assets.priest_body = server.load_scene(model_scene_path("body_priest"));
    assets.warrior_clips = request_body_clips(server, "body_warrior");
    assets.rogue_clips = request_body_clips(server, "body_rogue");
    assets.priest_clips = request_body_clips(server, "body_priest");
    for (std::size_t kind = 0; kind < MOB_KIND_COUNT; ++kind) {
        // Scene and name share the kind's index, and `pick_kind_asset` reads the scenes by that
        // same index, so reordering the names would swap the monsters' models.
        assets.mob_scenes[kind] = server.load_scene(model_scene_path(MOB_MODEL_NAMES[kind]));
    }
    assets.vendor_scene = server.load_scene(model_scene_path("vendor"));
    for (const std::string_view name : VENDOR_VARIANT_NAMES) {
        // The variant's model name is also its key, and `pick_npc_scene` looks it up by NPC id. A
        // new variant is therefore reached only by NPCs whose id equals its file name.
        assets.vendor_scenes.emplace(std::string(name), server.load_scene(model_scene_path(name)));
    }
}

void request_buildings(AssetServer& server, WorldAssets& assets) {
    assets.campfire_scene = server.load_scene(model_scene_path("campfire"));
    assets.house_small_scene = server.load_scene(model_scene_path("house_small"));
    assets.chapel_scene = server.load_scene(model_scene_path("chapel"));
    assets.tavern_scene = server.load_scene(model_scene_path("tavern"));
    assets.timberwick_scene = server.load_scene(model_scene_path("timberwick"));
}

void make_ground_materials(AssetServer& server, Assets<StandardMaterial>& materials, WorldAssets& assets) {
    // The sea bed is the beach texture, tinted green-grey; the beach kind shares the texture.
    Handle<Image> beach = server.load_image(texture_path("beach"));
    assets.terrain_materials[0] = add_matte(materials, srgb_color(0.55f, 0.62f, 0.55f), std::move(beach));
    // Has no texture, only this dark blue-green.
    assets.underlay_material = add_matte(materials, srgb_color(0.16f, 0.32f, 0.42f));
    // Starts at 1 because kind 0 was made above with its own tint; the name at index 0 of the
    // table is not used here.
    for (std::size_t kind = 1; kind < TILE_KIND_COUNT; ++kind) {
        const std::string_view name = TILE_TEXTURE_NAMES[kind];
        // White as base colour leaves the texture's own colours unchanged.
        assets.terrain_materials[kind] = add_matte(
            materials, glm::vec4(1.0f), server.load_image(texture_path(name), tile_texture_settings(name)));
    }
}

} // namespace

std::string model_scene_path(std::string_view name) {
    // For example, "tavern" gives "models/tavern.glb#Scene0": the part after '#' selects the first
    // scene inside the file.
    return fmt::format("models/{}.glb#Scene0", name);
}

std::string model_clip_path(std::string_view name, std::uint32_t index) {
    return fmt::format("models/{}.glb#Animation{}", name, index);
}

WorldAssets request_world_assets(AssetServer& server, Assets<StandardMaterial>& materials,
                                 Assets<CustomMaterial>& custom_materials) {
    WorldAssets assets;
    assets.water_material = custom_materials.add(make_water_material(server, load_water_texture(server)));
    make_ground_materials(server, materials, assets);
    request_figures(server, assets);
    request_buildings(server, assets);
    assets.ghost_ok_material = add_ghost(materials, srgb_color(0.2f, 0.9f, 0.3f, GHOST_ALPHA));
    assets.ghost_blocked_material = add_ghost(materials, srgb_color(0.95f, 0.2f, 0.15f, GHOST_ALPHA));
    // The tree and the rock are requested as whole files, without a scene label, unlike the
    // figures and buildings.
    assets.tree_gltf = server.load_gltf("models/tree.glb");
    assets.rock_gltf = server.load_gltf("models/rock.glb");
    assets.rogue_scene = server.load_scene(model_scene_path("rogue"));
    assets.priest_scene = server.load_scene(model_scene_path("priest"));
    for (std::size_t kind = 0; kind < MOB_KIND_COUNT; ++kind) {
        // Uses the same names and index as the mob scenes, so a kind's clips come from the file
        // that holds its model.
        assets.mob_clips[kind] = request_mob_clips(server, MOB_MODEL_NAMES[kind]);
    }
    return assets;
}

void init_world_assets(Commands commands, ResMut<AssetServer> server,
                       ResMut<Assets<StandardMaterial>> materials,
                       ResMut<Assets<CustomMaterial>> custom_materials) {
    // The resource is inserted only after the whole value has been built, so no system can see a
    // half-filled one.
    commands.insert_resource(request_world_assets(*server, *materials, *custom_materials));
}

} // namespace velmora::client
