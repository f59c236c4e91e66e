#version 450
// One UI quad per instance; six vertices make its two triangles.
layout(location = 0) in vec4 in_rect;
layout(location = 1) in vec4 in_color;
layout(location = 2) in vec4 in_border_color;
layout(location = 3) in vec4 in_radii;
layout(location = 4) in vec4 in_border;
layout(location = 5) in vec4 in_uv;
layout(location = 6) in vec4 in_clip;
layout(location = 7) in uint in_kind;

layout(push_constant) uniform Push {
    vec2 viewport;
    uint encode_srgb;
} pc;

layout(location = 0) out vec2 v_local;
layout(location = 1) out vec2 v_uv;
layout(location = 2) flat out vec4 v_rect;
layout(location = 3) flat out vec4 v_color;
layout(location = 4) flat out vec4 v_border_color;
layout(location = 5) flat out vec4 v_radii;
layout(location = 6) flat out vec4 v_border;
layout(location = 7) flat out vec4 v_clip;
layout(location = 8) flat out uint v_kind;

const vec2 corners[6] = vec2[](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));

void main() {
    vec2 c = corners[gl_VertexIndex % 6];
    vec2 pos = in_rect.xy + c * in_rect.zw;
    v_local = c * in_rect.zw;
    v_uv = mix(in_uv.xy, in_uv.zw, c);
    v_rect = in_rect;
    v_color = in_color;
    v_border_color = in_border_color;
    v_radii = in_radii;
    v_border = in_border;
    v_clip = in_clip;
    v_kind = in_kind;
    gl_Position = vec4(pos / pc.viewport * 2.0 - 1.0, 0.0, 1.0);
}
