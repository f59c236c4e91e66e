#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace velmora::assetgen {

// Linear-space colour with alpha, as glTF material factors expect.
struct Rgba {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

// Flat-shaded triangles that share one material.
struct MeshPart {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
};

// Material colour from sRGB components in 0..1 (glTF factors are linear).
[[nodiscard]] Rgba srgb(float r, float g, float b, float a = 1.0f);
// From a 0xRRGGBB sRGB value.
[[nodiscard]] Rgba hex(std::uint32_t rgb);

// Rotation from Euler angles applied about X, then the new Y, then the new Z.
[[nodiscard]] glm::quat euler_xyz(glm::vec3 angles);

// Translation * rotation * uniform scale.
[[nodiscard]] glm::mat4 trs(glm::vec3 t, glm::quat r = glm::quat(1, 0, 0, 0), float s = 1.0f);

// Collects low-poly geometry, one part per material index. Every triangle gets its own three
// vertices and the face normal, which gives the faceted look the toon shading builds on.
// All points pass through the current transform first.
class Shape {
  public:
    void use_material(int material) { material_ = material; }
    void set_transform(const glm::mat4& m) { transform_ = m; }
    [[nodiscard]] const glm::mat4& transform() const { return transform_; }

    // Counter-clockwise when seen from the side the face looks at.
    void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d);
    void box(glm::vec3 center, glm::vec3 half);
    // Closed frustum along +y from `base`; a top radius of 0 gives a cone.
    void cylinder(glm::vec3 base, float radius_bottom, float radius_top, float height, int segments);
    // Faceted ellipsoid.
    void sphere(glm::vec3 center, glm::vec3 radii, int segments, int rings);
    // Gable roof over the rectangle |x| <= half.x, |z| <= half.z at height y0, ridge along z.
    void gable(glm::vec3 center, glm::vec3 half, float ridge_height);
    // Pyramid with a square base centred on `base`.
    void pyramid(glm::vec3 base, float half, float height);

    [[nodiscard]] bool empty() const;
    [[nodiscard]] const std::map<int, MeshPart>& parts() const { return parts_; }

  private:
    int material_ = 0;
    glm::mat4 transform_{1.0f};
    std::map<int, MeshPart> parts_;
};

} // namespace velmora::assetgen
