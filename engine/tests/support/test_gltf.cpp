/*
 * Assembles a glTF model in memory piece by piece and writes it out as one binary file. Numeric
 * data goes through add_view into a single shared buffer, and the accessor functions wrap the
 * resulting view with a component type and an element count. Nodes, meshes, materials and
 * animations refer to one another by the indices these calls return, so a piece is added before
 * another can name it. write comes last and serialises what has been gathered.
 */
#include "test_gltf.hpp"

#include <cstring>
#include <stdexcept>

namespace velmora::test {

GltfBuilder::GltfBuilder() {
    model_.asset.version = "2.0";
    // add_view appends to buffer 0 without checking, so the buffer has to exist from the start.
    model_.buffers.emplace_back();
}

int GltfBuilder::add_view(const void* data, std::size_t bytes) {
    auto& buf = model_.buffers[0].data;
    // Pads to a 4-byte boundary, because glTF wants accessor data aligned to its component size
    // and floats and 32-bit indices need 4. After three 16-bit indices (6 bytes) two zeros are
    // added.
    while (buf.size() % 4 != 0) {
        buf.push_back(0);
    }
    tinygltf::BufferView view;
    view.buffer = 0;
    // Read after the padding and before the insert, so it marks the first byte of this block.
    view.byteOffset = buf.size();
    view.byteLength = bytes;
    const auto* p = static_cast<const unsigned char*>(data);
    buf.insert(buf.end(), p, p + bytes);
    model_.bufferViews.push_back(view);
    return static_cast<int>(model_.bufferViews.size() - 1);
}

int GltfBuilder::floats(const std::vector<float>& values, int type) {
    const int per = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(type));
    tinygltf::Accessor a;
    a.bufferView = add_view(values.data(), values.size() * sizeof(float));
    a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
    a.type = type;
    // The count is in elements, not floats: 12 floats of VEC3 give 4.
    a.count = values.size() / static_cast<std::size_t>(per);
    if (type == TINYGLTF_TYPE_SCALAR && !values.empty()) { // animation inputs need min/max
        // First and last are the true minimum and maximum only for ascending values, which key
        // times have to be.
        a.minValues = {values.front()};
        a.maxValues = {values.back()};
    }
    model_.accessors.push_back(a);
    return static_cast<int>(model_.accessors.size() - 1);
}

int GltfBuilder::indices_u16(const std::vector<std::uint16_t>& values) {
    tinygltf::Accessor a;
    a.bufferView = add_view(values.data(), values.size() * sizeof(std::uint16_t));
    a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    a.type = TINYGLTF_TYPE_SCALAR;
    a.count = values.size();
    model_.accessors.push_back(a);
    return static_cast<int>(model_.accessors.size() - 1);
}

int GltfBuilder::indices_u32(const std::vector<std::uint32_t>& values) {
    tinygltf::Accessor a;
    a.bufferView = add_view(values.data(), values.size() * sizeof(std::uint32_t));
    a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    a.type = TINYGLTF_TYPE_SCALAR;
    a.count = values.size();
    model_.accessors.push_back(a);
    return static_cast<int>(model_.accessors.size() - 1);
}

int GltfBuilder::colors_u8(const std::vector<std::uint8_t>& rgba) {
    tinygltf::Accessor a;
    a.bufferView = add_view(rgba.data(), rgba.size());
    a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    // Normalized bytes are read as 0 to 1 instead of 0 to 255.
    a.normalized = true;
    a.type = TINYGLTF_TYPE_VEC4;
    a.count = rgba.size() / 4;
    model_.accessors.push_back(a);
    return static_cast<int>(model_.accessors.size() - 1);
}

int GltfBuilder::node(const std::string& name, std::array<double, 3> t, std::array<double, 4> r,
                      std::array<double, 3> s) {
    tinygltf::Node n;
    n.name = name;
    n.translation = {t.begin(), t.end()};
    n.rotation = {r.begin(), r.end()};
    n.scale = {s.begin(), s.end()};
    model_.nodes.push_back(n);
    return static_cast<int>(model_.nodes.size() - 1);
}

void GltfBuilder::child(int parent, int child) {
    // The subscript is unchecked, so parent must be an index that node() returned.
    model_.nodes[static_cast<std::size_t>(parent)].children.push_back(child);
}

int GltfBuilder::scene(const std::string& name, const std::vector<int>& roots) {
    tinygltf::Scene s;
    s.name = name;
    s.nodes = roots;
    model_.scenes.push_back(s);
    // tinygltf uses -1 for no default scene, so the first scene added becomes the default and
    // later ones leave it alone.
    if (model_.defaultScene < 0) {
        model_.defaultScene = 0;
    }
    return static_cast<int>(model_.scenes.size() - 1);
}

int GltfBuilder::material(const std::string& name, std::array<double, 4> base_color) {
    tinygltf::Material m;
    m.name = name;
    m.pbrMetallicRoughness.baseColorFactor = {base_color.begin(), base_color.end()};
    model_.materials.push_back(m);
    return static_cast<int>(model_.materials.size() - 1);
}

int GltfBuilder::mesh(int positions, int normals, int uvs, int colors, int indices, int material) {
    tinygltf::Primitive p;
    p.mode = TINYGLTF_MODE_TRIANGLES;
    p.attributes["POSITION"] = positions;
    if (normals >= 0) {
        p.attributes["NORMAL"] = normals;
    }
    if (uvs >= 0) {
        p.attributes["TEXCOORD_0"] = uvs;
    }
    if (colors >= 0) {
        p.attributes["COLOR_0"] = colors;
    }
    // tinygltf also uses -1 for no indices and no material, so these two need no test like the
    // attributes above.
    p.indices = indices;
    p.material = material;
    tinygltf::Mesh m;
    m.primitives.push_back(p);
    model_.meshes.push_back(m);
    return static_cast<int>(model_.meshes.size() - 1);
}

void GltfBuilder::attach_mesh(int node, int mesh) {
    model_.nodes[static_cast<std::size_t>(node)].mesh = mesh;
}

int GltfBuilder::animation(const std::string& name, const std::vector<Channel>& channels) {
    tinygltf::Animation anim;
    anim.name = name;
    for (const Channel& c : channels) {
        tinygltf::AnimationSampler s;
        s.input = floats(c.times, TINYGLTF_TYPE_SCALAR);
        // A rotation key is a quaternion of four floats; translation and scale keys have three.
        s.output = floats(c.values, c.path == "rotation" ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3);
        s.interpolation = c.interpolation;
        anim.samplers.push_back(s);
        tinygltf::AnimationChannel ch;
        // Every channel gets a sampler of its own, the one just pushed.
        ch.sampler = static_cast<int>(anim.samplers.size() - 1);
        ch.target_node = c.node;
        ch.target_path = c.path;
        anim.channels.push_back(ch);
    }
    model_.animations.push_back(anim);
    return static_cast<int>(model_.animations.size() - 1);
}

// Corners run counter-clockwise from the origin, and both triangles keep that winding seen from
// +Z, where the normals point. V is 1 at the bottom because glTF puts the texture origin at the
// top left. The last corner is half transparent, so alpha is exercised too.
int GltfBuilder::quad_mesh(int material) {
    const int pos = floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, TINYGLTF_TYPE_VEC3);
    const int nrm = floats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, TINYGLTF_TYPE_VEC3);
    const int uv = floats({0, 1, 1, 1, 1, 0, 0, 0}, TINYGLTF_TYPE_VEC2);
    const int col = colors_u8({255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128});
    const int idx = indices_u16({0, 1, 2, 0, 2, 3});
    return mesh(pos, nrm, uv, col, idx, material);
}

void GltfBuilder::write(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    if (model_.buffers.size() == 1 && model_.buffers[0].data.empty()) {
        // This changes the builder's own model: with buffer 0 gone, no accessor may be added
        // afterwards.
        model_.buffers.clear(); // the writer refuses an empty binary chunk
    }
    tinygltf::TinyGLTF writer;
    // The flags embed images and buffers, turn pretty printing off and choose the binary
    // container.
    if (!writer.WriteGltfSceneToFile(&model_, file.string(), true, true, false, true)) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

} // namespace velmora::test
