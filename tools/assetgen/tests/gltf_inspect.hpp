#pragma once

// Test helpers that read generated files back the way the client will: through tinygltf and
// stb_image, independent of the generator's own data structures.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <tiny_gltf.h>

namespace velmora::assetgen::test {

// The asset folder the build wrote for the client.
[[nodiscard]] inline std::filesystem::path asset_dir() {
    return VELMORA_ASSET_DIR;
}

[[nodiscard]] std::optional<tinygltf::Model> load_glb(const std::filesystem::path& path, std::string* error);

[[nodiscard]] glm::mat4 local_matrix(const tinygltf::Node& node);
// Global transform of every node of the first scene (identity for nodes outside it).
[[nodiscard]] std::vector<glm::mat4> global_matrices(const tinygltf::Model& model);
[[nodiscard]] std::vector<int> nodes_named(const tinygltf::Model& model, const std::string& name);
[[nodiscard]] std::vector<int> parents(const tinygltf::Model& model);

// Positions of a node's mesh, transformed by `m`.
[[nodiscard]] std::vector<glm::vec3> mesh_points(const tinygltf::Model& model, int node, const glm::mat4& m);

struct Bounds {
    glm::vec3 lo{1e9f};
    glm::vec3 hi{-1e9f};
    void add(glm::vec3 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    [[nodiscard]] bool empty() const { return lo.x > hi.x; }
    [[nodiscard]] glm::vec3 center() const { return (lo + hi) * 0.5f; }
};

struct Png {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};
[[nodiscard]] std::optional<Png> load_png(const std::filesystem::path& path);

} // namespace velmora::assetgen::test
