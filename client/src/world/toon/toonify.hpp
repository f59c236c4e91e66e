#pragma once

#include "state/state.hpp"
#include "world/toon/toon_cache.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/asset/shader.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/scene/gltf_scene.hpp>

#include <string_view>

namespace velmora::client {

// The toon fragment shader in the asset folder.
inline constexpr std::string_view toon_shader_path = "shaders/toon.frag";

// The loaded toon fragment shader every toon material draws with.
struct ToonShader {
    Handle<Shader> fragment;
};

// Set on every entity `toonify` has decided on, converted or not; it never looks at it again.
struct ShadingClassified {};

// Whether `toonify` runs in `state`: on the info screen (its preview models) and in the game.
[[nodiscard]] bool toon_state(AppState state);

// Swaps, once per entity, an opaque lit standard material for its toon copy (shared through
// `ToonCache`); blended, masked and unlit materials stay as they are. An entity whose material is
// still loading waits for a later frame; so does everything while the toon shader loads. glTF
// primitives without a material component of their own are converted from their file's
// material. If the toon shader cannot be loaded, entities keep their standard look.
void toonify(Commands commands,
             Query<Entity, const MeshMaterial3d&, Without<ShadingClassified>> with_material,
             Query<Entity, const GltfPrimitiveRef&, Without<MeshMaterial3d>, Without<CustomMaterial3d>,
                   Without<ShadingClassified>>
                 from_file,
             Res<ToonShader> shader, ResMut<Assets<CustomMaterial>> toon_materials, ResMut<ToonCache> cache);

// Empties `ToonCache` when the world is torn down, so that the materials made for one entry into
// the game (the chest makes new ones each time) do not pile up.
void clear_toon_cache(ResMut<ToonCache> cache);

} // namespace velmora::client
