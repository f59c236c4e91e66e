#version 450
// Rounded boxes with borders, tinted images and glyph coverage, clipped to a rectangle.
layout(set = 0, binding = 0) uniform sampler2D tex;

layout(push_constant) uniform Push {
    vec2 viewport;
    uint encode_srgb;
} pc;

layout(location = 0) in vec2 v_local;
layout(location = 1) in vec2 v_uv;
layout(location = 2) flat in vec4 v_rect;
layout(location = 3) flat in vec4 v_color;
layout(location = 4) flat in vec4 v_border_color;
layout(location = 5) flat in vec4 v_radii;
layout(location = 6) flat in vec4 v_border;
layout(location = 7) flat in vec4 v_clip;
layout(location = 8) flat in uint v_kind;

layout(location = 0) out vec4 out_color;

// Signed distance to a box of half size `h` with the corner radius `r`, `p` from its centre.
float box_distance(vec2 p, vec2 h, float r) {
    vec2 q = abs(p) - h + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float corner_radius(vec2 p, vec4 radii) {
    // radii: top-left, top-right, bottom-right, bottom-left; y grows downwards.
    return p.x < 0.0 ? (p.y < 0.0 ? radii.x : radii.w) : (p.y < 0.0 ? radii.y : radii.z);
}

vec3 encode(vec3 c) {
    bvec3 low = lessThanEqual(c, vec3(0.0031308));
    return mix(1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, c * 12.92, vec3(low));
}

void main() {
    vec2 frag = gl_FragCoord.xy;
    if (frag.x < v_clip.x || frag.y < v_clip.y || frag.x >= v_clip.z || frag.y >= v_clip.w)
        discard;

    vec4 color;
    if (v_kind == 2u) {
        // Glyph coordinates are atlas texels, so the atlas may grow between extraction and drawing.
        color = vec4(v_color.rgb, v_color.a * texture(tex, v_uv / vec2(textureSize(tex, 0))).r);
    } else {
        vec2 size = v_rect.zw;
        vec2 p = v_local - size * 0.5;
        float r = min(corner_radius(p, v_radii), 0.5 * min(size.x, size.y));
        float outer = box_distance(p, size * 0.5, r);
        float outer_cover = clamp(0.5 - outer, 0.0, 1.0);

        // The inner edge: the box shrunk by the border widths, with radii reduced to match.
        vec2 inner_min = v_border.xy;
        vec2 inner_max = size - v_border.zw;
        vec2 inner_size = max(inner_max - inner_min, vec2(0.0));
        vec2 ip = v_local - (inner_min + inner_max) * 0.5;
        float ir = max(r - max(max(v_border.x, v_border.y), max(v_border.z, v_border.w)), 0.0);
        ir = min(ir, 0.5 * min(inner_size.x, inner_size.y));
        float inner = box_distance(ip, inner_size * 0.5, ir);
        float inner_cover = (inner_size.x <= 0.0 || inner_size.y <= 0.0) ? 0.0 : clamp(0.5 - inner, 0.0, 1.0);

        vec4 fill = v_color;
        if (v_kind == 1u)
            fill *= texture(tex, v_uv);
        // Composite the fill over the border ring.
        vec4 ring = vec4(v_border_color.rgb, v_border_color.a * (1.0 - inner_cover));
        vec4 body = vec4(fill.rgb, fill.a * inner_cover);
        float a = body.a + ring.a * (1.0 - body.a);
        vec3 rgb = a > 0.0 ? (body.rgb * body.a + ring.rgb * ring.a * (1.0 - body.a)) / a : vec3(0.0);
        color = vec4(rgb, a * outer_cover);
    }
    if (color.a <= 0.0)
        discard;
    out_color = pc.encode_srgb != 0u ? vec4(encode(color.rgb), color.a) : color;
}
