#pragma once

#include <velmora/asset/gltf.hpp>
#include <velmora/asset/handle.hpp>
#include <velmora/asset/image.hpp>
#include <velmora/asset/shader.hpp>

#include <glm/glm.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace velmora {

enum class AlphaMode : std::uint8_t { Opaque, Mask, Blend };
enum class CullMode : std::uint8_t { Back, Front, None };

// Linear RGB from sRGB-encoded components (alpha unchanged).
[[nodiscard]] glm::vec4 srgb_color(float r, float g, float b, float a = 1.0f);

// The physically based material. Colours are linear; `emissive` is in the renderer's light
// units (so values above 1 glow). Edit it through `Assets<StandardMaterial>::get_mut` at any time.
struct StandardMaterial {
    glm::vec4 base_color{1.0f};
    Handle<Image> base_color_texture;
    float perceptual_roughness = 0.5f;
    float metallic = 0.0f;
    float reflectance = 0.5f;
    glm::vec3 emissive{0.0f};
    AlphaMode alpha_mode = AlphaMode::Opaque;
    float alpha_cutoff = 0.5f; // for AlphaMode::Mask
    bool unlit = false;
    CullMode cull = CullMode::Back;
};

// The standard material that draws a glTF file's material: its factors, alpha mode and sidedness.
[[nodiscard]] StandardMaterial standard_material_from_gltf(const GltfMaterial& material);

struct MeshMaterial3d {
    Handle<StandardMaterial> material;
};

// A material with its own fragment shader (GLSL, `#version 450`). The shader's interface:
//   inputs: location 0 `vec3` world position, 1 `vec3` normal, 2 `vec2` uv, 3 `vec4` vertex colour
//           (declare all four, in this order); optionally location 4 `flat uint`, the index of
//           the draw's record in the draw buffer;
//   set 1, binding 0: a uniform block holding `uniforms` (std140 layout, written by the caller);
//   set 1, bindings 1..4: `textures`, each sampled with its own settings (unused ones are white);
//   set 0, binding 0: the view block, of which a shader may declare this prefix:
//       layout(set = 0, binding = 0) uniform View {
//           mat4 view_proj; mat4 light_view_proj;
//           vec4 camera_position; // xyz camera, w exposure
//           vec4 sun_direction;   // xyz direction the light travels, w 1 when there is a sun
//           vec4 sun_color;       // rgb colour times illuminance, w 1 when the sun casts shadows
//           vec4 shadow_params;   // x depth bias, y normal bias, z world size of a shadow texel
//           vec4 ambient;         // rgb colour times brightness
//           vec4 globals;         // x the app's elapsed time in seconds, y the point light count
//           PointLightData points[16]; // vec4 position_range, vec4 color_intensity (candela)
//       } view;
//   set 0, binding 1: `readonly buffer Draws { DrawData draws[]; }` (std430), each record
//       `mat4 model; mat4 normal_matrix; vec4 base_color; vec4 emissive_roughness; vec4 params;`
//       of which a custom draw fills the matrices and `floatBitsToUint(params.w)` (bit value 4:
//       the entity receives the sun's shadow);
//   set 0, binding 2: `sampler2DShadow`, the sun's shadow map in `light_view_proj` space;
//   output: location 0, the final linear colour with alpha (the renderer applies no exposure or
//           tone curve after it).
// Opaque custom draws cast the sun's shadow like standard ones (unless `NotShadowCaster`).
struct CustomMaterial {
    Handle<Shader> fragment;
    std::vector<std::byte> uniforms;     // at most max_custom_uniform_bytes
    std::vector<Handle<Image>> textures; // at most max_custom_textures
    AlphaMode alpha_mode = AlphaMode::Opaque;
    CullMode cull = CullMode::Back;

    // Copies a std140-compatible value into `uniforms`.
    template <class T>
    void set_uniforms(const T& value) {
        uniforms.resize(sizeof(T));
        std::memcpy(uniforms.data(), &value, sizeof(T));
    }
};

inline constexpr std::size_t max_custom_uniform_bytes = 1024;
inline constexpr std::size_t max_custom_textures = 4;

struct CustomMaterial3d {
    Handle<CustomMaterial> material;
};

} // namespace velmora
