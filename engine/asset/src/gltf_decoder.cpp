/*
 * Turns the bytes of a .glb file into a GltfDocument or an error text. decode_glb has the glTF
 * library parse the bytes with image decoding and file access switched off, then a Decoder walks
 * the parsed model. Decoder::run fills one document in a fixed order, materials, meshes, nodes,
 * scenes, animations, because later steps check their indices against what earlier steps stored.
 * List positions are kept, so a mesh, node or material index in the model is also its index in the
 * document. The first error ends the decode, and no partial document is returned.
 */
#include "accessor_reader.hpp"

#include <velmora/asset/loaders.hpp>

#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace velmora::asset {
namespace {

// Embedded images are not used by this client; skipping them avoids decoding cost and a
// second image decoder inside the glTF library.
bool skip_image(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                void*) {
    // True reports the image as handled; false would make the library fail the whole load of a
    // model that embeds a texture.
    return true;
}

// A .glb file carries its own buffers; references to outside files are refused so that a model
// can never make the loader read other files.
bool no_file(const std::string&, void*) {
    return false;
}
// The path goes back as it came, with no expansion of home directories or variables.
std::string same_path(const std::string& path, void*) {
    return path;
}
bool refuse_read(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    // The text is appended, so messages already gathered in err survive.
    if (err != nullptr) {
        *err += "external file '" + path + "' refused";
    }
    return false;
}
bool refuse_write(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// A single NaN or infinite component is enough to make this false.
bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Packs a flat run of floats into vectors of N components. With N = 3, 12 floats give 4 vectors
// and flat[7] lands in out[2][1]. The division rounds down, so a remainder shorter than N would be
// dropped.
template <class Vec, int N>
std::vector<Vec> group(const std::vector<float>& flat) {
    std::vector<Vec> out(flat.size() / N);
    for (std::size_t i = 0; i < out.size(); ++i) {
        for (int c = 0; c < N; ++c) {
            out[i][c] = flat[i * N + static_cast<std::size_t>(c)];
        }
    }
    return out;
}

// Holds the parsed model by reference, so the model has to outlive the Decoder; decode_glb keeps
// both in one scope.
class Decoder {
  public:
    explicit Decoder(const tinygltf::Model& model) : model_(model), reader_(model) {}

    base::Result<GltfDocument> run() {
        GltfDocument doc;
        // No material is skipped, since primitives refer to them by position.
        for (const tinygltf::Material& m : model_.materials) {
            doc.materials.push_back(material(m));
        }
        for (std::size_t i = 0; i < model_.meshes.size(); ++i) {
            // The new local variable hides the method of the same name even in its own
            // initialiser, hence this->.
            auto mesh = this->mesh(model_.meshes[i], doc.materials.size());
            if (!mesh) {
                return base::Error{"mesh " + std::to_string(i) + ": " + mesh.error()};
            }
            // A mesh is added even if all its primitives were skipped; leaving it out would shift
            // the indices that nodes hold.
            doc.meshes.push_back(std::move(mesh).value());
        }
        // An empty string means success. This runs after the meshes, whose count bounds each
        // node's mesh index, and before the scenes and animations, which read the parents it sets.
        if (auto err = nodes(doc); !err.empty()) {
            return base::Error{err};
        }
        for (std::size_t i = 0; i < model_.scenes.size(); ++i) {
            GltfSceneDesc scene{model_.scenes[i].name, {}};
            for (const int root : model_.scenes[i].nodes) {
                // The range tests come first because they guard the lookup. parent is an optional
                // tested for presence, so a node whose parent is node 0 still counts as having one
                // and is refused as a root.
                if (root < 0 || static_cast<std::size_t>(root) >= doc.nodes.size() ||
                    doc.nodes[static_cast<std::size_t>(root)].parent) {
                    return base::Error{"scene " + std::to_string(i) + " names an invalid root node"};
                }
                scene.roots.push_back(static_cast<std::uint32_t>(root));
            }
            doc.scenes.push_back(std::move(scene));
        }
        for (std::size_t i = 0; i < model_.animations.size(); ++i) {
            auto clip = animation(model_.animations[i], doc);
            if (!clip) {
                return base::Error{"animation " + std::to_string(i) + ": " + clip.error()};
            }
            doc.animations.push_back(std::make_shared<const AnimationClip>(std::move(clip).value()));
        }
        return doc;
    }

  private:
    // Has no failure path: a factor list that is too short leaves the remaining components at the
    // GltfMaterial defaults, and an unknown alpha mode becomes Opaque.
    static GltfMaterial material(const tinygltf::Material& m) {
        GltfMaterial out;
        out.name = m.name;
        const auto& pbr = m.pbrMetallicRoughness;
        for (std::size_t c = 0; c < 4 && c < pbr.baseColorFactor.size(); ++c) {
            out.base_color[static_cast<int>(c)] = static_cast<float>(pbr.baseColorFactor[c]);
        }
        out.metallic = static_cast<float>(pbr.metallicFactor);
        out.roughness = static_cast<float>(pbr.roughnessFactor);
        for (std::size_t c = 0; c < 3 && c < m.emissiveFactor.size(); ++c) {
            out.emissive[static_cast<int>(c)] = static_cast<float>(m.emissiveFactor[c]);
        }
        // Strength scales the factor copied just above, so this must follow that loop. A factor of
        // 0.5 with a strength of 4 gives 2.0, so emissive may exceed 1. A strength that is not a
        // number leaves the factor as it is.
        if (const auto it = m.extensions.find("KHR_materials_emissive_strength"); it != m.extensions.end()) {
            const tinygltf::Value& strength = it->second.Get("emissiveStrength");
            if (strength.IsNumber()) {
                out.emissive *= static_cast<float>(strength.GetNumberAsDouble());
            }
        }
        out.alpha_mode = m.alphaMode == "BLEND"  ? GltfAlphaMode::Blend
                         : m.alphaMode == "MASK" ? GltfAlphaMode::Mask
                                                 : GltfAlphaMode::Opaque;
        out.alpha_cutoff = static_cast<float>(m.alphaCutoff);
        out.double_sided = m.doubleSided;
        // The presence of the extension is enough; its content is not read.
        out.unlit = m.extensions.contains("KHR_materials_unlit");
        return out;
    }

    // Builds the vertex arrays of each triangle primitive. The position count n is the reference:
    // normals, uvs and colours may be absent, which adds nothing to their arrays, but when present
    // they must have n entries, so that one vertex index fits them all.
    base::Result<GltfMesh> mesh(const tinygltf::Mesh& m, std::size_t material_count) const {
        GltfMesh out;
        out.name = m.name;
        for (const tinygltf::Primitive& p : m.primitives) {
            // The value -1 means the mode was left unset, for which glTF prescribes triangles.
            if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
                continue; // points and lines are not drawn by this client
            }
            // A missing attribute yields -1, so one sign test covers both an absent name and a
            // negative accessor index.
            const auto attr = [&](const char* name) {
                const auto it = p.attributes.find(name);
                return it == p.attributes.end() ? -1 : it->second;
            };
            // A primitive without positions is left out rather than treated as an error.
            if (attr("POSITION") < 0) {
                continue;
            }
            GltfPrimitive prim;
            auto positions = reader_.floats(attr("POSITION"), 3);
            if (!positions) {
                return base::Error{positions.error()};
            }
            prim.positions = group<glm::vec3, 3>(positions.value());
            const std::size_t n = prim.positions.size();
            if (attr("NORMAL") >= 0) {
                auto normals = reader_.floats(attr("NORMAL"), 3);
                // Either half of the test can fail, and the message follows from which: a failed
                // read passes on its own error, a successful one reports the count. For n = 4
                // there must be 12 floats.
                if (!normals || normals.value().size() != n * 3) {
                    return base::Error{normals ? "normal count differs from position count"
                                               : normals.error()};
                }
                prim.normals = group<glm::vec3, 3>(normals.value());
            }
            if (attr("TEXCOORD_0") >= 0) {
                auto uvs = reader_.floats(attr("TEXCOORD_0"), 2);
                if (!uvs || uvs.value().size() != n * 2) {
                    return base::Error{uvs ? "uv count differs from position count" : uvs.error()};
                }
                prim.uvs = group<glm::vec2, 2>(uvs.value());
            }
            if (const int color = attr("COLOR_0"); color >= 0) {
                // Colours may have three or four components, and the reader must be told which.
                // The range test keeps a bad index from reaching past the accessor list.
                const bool rgb = static_cast<std::size_t>(color) < model_.accessors.size() &&
                                 model_.accessors[static_cast<std::size_t>(color)].type == TINYGLTF_TYPE_VEC3;
                auto colors = reader_.floats(color, rgb ? 3 : 4);
                if (!colors || colors.value().size() != n * (rgb ? 3 : 4)) {
                    return base::Error{colors ? "colour count differs from position count" : colors.error()};
                }
                if (rgb) {
                    // Three-component colours get alpha 1, so prim.colors holds four components in
                    // both cases.
                    for (const glm::vec3& c : group<glm::vec3, 3>(colors.value())) {
                        prim.colors.emplace_back(c, 1.0f);
                    }
                } else {
                    prim.colors = group<glm::vec4, 4>(colors.value());
                }
            }
            // Without an index accessor nothing is stored in prim.indices.
            if (p.indices >= 0) {
                auto indices = reader_.indices(p.indices);
                if (!indices) {
                    return base::Error{indices.error()};
                }
                // With 8 vertices the highest index accepted is 7. Checking here means code that
                // uses the primitive can look up its vertices without a range test.
                for (const std::uint32_t i : indices.value()) {
                    if (i >= n) {
                        return base::Error{"index " + std::to_string(i) + " beyond " + std::to_string(n) +
                                           " vertices"};
                    }
                }
                prim.indices = std::move(indices).value();
            }
            // A negative index means no material was named, and prim.material keeps its default.
            if (p.material >= 0) {
                if (static_cast<std::size_t>(p.material) >= material_count) {
                    return base::Error{"primitive names a missing material"};
                }
                prim.material = static_cast<std::uint32_t>(p.material);
            }
            out.primitives.push_back(std::move(prim));
        }
        return out;
    }

    // Copies the nodes and checks that they form a forest: children in range, one parent at
    // most, no cycles.
    std::string nodes(GltfDocument& doc) const {
        const std::size_t count = model_.nodes.size();
        // Sized before any linking, because a child may have a higher index than its parent and
        // its entry must already exist.
        doc.nodes.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const tinygltf::Node& n = model_.nodes[i];
            GltfNode& node = doc.nodes[i];
            node.name = n.name;
            if (n.matrix.size() == 16) {
                return "node " + std::to_string(i) + " uses a matrix transform, which is not supported";
            }
            // A field that does not have the expected number of values leaves the GltfNode default
            // in place; the same goes for rotation and scale.
            if (n.translation.size() == 3) {
                node.translation = {n.translation[0], n.translation[1], n.translation[2]};
            }
            if (n.rotation.size() == 4) { // glTF order x, y, z, w
                // The glm constructor takes w first, so element 3 leads: the identity, stored as
                // 0, 0, 0, 1, becomes quat(1, 0, 0, 0).
                node.rotation =
                    glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                              static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
            }
            if (n.scale.size() == 3) {
                node.scale = {n.scale[0], n.scale[1], n.scale[2]};
            }
            // The length is checked before it is used as a divisor; a quaternion of nearly zero
            // length has no direction to normalise.
            const float qlen = glm::length(node.rotation);
            if (!finite(node.translation) || !finite(node.scale) || !std::isfinite(qlen) || qlen < 1e-6f) {
                return "node " + std::to_string(i) + " has an invalid transform";
            }
            node.rotation /= qlen;
            if (n.mesh >= 0) {
                if (static_cast<std::size_t>(n.mesh) >= doc.meshes.size()) {
                    return "node " + std::to_string(i) + " names a missing mesh";
                }
                node.mesh = static_cast<std::uint32_t>(n.mesh);
            }
        }
        // A second pass links both ways. A parent that is already set catches a child shared by
        // two nodes as well as one listed twice under the same node.
        for (std::size_t i = 0; i < count; ++i) {
            for (const int child : model_.nodes[i].children) {
                if (child < 0 || static_cast<std::size_t>(child) >= count ||
                    doc.nodes[static_cast<std::size_t>(child)].parent ||
                    static_cast<std::size_t>(child) == i) {
                    return "node " + std::to_string(i) + " has an invalid or shared child";
                }
                doc.nodes[static_cast<std::size_t>(child)].parent = static_cast<std::uint32_t>(i);
                doc.nodes[i].children.push_back(static_cast<std::uint32_t>(child));
            }
        }
        // With one parent per node, a cycle shows as a walk upwards longer than the node count.
        for (std::size_t i = 0; i < count; ++i) {
            // Among 3 nodes the longest walk without a cycle takes 2 steps, so a fourth step
            // proves that there is one.
            std::size_t steps = 0;
            for (auto up = doc.nodes[i].parent; up; up = doc.nodes[*up].parent) {
                if (++steps > count) {
                    return "the node hierarchy has a cycle";
                }
            }
        }
        return {};
    }

    // Collects names from the node up to its root, then reverses them: a hand below an arm below a
    // body gives body, arm, hand. The walk ends because nodes() has already ruled out cycles.
    static std::vector<std::string> name_path(const GltfDocument& doc, std::uint32_t node) {
        std::vector<std::string> path;
        for (std::optional<std::uint32_t> at = node; at; at = doc.nodes[*at].parent) {
            path.push_back(doc.nodes[*at].name);
        }
        return {path.rbegin(), path.rend()};
    }

    // Channels arrive one per node and property. Those with the same target node are gathered in
    // one NodeCurves, labelled with the node's name path from the root instead of its index.
    base::Result<AnimationClip> animation(const tinygltf::Animation& a, const GltfDocument& doc) const {
        AnimationClip clip;
        clip.name = a.name;
        std::map<std::uint32_t, std::size_t> curve_of_node;
        for (const tinygltf::AnimationChannel& ch : a.channels) {
            // Skipped before the target and sampler checks, so a weights channel cannot fail the
            // clip.
            if (ch.target_path == "weights") {
                continue; // morph targets are not used
            }
            if (ch.target_node < 0 || static_cast<std::size_t>(ch.target_node) >= doc.nodes.size()) {
                return base::Error{"channel targets a missing node"};
            }
            if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= a.samplers.size()) {
                return base::Error{"channel uses a missing sampler"};
            }
            const tinygltf::AnimationSampler& s = a.samplers[static_cast<std::size_t>(ch.sampler)];
            auto times = reader_.floats(s.input, 1);
            if (!times) {
                return base::Error{times.error()};
            }
            // Times must be finite, not negative and strictly rising: 0, 0.5, 0.5 is refused at
            // the third key. The first key has no predecessor, hence k > 0.
            for (std::size_t k = 0; k < times.value().size(); ++k) {
                const float t = times.value()[k];
                if (!std::isfinite(t) || t < 0.0f || (k > 0 && !(t > times.value()[k - 1]))) {
                    return base::Error{"key times are not increasing"};
                }
            }
            const bool cubic = s.interpolation == "CUBICSPLINE";
            // Step is chosen by its exact name; other names, CUBICSPLINE included, become Linear.
            const Interpolation interpolation =
                s.interpolation == "STEP" ? Interpolation::Step : Interpolation::Linear;
            const auto node = static_cast<std::uint32_t>(ch.target_node);
            // The map stores positions in clip.curves, since references would dangle when the
            // vector grows. The current size is the position that the push_back below will fill.
            // For a node seen before, try_emplace keeps the old position.
            auto [it, fresh] = curve_of_node.try_emplace(node, clip.curves.size());
            if (fresh) {
                clip.curves.push_back(NodeCurves{name_path(doc, node), {}, {}, {}});
            }
            NodeCurves& curves = clip.curves[it->second];
            // Set before the path is checked, but an unknown path returns before the value is
            // used.
            const int components = ch.target_path == "rotation" ? 4 : 3;
            if (ch.target_path != "rotation" && ch.target_path != "translation" &&
                ch.target_path != "scale") {
                return base::Error{"unknown channel path '" + ch.target_path + "'"};
            }
            auto values = reader_.floats(s.output, components);
            if (!values) {
                return base::Error{values.error()};
            }
            // Cubic splines store in-tangent, value, out-tangent per key: keep the values and
            // interpolate them linearly.
            const std::size_t per_key = cubic ? 3 : 1;
            const std::size_t keys = times.value().size();
            // Two cubic translation keys need 2 * 3 * 3 = 18 floats, two linear ones need 6. An
            // exact match keeps the copying below within the buffer.
            if (values.value().size() != keys * per_key * static_cast<std::size_t>(components)) {
                return base::Error{"key value count differs from key time count"};
            }
            std::vector<float> picked;
            picked.reserve(keys * static_cast<std::size_t>(components));
            for (std::size_t k = 0; k < keys; ++k) {
                // For a cubic curve the 1 skips the in-tangent. Key 1 of a cubic translation
                // starts at (1 * 3 + 1) * 3 = 12 and takes floats 12 to 14; in a linear one it
                // starts at 3.
                const std::size_t base =
                    (k * per_key + (cubic ? 1 : 0)) * static_cast<std::size_t>(components);
                picked.insert(picked.end(), values.value().begin() + static_cast<std::ptrdiff_t>(base),
                              values.value().begin() + static_cast<std::ptrdiff_t>(base) + components);
            }
            // Times are rising, so the last one is the largest. Channels ending at 1.2 and 2.0
            // seconds raise the clip's duration to at least 2.0. An empty list has no last element
            // to read.
            if (!times.value().empty()) {
                clip.duration = std::max(clip.duration, times.value().back());
            }
            if (components == 4) {
                curves.rotation.times = times.value();
                curves.rotation.interpolation = interpolation;
                for (std::size_t k = 0; k < keys; ++k) {
                    const float* q = &picked[k * 4];
                    glm::quat r(q[3], q[0], q[1], q[2]);
                    const float len = glm::length(r);
                    // A key that cannot be normalised becomes the identity rotation, whereas a
                    // node with such a rotation is refused by nodes().
                    r = std::isfinite(len) && len > 1e-6f ? r / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
                    curves.rotation.values.push_back(r);
                }
            } else {
                Keyframes<glm::vec3>& target =
                    ch.target_path == "translation" ? curves.translation : curves.scale;
                target.times = times.value();
                target.interpolation = interpolation;
                target.values = group<glm::vec3, 3>(picked);
                // Translation and scale keys get no such substitute: one value that is not finite
                // fails the clip, and with it the document.
                for (const glm::vec3& v : target.values) {
                    if (!finite(v)) {
                        return base::Error{"key value is not a finite number"};
                    }
                }
            }
        }
        return clip;
    }

    const tinygltf::Model& model_;
    AccessorReader reader_;
};

} // namespace

base::Result<GltfDocument> decode_glb(std::span<const std::uint8_t> bytes) {
    // The library takes the length as an unsigned int. Where that has 32 bits, a size of
    // 4294967296 would wrap to 0 in the cast below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        return base::Error{"file too large"};
    }
    // The glTF library may throw (allocation failures in its JSON parser); nothing crosses this line.
    try {
        tinygltf::TinyGLTF loader;
        // Both hooks must be in place before the load call, which is when the library uses them.
        loader.SetImageLoader(skip_image, nullptr);
        loader.SetFsCallbacks(tinygltf::FsCallbacks{no_file, same_path, refuse_read, refuse_write, nullptr});
        tinygltf::Model model;
        std::string err;
        std::string warn;
        if (!loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                         static_cast<unsigned int>(bytes.size()))) {
            // Trailing newlines are trimmed so that the message can be shown on one line or
            // extended by a caller.
            while (!err.empty() && err.back() == '\n') {
                err.pop_back();
            }
            return base::Error{"not a readable glTF binary" + (err.empty() ? "" : ": " + err)};
        }
        // Runs inside the try block as well, so running out of memory while building the document
        // also comes back as an error.
        return Decoder(model).run();
    } catch (const std::exception& e) {
        return base::Error{std::string("glTF reader failed: ") + e.what()};
    }
}

} // namespace velmora::asset
