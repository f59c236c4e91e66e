#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "geometry.hpp"

namespace velmora::assetgen {

// One keyframed node property of an animation clip (linear interpolation).
struct Track {
    enum class Path { Translation, Rotation };
    int node = 0;
    Path path = Path::Rotation;
    std::vector<float> times;
    std::vector<glm::vec3> translations; // when path is Translation
    std::vector<glm::quat> rotations;    // when path is Rotation
};

// Builds one glTF scene (nodes, meshes, materials, node-transform animations) and writes it as
// binary glTF. Output depends only on the calls made, so the bytes are reproducible.
class GlbBuilder {
  public:
    // Materials are shared by name; the first definition wins.
    int material(const std::string& name, Rgba base, float roughness = 0.85f, float metallic = 0.0f,
                 glm::vec3 emissive = glm::vec3(0.0f));
    // parent -1 makes a root node of the scene.
    int node(const std::string& name, int parent, glm::vec3 translation = glm::vec3(0.0f),
             glm::quat rotation = glm::quat(1, 0, 0, 0), glm::vec3 scale = glm::vec3(1.0f));
    // Geometry of a node, in the node's own space; it becomes a mesh named after the node.
    Shape& shape(int node);
    void animation(const std::string& name, std::vector<Track> tracks);

    [[nodiscard]] glm::vec3 rest_translation(int node) const { return nodes_.at(node).translation; }
    [[nodiscard]] glm::quat rest_rotation(int node) const { return nodes_.at(node).rotation; }
    [[nodiscard]] std::vector<std::uint8_t> glb() const;

  private:
    struct Node {
        std::string name;
        int parent = -1;
        glm::vec3 translation{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec3 scale{1.0f};
    };
    struct Material {
        std::string name;
        Rgba base;
        float roughness = 0.85f;
        float metallic = 0.0f;
        glm::vec3 emissive{0.0f};
    };
    struct Clip {
        std::string name;
        std::vector<Track> tracks;
    };

    std::vector<Node> nodes_;
    std::vector<Material> materials_;
    std::map<std::string, int> material_ids_;
    std::map<int, Shape> shapes_;
    std::vector<Clip> clips_;
};

} // namespace velmora::assetgen
