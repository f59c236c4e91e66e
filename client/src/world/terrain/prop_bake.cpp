/*
 * Merges the trees and boulders standing in one map chunk into a few large vertex lists, one
 * bucket per model material. bake_prop_chunk walks the chunk's tiles; the first tile that needs a
 * model flattens its node tree into parts with their matrices, and later tiles reuse them. Each
 * part is then copied through the tile's placement matrix into its bucket. The result also says
 * whether a model or a piece of one was absent, and the caller decides what to do with an
 * incomplete chunk.
 */
#include "world/terrain/prop_bake.hpp"

#include "map/map_queries.hpp"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora::client {
namespace {

// One mesh part of a model, with the matrix of its node relative to the model's origin.
struct ModelPart {
    // Points into the document, which therefore has to outlive the flattened model.
    const GltfPrimitive* primitive = nullptr;
    glm::mat4 node_matrix{1.0f};
    std::size_t bucket = 0; // index into the chunk's buckets
};

// A model's node forest flattened once per chunk, so every copy only adds its placement.
struct FlatModel {
    std::vector<ModelPart> parts;
    bool complete = true;
};

// Walks the nodes depth first from the roots (nodes nobody names as a child). A child or mesh
// index the file lacks makes the model incomplete; a node met twice is visited once, so a broken
// node graph cannot make the walk loop.
class ModelFlattener {
  public:
    ModelFlattener(const GltfDocument& doc, FlatModel& out) : doc_(doc), out_(out), seen_(doc.nodes.size()) {}

    void run() {
        std::vector<bool> is_child(doc_.nodes.size());
        for (const GltfNode& node : doc_.nodes) {
            for (const std::uint32_t child : node.children) {
                if (child < is_child.size()) {
                    is_child[child] = true;
                }
            }
        }
        // Nodes in a closed ring that no root leads to are not reached; a ring hanging from a root
        // is cut by seen_.
        for (std::uint32_t i = 0; i < doc_.nodes.size(); ++i) {
            if (!is_child[i]) {
                visit(i, glm::mat4(1.0f));
            }
        }
    }

  private:
    // `parent` is the product of the matrices above this node, so the result takes mesh positions
    // straight to model space. Marking the node before descending is what stops a cycle.
    void visit(std::uint32_t index, const glm::mat4& parent) {
        if (index >= doc_.nodes.size()) {
            out_.complete = false;
            return;
        }
        if (seen_[index]) {
            return;
        }
        seen_[index] = true;
        const GltfNode& node = doc_.nodes[index];
        const glm::mat4 matrix = parent * doc_.local_matrix(index);
        if (node.mesh) {
            if (*node.mesh >= doc_.meshes.size()) {
                out_.complete = false;
            } else {
                for (const GltfPrimitive& primitive : doc_.meshes[*node.mesh].primitives) {
                    out_.parts.push_back({&primitive, matrix, 0});
                }
            }
        }
        for (const std::uint32_t child : node.children) {
            visit(child, matrix);
        }
    }

    const GltfDocument& doc_;
    FlatModel& out_;
    std::vector<bool> seen_;
};

// Flattens `doc` and assigns each part its bucket, adding buckets for materials not met before.
FlatModel flatten(const std::shared_ptr<const GltfDocument>& doc, std::vector<PropBucket>& buckets) {
    FlatModel model;
    ModelFlattener(*doc, model).run();
    for (ModelPart& part : model.parts) {
        const ModelMaterial key{doc, part.primitive->material};
        const auto it = std::find_if(buckets.begin(), buckets.end(),
                                     [&](const PropBucket& b) { return b.material == key; });
        // Taken before push_back, which may invalidate the iterator. Without a match it equals the
        // old size, the place the new bucket gets: with two buckets, 2.
        part.bucket = static_cast<std::size_t>(it - buckets.begin());
        if (it == buckets.end()) {
            buckets.push_back(PropBucket{key, {}, {}, {}, {}});
        }
    }
    return model;
}

// False for a part without positions or with an index past them, which could reach into another
// part's vertices once shifted. An empty index list passes and is drawn in vertex order.
bool usable(const GltfPrimitive& p) {
    if (p.positions.empty()) {
        return false;
    }
    const std::size_t n = p.positions.size();
    return std::all_of(p.indices.begin(), p.indices.end(), [n](std::uint32_t i) { return i < n; });
}

constexpr glm::vec3 up{0.0f, 1.0f, 0.0f};

// Zero, infinite and NaN lengths fall back to straight up, so no unusable normal reaches the mesh.
glm::vec3 unit_or_up(const glm::vec3& n) {
    const float len2 = glm::dot(n, n);
    if (!std::isfinite(len2) || len2 <= 0.0f) {
        return up;
    }
    const glm::vec3 unit = n / std::sqrt(len2);
    return std::isfinite(unit.x) && std::isfinite(unit.y) && std::isfinite(unit.z) ? unit : up;
}

// Appends one part, placed by `matrix`, to its bucket.
void append_part(const GltfPrimitive& p, const glm::mat4& matrix, PropBucket& bucket) {
    // Indices are relative to their part; with 100 vertices already in the bucket, index 3 becomes
    // 103.
    const auto base = static_cast<std::uint32_t>(bucket.positions.size());
    const std::size_t n = p.positions.size();
    for (const glm::vec3& position : p.positions) {
        bucket.positions.push_back(glm::vec3(matrix * glm::vec4(position, 1.0f)));
    }

    const glm::mat3 linear(matrix);
    const float det = glm::determinant(linear);
    // The inverse transpose keeps normals perpendicular under uneven scale but needs an invertible
    // matrix, hence the determinant test.
    const bool normals_usable = p.normals.size() == n && std::isfinite(det) && det != 0.0f;
    if (normals_usable) {
        const glm::mat3 normal_matrix = glm::inverseTranspose(linear);
        for (const glm::vec3& normal : p.normals) {
            bucket.normals.push_back(unit_or_up(normal_matrix * normal));
        }
    } else {
        // One entry per vertex even without source data, or the normals of later parts would shift
        // against their positions.
        bucket.normals.insert(bucket.normals.end(), n, up);
    }

    if (p.uvs.size() == n) {
        bucket.uvs.insert(bucket.uvs.end(), p.uvs.begin(), p.uvs.end());
    } else {
        bucket.uvs.insert(bucket.uvs.end(), n, glm::vec2(0.0f));
    }

    if (p.indices.empty()) {
        for (std::uint32_t i = 0; i < n; ++i) {
            bucket.indices.push_back(base + i);
        }
    } else {
        for (const std::uint32_t i : p.indices) {
            bucket.indices.push_back(base + i);
        }
    }
}

} // namespace

// Null when there is no document, no material index or one past the end of the list.
const GltfMaterial* ModelMaterial::find() const {
    if (!document || !index || *index >= document->materials.size()) {
        return nullptr;
    }
    return &document->materials[*index];
}

// A quarter-turn rotation about the vertical, then a move to the tile's centre at ground height.
// Tile (5, 2) has turn (5 ^ 6) & 3 = 3, so 270 degrees; the turn depends on the tile alone, which
// keeps props still when a chunk is baked again.
glm::mat4 prop_placement(std::int32_t x, std::int32_t z) {
    // The terrain texture's turn of the tile; unsigned so that no tile number can overflow.
    const std::uint32_t turn = (static_cast<std::uint32_t>(x) ^ (3u * static_cast<std::uint32_t>(z))) & 3u;
    const float angle = static_cast<float>(turn) * (std::numbers::pi_v<float> / 2.0f);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float fx = static_cast<float>(x) + 0.5f;
    const float fz = static_cast<float>(z) + 0.5f;
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(c, 0.0f, -s, 0.0f);
    m[2] = glm::vec4(s, 0.0f, c, 0.0f);
    m[3] = glm::vec4(fx, map::height_at(fx, fz), fz, 1.0f);
    return m;
}

PropChunkBake bake_prop_chunk(std::int32_t cx, std::int32_t cz,
                              const std::shared_ptr<const GltfDocument>& tree,
                              const std::shared_ptr<const GltfDocument>& rock, const TileSet& depleted,
                              const TileSet& houses) {
    PropChunkBake out;
    // 64-bit bounds: any chunk number gives a well-defined, possibly empty, range.
    const std::int64_t x_lo = std::int64_t{cx} * PROP_CHUNK_TILES;
    const std::int64_t z_lo = std::int64_t{cz} * PROP_CHUNK_TILES;
    const std::int64_t x_end = std::min<std::int64_t>(x_lo + PROP_CHUNK_TILES, map::kMapWidth);
    const std::int64_t z_end = std::min<std::int64_t>(z_lo + PROP_CHUNK_TILES, map::kMapHeight);
    // A chunk outside the map has no tiles, so it comes back without buckets.
    if (x_lo < 0 || z_lo < 0 || x_lo >= x_end || z_lo >= z_end) {
        return out;
    }

    std::optional<FlatModel> flat_tree, flat_rock;
    for (auto z = static_cast<std::int32_t>(z_lo); z < z_end; ++z) {
        for (auto x = static_cast<std::int32_t>(x_lo); x < x_end; ++x) {
            const map::NodeKind node = map::tile_node(x, z);
            if (node == map::NodeKind::None || depleted.contains({x, z}) || houses.contains({x, z})) {
                continue;
            }
            const bool boulder = node == map::NodeKind::Boulder;
            const std::shared_ptr<const GltfDocument>& doc = boulder ? rock : tree;
            if (!doc) {
                out.complete = false;
                continue;
            }
            std::optional<FlatModel>& flat = boulder ? flat_rock : flat_tree;
            // Flattened on first need, so a chunk without boulders gets no rock buckets and does
            // not depend on that model.
            if (!flat) {
                flat = flatten(doc, out.buckets);
                out.complete = out.complete && flat->complete;
            }
            const glm::mat4 placement = prop_placement(x, z);
            for (const ModelPart& part : flat->parts) {
                if (usable(*part.primitive)) {
                    // Read right to left: the node matrix places the part in the model, then the
                    // placement sets the model on its tile.
                    append_part(*part.primitive, placement * part.node_matrix, out.buckets[part.bucket]);
                }
            }
        }
    }
    // Materials whose parts had no drawable geometry leave empty buckets behind.
    std::erase_if(out.buckets, [](const PropBucket& b) { return b.indices.empty(); });
    return out;
}

} // namespace velmora::client
