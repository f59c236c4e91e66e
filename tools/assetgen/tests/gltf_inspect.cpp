/*
 * Loads a binary glTF file or an image and turns it into plain values that tests can compare. Node
 * transforms are built in two stages: each node's local matrix first, then a walk down from the
 * first scene's roots that multiplies them together. A matrix from that walk can be passed on to
 * get a mesh's vertices in scene space. The functions share no state, and a failed load gives an
 * empty optional. stb_image is compiled in here with internal linkage, so its symbols cannot clash
 * with another copy in the program.
 */
#include "gltf_inspect.hpp"

#include <cstring>

#include <glm/gtc/quaternion.hpp>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace velmora::assetgen::test {

std::optional<tinygltf::Model> load_glb(const std::filesystem::path& path, std::string* error) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string warn;
    if (!loader.LoadBinaryFromFile(&model, error, &warn, path.string()))
        return std::nullopt;
    return model;
}

glm::mat4 local_matrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        glm::mat4 m;
        // glTF stores matrices column by column, as glm does, so element 13 lands in m[3][1], the
        // y translation.
        for (int i = 0; i < 16; ++i)
            m[i / 4][i % 4] = static_cast<float>(node.matrix[static_cast<std::size_t>(i)]);
        return m;
    }
    glm::vec3 t(0.0f), s(1.0f);
    glm::quat r(1, 0, 0, 0);
    if (node.translation.size() == 3)
        t = {node.translation[0], node.translation[1], node.translation[2]};
    // glTF orders a quaternion x, y, z, w while this glm constructor takes w first; 0, 0, 0, 1
    // becomes the identity.
    if (node.rotation.size() == 4)
        r = glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                      static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2]));
    if (node.scale.size() == 3)
        s = {node.scale[0], node.scale[1], node.scale[2]};
    // Scaling the rotation's columns and then setting the fourth gives translation * rotation *
    // scale, the order glTF prescribes.
    glm::mat4 m = glm::mat4_cast(r);
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(t, 1.0f);
    return m;
}

std::vector<int> parents(const tinygltf::Model& model) {
    // Roots keep -1.
    std::vector<int> parent(model.nodes.size(), -1);
    for (std::size_t i = 0; i < model.nodes.size(); ++i)
        for (int child : model.nodes[i].children)
            if (child >= 0 && static_cast<std::size_t>(child) < parent.size())
                parent[static_cast<std::size_t>(child)] = static_cast<int>(i);
    return parent;
}

std::vector<glm::mat4> global_matrices(const tinygltf::Model& model) {
    std::vector<glm::mat4> global(model.nodes.size(), glm::mat4(1.0f));
    if (model.scenes.empty())
        return global;
    std::vector<std::pair<int, glm::mat4>> stack;
    for (int root : model.scenes[0].nodes)
        stack.emplace_back(root, glm::mat4(1.0f));
    while (!stack.empty()) {
        // Copies the entry, because pop_back destroys the original.
        auto [node, parent] = stack.back();
        stack.pop_back();
        const glm::mat4 m = parent * local_matrix(model.nodes.at(static_cast<std::size_t>(node)));
        global[static_cast<std::size_t>(node)] = m;
        for (int child : model.nodes[static_cast<std::size_t>(node)].children)
            stack.emplace_back(child, m);
    }
    return global;
}

std::vector<int> nodes_named(const tinygltf::Model& model, const std::string& name) {
    std::vector<int> found;
    for (std::size_t i = 0; i < model.nodes.size(); ++i)
        if (model.nodes[i].name == name)
            found.push_back(static_cast<int>(i));
    return found;
}

std::vector<glm::vec3> mesh_points(const tinygltf::Model& model, int node, const glm::mat4& m) {
    std::vector<glm::vec3> out;
    const int mesh = model.nodes.at(static_cast<std::size_t>(node)).mesh;
    if (mesh < 0)
        return out;
    for (const tinygltf::Primitive& prim : model.meshes.at(static_cast<std::size_t>(mesh)).primitives) {
        const auto it = prim.attributes.find("POSITION");
        if (it == prim.attributes.end())
            continue;
        const tinygltf::Accessor& acc = model.accessors.at(static_cast<std::size_t>(it->second));
        const tinygltf::BufferView& view = model.bufferViews.at(static_cast<std::size_t>(acc.bufferView));
        const auto& data = model.buffers.at(static_cast<std::size_t>(view.buffer)).data;
        // A stride of 0 means tightly packed: three 4-byte floats.
        const std::size_t stride = view.byteStride ? view.byteStride : 12;
        for (std::size_t i = 0; i < acc.count; ++i) {
            float xyz[3];
            // Both offsets add up: view offset 100, accessor offset 12, stride 32 and i = 2 read
            // at byte 176. Vertices come in stored order, without going through the indices.
            std::memcpy(xyz, data.data() + view.byteOffset + acc.byteOffset + i * stride, sizeof xyz);
            out.emplace_back(m * glm::vec4(xyz[0], xyz[1], xyz[2], 1.0f));
        }
    }
    return out;
}

std::optional<Png> load_png(const std::filesystem::path& path) {
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels makes every result RGBA; an image without alpha gets 255.
    unsigned char* pixels = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    if (pixels == nullptr)
        return std::nullopt;
    // Copies the pixels before they are freed; 64 x 64 gives 16384 bytes.
    Png png{w, h, std::vector<unsigned char>(pixels, pixels + static_cast<std::size_t>(w) * h * 4)};
    stbi_image_free(pixels);
    return png;
}

} // namespace velmora::assetgen::test
