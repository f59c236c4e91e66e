/*
 * Collects materials, nodes, shapes and animation clips, then serialises them as one binary glTF
 * file. The ids handed out are positions in the member vectors, and glb() writes its arrays in the
 * same order, so ids serve directly as glTF indices. glb() emits materials first, then meshes,
 * then the nodes that refer to them, then animations, while all numeric data goes through
 * BufferWriter into buffer 0. It builds a fresh model on each call and leaves the collected data
 * unchanged.
 */
#include "glb_builder.hpp"

#include <cstring>
#include <sstream>

#include <tiny_gltf.h>

namespace velmora::assetgen {

namespace {

// Appends typed data to the single binary buffer, one buffer view and accessor per call.
class BufferWriter {
  public:
    // Holds only a reference: the model must outlive the writer and already have buffer 0 when
    // add() runs, or at(0) throws.
    explicit BufferWriter(tinygltf::Model& model) : model_(model) {}

    // Copies the bytes and returns the index of the new accessor, so the source may be a
    // short-lived local. The caller must keep bytes equal to count times the element size; nothing
    // here compares them.
    int add(const void* data, std::size_t bytes, int component_type, int type, std::size_t count, int target,
            std::vector<double> min = {}, std::vector<double> max = {}) {
        auto& buffer = model_.buffers.at(0).data;
        // glTF wants accessor data aligned to its component size, and 4 covers both floats and
        // 16-bit indices. After three 16-bit indices, 6 bytes, the next view starts at 8.
        while (buffer.size() % 4 != 0)
            buffer.push_back(0);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = buffer.size();
        view.byteLength = bytes;
        view.target = target;
        const auto* p = static_cast<const std::uint8_t*>(data);
        buffer.insert(buffer.end(), p, p + bytes);
        model_.bufferViews.push_back(view);

        tinygltf::Accessor accessor;
        accessor.bufferView = static_cast<int>(model_.bufferViews.size() - 1);
        accessor.componentType = component_type;
        accessor.type = type;
        accessor.count = count;
        accessor.minValues = std::move(min);
        accessor.maxValues = std::move(max);
        model_.accessors.push_back(accessor);
        return static_cast<int>(model_.accessors.size() - 1);
    }

  private:
    tinygltf::Model& model_;
};

// Relies on glm::vec3 being three packed floats. Bounds are requested for positions because glTF
// requires min and max there; an empty vector gets none, since front() needs an element.
int add_vec3s(BufferWriter& w, const std::vector<glm::vec3>& v, int target, bool bounds) {
    std::vector<double> mn, mx;
    if (bounds && !v.empty()) {
        glm::vec3 lo = v.front(), hi = v.front();
        for (const glm::vec3& p : v) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        mn = {lo.x, lo.y, lo.z};
        mx = {hi.x, hi.y, hi.z};
    }
    return w.add(v.data(), v.size() * sizeof(glm::vec3), TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3,
                 v.size(), target, mn, mx);
}

// Exact comparison is enough, as it only decides whether the rotation can be left out of the file.
// A nearly identical rotation is simply written.
bool is_identity(glm::quat q) {
    return q.w == 1.0f && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f;
}

} // namespace

int GlbBuilder::material(const std::string& name, Rgba base, float roughness, float metallic,
                         glm::vec3 emissive) {
    // The first definition of a name wins: a later call with the same name gets the old id and its
    // other arguments are ignored.
    if (auto it = material_ids_.find(name); it != material_ids_.end())
        return it->second;
    materials_.push_back({name, base, roughness, metallic, emissive});
    const int id = static_cast<int>(materials_.size() - 1);
    material_ids_.emplace(name, id);
    return id;
}

// A negative parent makes a root. Otherwise the parent must be the index of a node added earlier,
// because glb() attaches children in a single forward pass.
int GlbBuilder::node(const std::string& name, int parent, glm::vec3 translation, glm::quat rotation,
                     glm::vec3 scale) {
    nodes_.push_back({name, parent, translation, rotation, scale});
    return static_cast<int>(nodes_.size() - 1);
}

Shape& GlbBuilder::shape(int node) {
    // The first request for a node creates its empty shape, which glb() skips if no triangle is
    // ever added.
    return shapes_[node];
}

void GlbBuilder::animation(const std::string& name, std::vector<Track> tracks) {
    clips_.push_back({name, std::move(tracks)});
}

std::vector<std::uint8_t> GlbBuilder::glb() const {
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "velmora assetgen";
    model.buffers.resize(1);
    BufferWriter writer(model);

    for (const Material& m : materials_) {
        tinygltf::Material mat;
        mat.name = m.name;
        mat.pbrMetallicRoughness.baseColorFactor = {m.base.r, m.base.g, m.base.b, m.base.a};
        mat.pbrMetallicRoughness.roughnessFactor = m.roughness;
        mat.pbrMetallicRoughness.metallicFactor = m.metallic;
        if (m.emissive != glm::vec3(0.0f))
            mat.emissiveFactor = {m.emissive.x, m.emissive.y, m.emissive.z};
        // Without this the mode stays at the glTF default, OPAQUE, which ignores alpha.
        if (m.base.a < 1.0f)
            mat.alphaMode = "BLEND";
        model.materials.push_back(mat);
    }

    // -1 marks a node without a mesh and is copied as such into the output node. Meshes are
    // numbered separately because nodes with no geometry get none.
    std::vector<int> mesh_of_node(nodes_.size(), -1);
    for (const auto& [node_index, shape] : shapes_) {
        if (shape.empty())
            continue;
        tinygltf::Mesh mesh;
        mesh.name = nodes_.at(node_index).name;
        for (const auto& [material, part] : shape.parts()) {
            if (part.indices.empty())
                continue;
            tinygltf::Primitive prim;
            prim.mode = TINYGLTF_MODE_TRIANGLES;
            // The part's key is written straight out as the glTF material index, so the number
            // given to use_material() has to be an id from material().
            prim.material = material;
            prim.attributes["POSITION"] =
                add_vec3s(writer, part.positions, TINYGLTF_TARGET_ARRAY_BUFFER, true);
            prim.attributes["NORMAL"] = add_vec3s(writer, part.normals, TINYGLTF_TARGET_ARRAY_BUFFER, false);
            prim.attributes["TEXCOORD_0"] = writer.add(part.uvs.data(), part.uvs.size() * sizeof(glm::vec2),
                                                       TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2,
                                                       part.uvs.size(), TINYGLTF_TARGET_ARRAY_BUFFER);
            // With at most 65535 vertices the highest index is 65534, which fits 16 bits and
            // avoids 65535, the value glTF reserves for primitive restart. Vertices are not
            // shared, so 21845 triangles still fit and 21846, with 65538 vertices, take 32-bit
            // indices.
            if (part.positions.size() <= 65535) {
                std::vector<std::uint16_t> small(part.indices.begin(), part.indices.end());
                prim.indices =
                    writer.add(small.data(), small.size() * 2, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                               TINYGLTF_TYPE_SCALAR, small.size(), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            } else {
                prim.indices = writer.add(part.indices.data(), part.indices.size() * 4,
                                          TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR,
                                          part.indices.size(), TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
            }
            mesh.primitives.push_back(std::move(prim));
        }
        model.meshes.push_back(std::move(mesh));
        mesh_of_node[static_cast<std::size_t>(node_index)] = static_cast<int>(model.meshes.size() - 1);
    }

    tinygltf::Scene scene;
    scene.name = "Scene";
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        tinygltf::Node out;
        out.name = n.name;
        out.mesh = mesh_of_node[i];
        if (n.translation != glm::vec3(0.0f))
            out.translation = {n.translation.x, n.translation.y, n.translation.z};
        // glTF stores quaternions as x, y, z, w, so the components are named one by one instead of
        // relying on glm's memory order.
        if (!is_identity(n.rotation))
            out.rotation = {n.rotation.x, n.rotation.y, n.rotation.z, n.rotation.w};
        if (n.scale != glm::vec3(1.0f))
            out.scale = {n.scale.x, n.scale.y, n.scale.z};
        // Pushed before linking so that output indices match nodes_. A parent that comes later in
        // the list is not there yet, and at() throws.
        model.nodes.push_back(std::move(out));
        if (n.parent < 0)
            scene.nodes.push_back(static_cast<int>(i));
        else
            model.nodes.at(static_cast<std::size_t>(n.parent)).children.push_back(static_cast<int>(i));
    }
    model.scenes.push_back(scene);
    model.defaultScene = 0;

    for (const Clip& clip : clips_) {
        tinygltf::Animation anim;
        anim.name = clip.name;
        for (const Track& track : clip.tracks) {
            if (track.times.empty())
                continue;
            // The first and last times serve as the min and max that glTF requires on sampler
            // input, so key times must be in ascending order.
            float t0 = track.times.front(), t1 = track.times.back();
            tinygltf::AnimationSampler sampler;
            sampler.input =
                writer.add(track.times.data(), track.times.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT,
                           TINYGLTF_TYPE_SCALAR, track.times.size(), 0, {t0}, {t1});
            sampler.interpolation = "LINEAR";
            tinygltf::AnimationChannel channel;
            channel.target_node = track.node;
            // Only the vector matching the path is read. It needs one value per key time, since
            // LINEAR interpolation pairs them by position.
            if (track.path == Track::Path::Rotation) {
                std::vector<float> xyzw;
                for (const glm::quat& q : track.rotations)
                    xyzw.insert(xyzw.end(), {q.x, q.y, q.z, q.w});
                sampler.output = writer.add(xyzw.data(), xyzw.size() * 4, TINYGLTF_COMPONENT_TYPE_FLOAT,
                                            TINYGLTF_TYPE_VEC4, track.rotations.size(), 0);
                channel.target_path = "rotation";
            } else {
                sampler.output = add_vec3s(writer, track.translations, 0, false);
                channel.target_path = "translation";
            }
            // Samplers and channels are numbered within their own animation, and skipped tracks
            // take no number.
            anim.samplers.push_back(sampler);
            channel.sampler = static_cast<int>(anim.samplers.size() - 1);
            anim.channels.push_back(channel);
        }
        model.animations.push_back(std::move(anim));
    }

    auto& bin = model.buffers.at(0).data;
    // The last block may end off a 4-byte boundary, for example after an odd number of 16-bit
    // indices, and the GLB binary chunk has to be a multiple of 4 long.
    while (bin.size() % 4 != 0)
        bin.push_back(0);

    std::ostringstream out;
    tinygltf::TinyGLTF gltf;
    // The flags turn pretty printing off and binary output on. A failed write is reported to the
    // caller only as an empty vector.
    if (!gltf.WriteGltfSceneToStream(&model, out, false, true))
        return {};
    const std::string bytes = out.str();
    return {bytes.begin(), bytes.end()};
}

} // namespace velmora::assetgen
