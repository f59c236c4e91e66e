/*
 * Answers questions about the node tree of a GltfDocument.
 */
#include <velmora/asset/gltf.hpp>

#include <glm/gtc/matrix_transform.hpp>

namespace velmora {

std::vector<std::uint32_t> GltfDocument::parentless_nodes() const {
    std::vector<std::uint32_t> out;
    for (std::uint32_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].parent) {
            out.push_back(i);
        }
    }
    return out;
}

// Scale applies first, then rotation, then translation, relative to the parent. An index out of
// range gives the identity.
glm::mat4 GltfDocument::local_matrix(std::uint32_t node) const {
    if (node >= nodes.size()) {
        return glm::mat4(1.0f);
    }
    const GltfNode& n = nodes[node];
    return glm::translate(glm::mat4(1.0f), n.translation) * glm::mat4_cast(n.rotation) *
           glm::scale(glm::mat4(1.0f), n.scale);
}

} // namespace velmora
