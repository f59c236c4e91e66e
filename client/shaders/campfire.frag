#version 450

// The campfire's flames. Each flame is a tapering tube; v runs from its base (0) to its tip (1).
// The colour goes from a white-yellow core at the base through orange to a dark red at the tip,
// and tongues of flame rise around the tube and flicker over time, so the outline never holds
// still. The flame glows on its own: no light reaches it, and it leaves the shader already as a
// display colour, brighter than the lit scene around it. Its alpha fades towards the tip and at
// the tongues' edges, so it blends into the night or day behind it.

layout(location = 0) in vec3 in_world;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec2 in_uv;
layout(location = 3) in vec4 in_color;

layout(set = 0, binding = 0) uniform View {
    mat4 view_proj;
    mat4 light_view_proj;
    vec4 camera_position;
    vec4 sun_direction;
    vec4 sun_color;
    vec4 shadow_params;
    vec4 ambient;
    vec4 globals; // x: elapsed time in seconds
} view;

layout(location = 0) out vec4 out_color;

const vec3 CORE = vec3(1.0, 0.92, 0.55);
const vec3 BODY = vec3(1.0, 0.45, 0.06);
const vec3 TIP = vec3(0.55, 0.08, 0.02);

void main() {
    float t = view.globals.x;
    float v = clamp(in_uv.y, 0.0, 1.0);
    // The angle round the tube, from the normal, which has no seam where u wraps around.
    float around = atan(in_normal.z, in_normal.x);

    // Tongues: waves round the tube that climb over time; they cut deeper near the tip.
    float tongues = 0.5 + 0.5 * sin(3.0 * around + 7.0 * v - 9.0 * t)
                  * sin(5.0 * around - 4.0 * v - 6.3 * t + 1.7);
    float flicker = 0.85 + 0.15 * sin(13.0 * t + 2.0 * around);
    float body = smoothstep(1.0, 0.35, v + 0.45 * v * tongues);

    vec3 color = mix(CORE, BODY, smoothstep(0.05, 0.5, v));
    color = mix(color, TIP, smoothstep(0.55, 1.0, v));
    color *= flicker;
    out_color = vec4(color, clamp(body * 0.9, 0.0, 1.0));
}
