#version 450

// The sea surface. Two layers of the water texture drift in different directions over a slow
// swell that bends them, which hides the texture's tiling and keeps the surface moving. The
// material colour tints the texture; its alpha is how much of the sea bed the water hides when
// seen straight down, and more of it hides at slanting views, through a longer path in the water.
// The water is lit by the sun and the ambient light like the standard surfaces around it, adds a
// glint of the sun on the swell and leaves with the same exposure and filmic curve. No shadows:
// the sea neither casts nor receives them.

layout(location = 0) in vec3 in_world;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec2 in_uv;
layout(location = 3) in vec4 in_color;

layout(set = 0, binding = 0) uniform View {
    mat4 view_proj;
    mat4 light_view_proj;
    vec4 camera_position; // w: exposure
    vec4 sun_direction;   // xyz: direction the light travels; w: 1 when there is a sun
    vec4 sun_color;       // rgb: colour times illuminance (lux)
    vec4 shadow_params;
    vec4 ambient;         // rgb: colour times brightness
    vec4 globals;         // x: elapsed time in seconds
} view;

layout(set = 1, binding = 0) uniform Water {
    vec4 color; // rgb tint, a: coverage of the ground below
} water;
layout(set = 1, binding = 1) uniform sampler2D water_texture;

layout(location = 0) out vec4 out_color;

const float PI = 3.14159265359;
const float TAU = 6.28318530718;
const float ROUGHNESS = 0.3;  // spreads the sun's glint over the ripples
const float WATER_F0 = 0.02;  // reflectance of water seen straight on
const float SWELL_TILT = 0.5; // how far the swell's slope tilts the surface normal
const float SCATTER = 0.25;   // share of the light the water stops that it sends back up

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

float fresnel(float cos_theta) {
    return WATER_F0 + (1.0 - WATER_F0) * pow(1.0 - cos_theta, 5.0);
}

void main() {
    float t = view.globals.x;
    vec2 uv = in_uv;

    // The swell: a displacement of the texture coordinates, and its slope.
    vec2 phase = vec2(uv.y * TAU * 0.9 + t * 0.8, uv.x * TAU * 0.7 + t * 0.65);
    vec2 swell = 0.035 * vec2(sin(phase.x), cos(phase.y));
    vec2 slope = vec2(-0.035 * TAU * 0.7 * sin(phase.y), 0.035 * TAU * 0.9 * cos(phase.x));

    vec4 near_layer = texture(water_texture, uv + swell + vec2(0.021, 0.013) * t);
    vec4 far_layer = texture(water_texture, uv * 1.37 + vec2(0.37, 0.11) - swell + vec2(-0.016, 0.024) * t);
    vec3 tex = 0.5 * (near_layer.rgb + far_layer.rgb);
    // The texture's crests are its brightest texels; where both layers show one, there is foam.
    float foam = smoothstep(0.75, 0.9, min(near_layer.r, far_layer.r));

    vec3 n = normalize(vec3(-SWELL_TILT * slope.x, 1.0, -SWELL_TILT * slope.y));
    vec3 v = normalize(view.camera_position.xyz - in_world);
    float nov = clamp(dot(n, v), 0.05, 1.0);

    vec3 albedo = mix(water.color.rgb * tex * SCATTER, tex, foam);
    float straight_down = mix(water.color.a, 1.0, 0.5 * foam);
    float coverage = 1.0 - pow(1.0 - straight_down, 1.0 / nov);

    vec3 light = albedo * view.ambient.rgb;
    vec3 glint = vec3(0.0);
    if (view.sun_direction.w > 0.5) {
        vec3 l = -normalize(view.sun_direction.xyz);
        float nol = clamp(dot(n, l), 0.0, 1.0);
        vec3 h = normalize(v + l);
        float noh = clamp(dot(n, h), 0.0, 1.0);
        float voh = clamp(dot(v, h), 0.0, 1.0);
        float a = ROUGHNESS * ROUGHNESS;
        light += albedo / PI * view.sun_color.rgb * nol;
        glint = d_ggx(noh, a) * v_smith(nov, nol, a) * fresnel(voh) * nol * view.sun_color.rgb;
    }
    // The glint is reflected at the surface, in front of what the water hides: divided by the
    // coverage it keeps its full strength after blending.
    vec3 radiance = light + glint / max(coverage, 1e-3);
    out_color = vec4(filmic(radiance * view.camera_position.w), coverage);
}
