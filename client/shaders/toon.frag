#version 450

// The world's cel look. Takes the standard material's values and the scene's lights (the sun with
// its shadow, point lights, ambient light) like the standard shader, but the direct light of each
// source falls into a few flat steps instead of fading smoothly; the highlight is a flat spot.
// Ambient light and emission are as in the standard shader, and so are exposure and tone curve.

#define MAX_POINT_LIGHTS 16

struct PointLightData {
    vec4 position_range;  // xyz world position, w range
    vec4 color_intensity; // rgb linear colour times luminous intensity (cd)
};

layout(set = 0, binding = 0) uniform View {
    mat4 view_proj;
    mat4 light_view_proj;
    vec4 camera_position; // w: exposure
    vec4 sun_direction;   // xyz: direction the light travels; w: 1 when there is a sun
    vec4 sun_color;       // rgb: colour times illuminance (lux); w: 1 when it casts shadows
    vec4 shadow_params;   // x depth bias, y normal bias, z world size of a shadow texel
    vec4 ambient;         // rgb: colour times brightness
    vec4 globals;         // x time in seconds, y point light count
    PointLightData points[MAX_POINT_LIGHTS];
} view;

struct DrawData {
    mat4 model;
    mat4 normal_matrix;
    vec4 base_color;
    vec4 emissive_roughness;
    vec4 params; // w: flag bits
};

layout(std430, set = 0, binding = 1) readonly buffer Draws {
    DrawData draws[];
};

layout(set = 0, binding = 2) uniform sampler2DShadow shadow_map;

// The copied standard material.
layout(set = 1, binding = 0) uniform Material {
    vec4 base_color;
    vec4 emissive_roughness; // rgb emissive, w perceptual roughness
    vec4 surface;            // x metallic, y reflectance, z alpha cutoff
    uvec4 flags;             // x: alpha-masked, y: unlit
} material;
layout(set = 1, binding = 1) uniform sampler2D base_texture;

layout(location = 0) in vec3 in_world;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec2 in_uv;
layout(location = 3) in vec4 in_color;
layout(location = 4) flat in uint in_draw;

layout(location = 0) out vec4 out_color;

const float PI = 3.14159265359;
const uint FLAG_RECEIVE_SHADOWS = 4u;

vec3 filmic(vec3 x) {
    x = max(x, vec3(0.0));
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

// A step from 0 to 1 at `edge`, `w` wide on either side (about a pixel, so that it does not alias).
float hard_step(float edge, float x, float w) {
    return smoothstep(edge - w, edge + w, x);
}

// The light a surface turned `x` (cosine times shadow visibility) towards a source receives, in
// three steps: shade, half light and full light. `w` is how much the cosine changes per pixel:
// taken from the cosine alone, since the shadow lookup has no meaningful rate of change.
float cel(float x, float w) {
    return 0.5 * hard_step(0.06, x, w) + 0.5 * hard_step(0.45, x, w);
}

float d_ggx(float noh, float a) {
    float a2 = a * a;
    float f = (noh * a2 - noh) * noh + 1.0;
    return a2 / (PI * f * f);
}

float v_smith(float nov, float nol, float a) {
    float a2 = a * a;
    float gv = nol * sqrt(nov * nov * (1.0 - a2) + a2);
    float gl = nov * sqrt(nol * nol * (1.0 - a2) + a2);
    return 0.5 / max(gv + gl, 1e-5);
}

vec3 f_schlick(vec3 f0, float voh) {
    return f0 + (vec3(1.0) - f0) * pow(1.0 - voh, 5.0);
}

// Direct light from direction `l` reaching a surface with shadow visibility `vis`: Lambert diffuse
// with the cosine replaced by its step, and the specular lobe replaced by a flat spot where the
// lobe is above half its peak. Derivatives are taken here, where every caller is in uniform
// control flow.
vec3 cel_brdf(vec3 n, vec3 v, vec3 l, float vis, vec3 diffuse, vec3 f0, float a) {
    float cosine = clamp(dot(n, l), 0.0, 1.0);
    float lit = cel(cosine * vis, max(fwidth(cosine), 1e-4));
    vec3 h = normalize(v + l);
    float nov = abs(dot(n, v)) + 1e-5;
    float nol = max(cosine, 1e-5);
    float noh = clamp(dot(n, h), 0.0, 1.0);
    float voh = clamp(dot(v, h), 0.0, 1.0);
    float peak = d_ggx(1.0, a);
    float lobe = d_ggx(noh, a) / peak;
    float spot = hard_step(0.5, lobe, max(fwidth(lobe), 1e-4));
    vec3 specular = spot * 0.5 * peak * v_smith(nov, nol, a) * f_schlick(f0, voh);
    return (diffuse / PI + specular) * lit;
}

float sun_visibility(vec3 n, vec3 l) {
    // Offsets along the normal (in shadow texels) and towards the light hide self-shadowing.
    vec3 p = in_world + n * view.shadow_params.y * view.shadow_params.z + l * view.shadow_params.x;
    vec4 c = view.light_view_proj * vec4(p, 1.0);
    vec3 s = c.xyz / c.w;
    vec2 uv = s.xy * 0.5 + 0.5;
    if (uv.x <= 0.0 || uv.x >= 1.0 || uv.y <= 0.0 || uv.y >= 1.0 || s.z >= 1.0) {
        return 1.0;
    }
    return texture(shadow_map, vec3(uv, s.z));
}

void main() {
    vec4 base = material.base_color * in_color * texture(base_texture, in_uv);
    if (material.flags.x != 0u) {
        if (base.a < material.surface.z) {
            discard;
        }
        base.a = 1.0;
    }
    if (material.flags.y != 0u) {
        out_color = vec4(filmic(base.rgb), base.a);
        return;
    }
    vec3 n = normalize(in_normal);
    if (!gl_FrontFacing) {
        n = -n; // the inside of a shell is lit as seen from inside
    }
    vec3 v = normalize(view.camera_position.xyz - in_world);
    float metallic = clamp(material.surface.x, 0.0, 1.0);
    float reflectance = clamp(material.surface.y, 0.0, 1.0);
    float roughness = clamp(material.emissive_roughness.w, 0.089, 1.0);
    float a = roughness * roughness;
    vec3 diffuse = base.rgb * (1.0 - metallic);
    vec3 f0 = 0.16 * reflectance * reflectance * (1.0 - metallic) + base.rgb * metallic;

    vec3 light = vec3(0.0);
    if (view.sun_direction.w > 0.5) {
        vec3 l = -normalize(view.sun_direction.xyz);
        float vis = 1.0;
        uint flags = floatBitsToUint(draws[in_draw].params.w);
        if (view.sun_color.w > 0.5 && (flags & FLAG_RECEIVE_SHADOWS) != 0u) {
            vis = sun_visibility(n, l);
        }
        light += cel_brdf(n, v, l, vis, diffuse, f0, a) * view.sun_color.rgb;
    }
    int count = int(view.globals.y);
    for (int i = 0; i < count && i < MAX_POINT_LIGHTS; ++i) {
        vec3 to = view.points[i].position_range.xyz - in_world;
        float dist2 = max(dot(to, to), 1e-4);
        float range = view.points[i].position_range.w;
        float f = dist2 / (range * range);
        float window = clamp(1.0 - f * f, 0.0, 1.0);
        float atten = window * window / dist2;
        light += cel_brdf(n, v, normalize(to), 1.0, diffuse, f0, a) * view.points[i].color_intensity.rgb * atten;
    }
    light += (diffuse + f0) * view.ambient.rgb;
    light += material.emissive_roughness.rgb;
    out_color = vec4(filmic(light * view.camera_position.w), base.a);
}
