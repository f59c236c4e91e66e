#version 450
#extension GL_GOOGLE_include_directive : require
#include "scene3d.glsl"

layout(location = 0) in vec3 in_position;

void main() {
    gl_Position = view.light_view_proj * (draws[gl_InstanceIndex].model * vec4(in_position, 1.0));
}
