#pragma once

#include "world/terrain/tile.hpp"

#include <velmora/asset/gltf.hpp>

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace velmora::client {

// Trees and boulders are merged per 32 x 32 tiles: 10 columns along x, 18 rows along z.
inline constexpr std::int32_t PROP_CHUNK_TILES = 32;
inline constexpr std::int32_t PROP_CHUNK_COLUMNS = 10;
inline constexpr std::int32_t PROP_CHUNK_ROWS = 18;

// The material a model file gives one of its mesh parts (none: the part names no material).
// Holding the document keeps the pair a unique key for as long as it is used as one.
struct ModelMaterial {
    std::shared_ptr<const GltfDocument> document;
    std::optional<std::uint32_t> index;

    // The file's material, or null when the part names none or the file lacks it.
    [[nodiscard]] const GltfMaterial* find() const;
    friend bool operator==(const ModelMaterial& a, const ModelMaterial& b) {
        return a.document == b.document && a.index == b.index;
    }
    friend bool operator<(const ModelMaterial& a, const ModelMaterial& b) {
        if (a.document != b.document) {
            return std::less<const GltfDocument*>{}(a.document.get(), b.document.get());
        }
        return a.index < b.index;
    }
};

// Merged geometry of one material in world coordinates: every attribute as long as `positions`.
struct PropBucket {
    ModelMaterial material;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;
};

struct PropChunkBake {
    std::vector<PropBucket> buckets; // in the order their materials were first met
    bool complete = true;            // false when a model, node or mesh it needed was missing
};

// Copies of the tree and rock models on every node tile of prop chunk (cx, cz) that is neither
// depleted nor next to a house, merged into one bucket per material. A null model, or a node or
// mesh its file lacks, makes the result incomplete and is left out.
[[nodiscard]] PropChunkBake bake_prop_chunk(std::int32_t cx, std::int32_t cz,
                                            const std::shared_ptr<const GltfDocument>& tree,
                                            const std::shared_ptr<const GltfDocument>& rock,
                                            const TileSet& depleted, const TileSet& houses);

// The model's placement on a node tile: the tile's centre on the ground, turned a quarter turn
// per step of the tile's texture turn.
[[nodiscard]] glm::mat4 prop_placement(std::int32_t x, std::int32_t z);

} // namespace velmora::client
