#pragma once

#include <velmora/asset/animation_clip.hpp>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

enum class GltfAlphaMode : std::uint8_t { Opaque, Mask, Blend };

// A glTF material's factors (textures inside .glb files are not used by this client).
struct GltfMaterial {
    std::string name;
    glm::vec4 base_color{1.0f};
    float metallic = 1.0f;
    float roughness = 1.0f;
    glm::vec3 emissive{0.0f};
    GltfAlphaMode alpha_mode = GltfAlphaMode::Opaque;
    float alpha_cutoff = 0.5f;
    bool double_sided = false;
    bool unlit = false;
};

// One triangle list. Attribute arrays are either empty or as long as `positions`; every index
// is below positions.size() (checked on load).
struct GltfPrimitive {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;
    std::vector<std::uint32_t> indices; // empty: draw the positions in order
    std::optional<std::uint32_t> material;
};

struct GltfMesh {
    std::string name;
    std::vector<GltfPrimitive> primitives;
};

struct GltfNode {
    std::string name;
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::optional<std::uint32_t> mesh;
    std::vector<std::uint32_t> children; // each below nodes.size(); the node graph is a forest
    std::optional<std::uint32_t> parent;
};

struct GltfSceneDesc {
    std::string name;
    std::vector<std::uint32_t> roots;
};

// A whole glTF file, checked on load: every index is in range and the nodes form a forest.
struct GltfDocument {
    std::vector<GltfNode> nodes;
    std::vector<GltfMesh> meshes;
    std::vector<GltfMaterial> materials;
    std::vector<GltfSceneDesc> scenes;
    std::vector<std::shared_ptr<const AnimationClip>> animations;

    // Nodes without a parent, in node order.
    [[nodiscard]] std::vector<std::uint32_t> parentless_nodes() const;
    // The node's local transform as a matrix.
    [[nodiscard]] glm::mat4 local_matrix(std::uint32_t node) const;
};

// One scene of a glTF file ("...#SceneN").
struct GltfScene {
    std::shared_ptr<const GltfDocument> document;
    std::uint32_t index = 0;
    [[nodiscard]] const GltfSceneDesc& desc() const { return document->scenes[index]; }
};

} // namespace velmora
