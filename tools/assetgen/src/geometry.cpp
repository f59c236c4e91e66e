/*
 * Turns simple solids into flat-shaded triangles grouped by material, and supplies the colour and
 * transform helpers that go with them. Box, cylinder, sphere, gable and pyramid compute corners in
 * local space and hand them to quad() or triangle(). triangle() alone applies the current
 * transform, derives the normal and UVs and appends to the part of the current material. Material
 * and transform are therefore read per triangle and must be set before a solid is added.
 */
#include "geometry.hpp"

#include <cmath>

namespace velmora::assetgen {

namespace {
constexpr float kPi = 3.14159265358979f;

// Projects along the dominant axis of the normal by dropping that coordinate. Ties go to y, then
// x. UVs are in the units of the transformed positions and are not limited to 0..1.
glm::vec2 planar_uv(glm::vec3 p, glm::vec3 n) {
    const glm::vec3 a = glm::abs(n);
    if (a.y >= a.x && a.y >= a.z)
        return {p.x, p.z};
    if (a.x >= a.z)
        return {p.z, p.y};
    return {p.x, p.y};
}
} // namespace

Rgba srgb(float r, float g, float b, float a) {
    // Near black the sRGB curve is a straight line, above it a power curve: 0.5 becomes (0.555 /
    // 1.055)^2.4, about 0.214. Alpha is not gamma encoded, so it passes through unchanged.
    auto lin = [](float c) {
        return c <= 0.04045f ? c / 12.92f : static_cast<float>(std::pow((c + 0.055f) / 1.055f, 2.4f));
    };
    return {lin(r), lin(g), lin(b), a};
}

Rgba hex(std::uint32_t rgb) {
    return srgb(static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f);
}

glm::quat euler_xyz(glm::vec3 angles) {
    return glm::angleAxis(angles.x, glm::vec3(1, 0, 0)) * glm::angleAxis(angles.y, glm::vec3(0, 1, 0)) *
           glm::angleAxis(angles.z, glm::vec3(0, 0, 1));
}

glm::mat4 trs(glm::vec3 t, glm::quat r, float s) {
    glm::mat4 m = glm::mat4_cast(r) * glm::mat4(s);
    // glm::mat4(s) also puts s in the w corner, so replacing the whole column sets the
    // translation, unscaled, and brings w back to 1.
    m[3] = glm::vec4(t, 1.0f);
    return m;
}

void Shape::triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 pa = glm::vec3(transform_ * glm::vec4(a, 1.0f));
    const glm::vec3 pb = glm::vec3(transform_ * glm::vec4(b, 1.0f));
    const glm::vec3 pc = glm::vec3(transform_ * glm::vec4(c, 1.0f));
    // Taken from the transformed points, so the normal stays right under uneven scale. A mirroring
    // transform would reverse the winding and turn the normal inward.
    const glm::vec3 cross = glm::cross(pb - pa, pc - pa);
    const float len = glm::length(cross);
    // Written as a negated test so that a NaN length is rejected too. Leaving before parts_ is
    // touched keeps empty parts out of the map.
    if (!(len > 1e-9f))
        return; // degenerate: adds nothing visible
    const glm::vec3 n = cross / len;
    MeshPart& part = parts_[material_];
    // Must be read before the pushes: the fourth triangle of a part gets base 9 and indices 9, 10,
    // 11.
    const auto base = static_cast<std::uint32_t>(part.positions.size());
    for (const glm::vec3& p : {pa, pb, pc}) {
        part.positions.push_back(p);
        part.normals.push_back(n);
        part.uvs.push_back(planar_uv(p, n));
    }
    part.indices.insert(part.indices.end(), {base, base + 1, base + 2});
}

void Shape::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    triangle(a, b, c);
    triangle(a, c, d);
}

void Shape::box(glm::vec3 c, glm::vec3 h) {
    const float x0 = c.x - h.x, x1 = c.x + h.x;
    const float y0 = c.y - h.y, y1 = c.y + h.y;
    const float z0 = c.z - h.z, z1 = c.z + h.z;
    quad({x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}); // top
    quad({x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}); // bottom
    quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}); // +z
    quad({x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}); // -z
    quad({x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}); // +x
    quad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}); // -x
}

void Shape::cylinder(glm::vec3 base, float rb, float rt, float height, int segments) {
    const glm::vec3 top = base + glm::vec3(0, height, 0);
    for (int i = 0; i < segments; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        // The minus on z makes growing angles run counter-clockwise seen from above, which the
        // winding of sides and caps relies on.
        const glm::vec3 d0(std::cos(a0), 0, -std::sin(a0));
        const glm::vec3 d1(std::cos(a1), 0, -std::sin(a1));
        const glm::vec3 b0 = base + d0 * rb, b1 = base + d1 * rb;
        const glm::vec3 t0 = top + d0 * rt, t1 = top + d1 * rt;
        if (rt > 0.0f) {
            quad(b0, b1, t1, t0);
            triangle(top, t0, t1);
        } else {
            triangle(b0, b1, top);
        }
        if (rb > 0.0f)
            triangle(base, b1, b0);
    }
}

void Shape::sphere(glm::vec3 c, glm::vec3 r, int segments, int rings) {
    auto point = [&](int ring, int seg) {
        const float v = kPi * static_cast<float>(ring) / static_cast<float>(rings);
        const float u = 2.0f * kPi * static_cast<float>(seg) / static_cast<float>(segments);
        return c + r * glm::vec3(std::sin(v) * std::cos(u), std::cos(v), -std::sin(v) * std::sin(u));
    };
    for (int ring = 0; ring < rings; ++ring) {
        for (int seg = 0; seg < segments; ++seg) {
            const glm::vec3 a = point(ring, seg), b = point(ring + 1, seg);
            const glm::vec3 cc = point(ring + 1, seg + 1), d = point(ring, seg + 1);
            // At the poles one edge of the quad shrinks to a point, so a single triangle is
            // enough. sin(kPi) in float is tiny rather than zero, so the degenerate test might let
            // a sliver through. With 6 segments and 3 rings this gives 6 + 12 + 6 = 24 triangles.
            if (ring == 0)
                triangle(a, b, cc);
            else if (ring == rings - 1)
                triangle(a, b, d);
            else
                quad(a, b, cc, d);
        }
    }
}

void Shape::gable(glm::vec3 c, glm::vec3 h, float ridge) {
    // The eaves lie at c.y itself, not at c.y - h.y as the bottom of a box does.
    const float x0 = c.x - h.x, x1 = c.x + h.x, z0 = c.z - h.z, z1 = c.z + h.z, y = c.y;
    const glm::vec3 r0(c.x, y + ridge, z0), r1(c.x, y + ridge, z1);
    quad({x1, y, z1}, {x1, y, z0}, r0, r1);                   // +x slope
    quad({x0, y, z0}, {x0, y, z1}, r1, r0);                   // -x slope
    triangle({x0, y, z1}, {x1, y, z1}, r1);                   // front gable
    triangle({x1, y, z0}, {x0, y, z0}, r0);                   // back gable
    quad({x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}); // underside
}

void Shape::pyramid(glm::vec3 b, float h, float height) {
    const glm::vec3 apex = b + glm::vec3(0, height, 0);
    const glm::vec3 p0 = b + glm::vec3(-h, 0, h), p1 = b + glm::vec3(h, 0, h);
    const glm::vec3 p2 = b + glm::vec3(h, 0, -h), p3 = b + glm::vec3(-h, 0, -h);
    triangle(p0, p1, apex);
    triangle(p1, p2, apex);
    triangle(p2, p3, apex);
    triangle(p3, p0, apex);
    quad(p3, p2, p1, p0);
}

bool Shape::empty() const {
    for (const auto& [material, part] : parts_)
        if (!part.indices.empty())
            return false;
    return true;
}

} // namespace velmora::assetgen
