#version 450
#extension GL_GOOGLE_include_directive : require
#include "scene3d.glsl"

// Physically based shading after Filament's design notes: Lambert diffuse, GGX distribution,
// height-correlated Smith visibility and Schlick Fresnel; lights in lux and candela; every
// colour exposed with the camera's exposure and mapped by one filmic curve.

layout(set = 0, binding = 2) uniform sampler2DShadow shadow_map;
layout(set = 1, binding = 0) uniform sampler2D base_texture;

layout(location = 0) in vec3 in_world;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec2 in_uv;
layout(location = 3) in vec4 in_color;
layout(location = 4) flat in uint in_draw;

layout(location = 0) out vec4 out_color;

const float PI = 3.14159265359;

vec3 filmic(vec3 x) {
    x = max(x, vec3(0.0));
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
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

vec3 brdf(vec3 n, vec3 v, vec3 l, vec3 diffuse, vec3 f0, float a) {
    vec3 h = normalize(v + l);
    float nov = abs(dot(n, v)) + 1e-5;
    float nol = clamp(dot(n, l), 0.0, 1.0);
    float noh = clamp(dot(n, h), 0.0, 1.0);
    float voh = clamp(dot(v, h), 0.0, 1.0);
    vec3 specular = d_ggx(noh, a) * v_smith(nov, nol, a) * f_schlick(f0, voh);
    return (diffuse / PI + specular) * nol;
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
    DrawData d = draws[in_draw];
    uint flags = floatBitsToUint(d.params.w);
    vec4 base = d.base_color * in_color * texture(base_texture, in_uv);
    if ((flags & FLAG_MASK) != 0u) {
        if (base.a < d.params.z) {
            discard;
        }
        base.a = 1.0;
    }
    if ((flags & FLAG_UNLIT) != 0u) {
        out_color = vec4(filmic(base.rgb), base.a);
        return;
    }
    vec3 n = normalize(in_normal);
    if (!gl_FrontFacing) {
        n = -n; // the inside of a shell is lit as seen from inside
    }
    vec3 v = normalize(view.camera_position.xyz - in_world);
    float metallic = clamp(d.params.x, 0.0, 1.0);
    float reflectance = clamp(d.params.y, 0.0, 1.0);
    float roughness = clamp(d.emissive_roughness.w, 0.089, 1.0);
    float a = roughness * roughness;
    vec3 diffuse = base.rgb * (1.0 - metallic);
    vec3 f0 = 0.16 * reflectance * reflectance * (1.0 - metallic) + base.rgb * metallic;

    vec3 light = vec3(0.0);
    if (view.sun_direction.w > 0.5) {
        vec3 l = -normalize(view.sun_direction.xyz);
        float vis = 1.0;
        if (view.sun_color.w > 0.5 && (flags & FLAG_RECEIVE_SHADOWS) != 0u) {
            vis = sun_visibility(n, l);
        }
        light += brdf(n, v, l, diffuse, f0, a) * view.sun_color.rgb * vis;
    }
    int count = int(view.globals.y);
    for (int i = 0; i < count && i < MAX_POINT_LIGHTS; ++i) {
        vec3 to = view.points[i].position_range.xyz - in_world;
        float dist2 = max(dot(to, to), 1e-4);
        float range = view.points[i].position_range.w;
        float f = dist2 / (range * range);
        float window = clamp(1.0 - f * f, 0.0, 1.0);
        float atten = window * window / dist2;
        light += brdf(n, v, normalize(to), diffuse, f0, a) * view.points[i].color_intensity.rgb * atten;
    }
    light += (diffuse + f0) * view.ambient.rgb;
    light += d.emissive_roughness.rgb;
    out_color = vec4(filmic(light * view.camera_position.w), base.a);
}
