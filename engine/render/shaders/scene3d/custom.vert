#version 450
#extension GL_GOOGLE_include_directive : require
#include "scene3d.glsl"

// The vertex stage of custom materials: their fragment shaders read locations 0 to 3. Built a
// second time with WITH_DRAW_INDEX for fragment shaders that also read location 4, the index of
// the draw's record.

layout(location = 0) in vec3 in_position;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec2 in_uv;
layout(location = 3) in vec4 in_color;

layout(location = 0) out vec3 out_world;
layout(location = 1) out vec3 out_normal;
layout(location = 2) out vec2 out_uv;
layout(location = 3) out vec4 out_color;
#ifdef WITH_DRAW_INDEX
layout(location = 4) flat out uint out_draw;
#endif

void main() {
    DrawData d = draws[gl_InstanceIndex];
    vec4 world = d.model * vec4(in_position, 1.0);
    out_world = world.xyz;
    out_normal = mat3(d.normal_matrix) * in_normal;
    out_uv = in_uv;
    out_color = in_color;
#ifdef WITH_DRAW_INDEX
    out_draw = gl_InstanceIndex;
#endif
    gl_Position = view.view_proj * world;
}
