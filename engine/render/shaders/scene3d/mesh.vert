#version 450
#extension GL_GOOGLE_include_directive : require
#include "scene3d.glsl"

layout(location = 0) in vec3 in_position;
layout(location = 1) in vec3 in_normal;
layout(location = 2) in vec2 in_uv;
layout(location = 3) in vec4 in_color;

layout(location = 0) out vec3 out_world;
layout(location = 1) out vec3 out_normal;
layout(location = 2) out vec2 out_uv;
layout(location = 3) out vec4 out_color;
layout(location = 4) flat out uint out_draw;

void main() {
    DrawData d = draws[gl_InstanceIndex];
    vec4 world = d.model * vec4(in_position, 1.0);
    out_world = world.xyz;
    out_normal = mat3(d.normal_matrix) * in_normal;
    out_uv = in_uv;
    out_color = in_color;
    out_draw = gl_InstanceIndex;
    gl_Position = view.view_proj * world;
}
