#pragma once

// Small models and a headless app for the prop and path tests.
#include "map/map_queries.hpp"
#include "state/state.hpp"
#include "world/terrain/merge_props.hpp"
#include "world/terrain/prop_bake.hpp"
#include "world/world_assets.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/asset/loaders.hpp>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace velmora::client::testing {

inline std::shared_ptr<const GltfDocument> share(GltfDocument doc) {
    return std::make_shared<const GltfDocument>(std::move(doc));
}

inline Handle<GltfDocument> loaded(GltfDocument doc) {
    return Assets<GltfDocument>{}.add(std::move(doc));
}

inline Handle<GltfDocument> still_loading() {
    return Handle<GltfDocument>(std::make_shared<AssetSlot<GltfDocument>>());
}

inline GltfMaterial named_material(const char* name, glm::vec4 colour) {
    GltfMaterial m;
    m.name = name;
    m.base_color = colour;
    return m;
}

// One triangle with normals and uvs, drawn with `material`.
inline GltfPrimitive triangle(std::optional<std::uint32_t> material, float size = 1.0f) {
    GltfPrimitive p;
    p.positions = {{0, 0, 0}, {size, 0, 0}, {0, 0, size}};
    p.normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    p.uvs = {{0, 0}, {1, 0}, {0, 1}};
    p.indices = {0, 2, 1};
    p.material = material;
    return p;
}

// A tree of two nodes and two materials (a trunk of 3 vertices, a crown of 6) and a rock of one
// node and one material (3 vertices).
inline GltfDocument small_tree() {
    GltfDocument doc;
    doc.materials = {named_material("bark", {0.4f, 0.3f, 0.2f, 1}),
                     named_material("leaves", {0.1f, 0.6f, 0.1f, 1})};
    GltfMesh trunk;
    trunk.primitives = {triangle(0u, 0.2f)};
    GltfMesh crown;
    GltfPrimitive leaves = triangle(1u, 0.8f);
    leaves.positions.push_back({0.8f, 0.5f, 0.8f});
    leaves.positions.push_back({0.0f, 0.5f, 0.8f});
    leaves.positions.push_back({0.8f, 0.5f, 0.0f});
    leaves.normals.resize(6, {0, 1, 0});
    leaves.uvs.resize(6, {0.5f, 0.5f});
    leaves.indices = {0, 2, 1, 3, 4, 5};
    crown.primitives = {leaves};
    doc.meshes = {trunk, crown};
    GltfNode root;
    root.name = "tree";
    root.mesh = 0;
    root.children = {1};
    GltfNode top;
    top.name = "crown";
    top.translation = {0, 1.2f, 0};
    top.mesh = 1;
    top.parent = 0;
    doc.nodes = {root, top};
    return doc;
}

inline GltfDocument small_rock() {
    GltfDocument doc;
    doc.materials = {named_material("stone", {0.5f, 0.5f, 0.5f, 1})};
    GltfMesh stone;
    stone.primitives = {triangle(0u, 0.5f)};
    doc.meshes = {stone};
    GltfNode root;
    root.name = "rock";
    root.mesh = 0;
    doc.nodes = {root};
    return doc;
}

inline constexpr std::size_t SMALL_TREE_VERTICES = 9;
inline constexpr std::size_t SMALL_ROCK_VERTICES = 3;

// The node tiles of prop chunk (cx, cz), row by row.
inline std::vector<std::pair<TilePos, map::NodeKind>> node_tiles(std::int32_t cx, std::int32_t cz) {
    std::vector<std::pair<TilePos, map::NodeKind>> out;
    for (std::int32_t z = cz * PROP_CHUNK_TILES; z < std::min((cz + 1) * PROP_CHUNK_TILES, map::kMapHeight);
         ++z) {
        for (std::int32_t x = cx * PROP_CHUNK_TILES;
             x < std::min((cx + 1) * PROP_CHUNK_TILES, map::kMapWidth); ++x) {
            if (const map::NodeKind node = map::tile_node(x, z); node != map::NodeKind::None) {
                out.emplace_back(TilePos{x, z}, node);
            }
        }
    }
    return out;
}

// The prop chunks holding at least one node, row by row.
inline std::vector<std::pair<std::int32_t, std::int32_t>> chunks_with_nodes() {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (std::int32_t cz = 0; cz < PROP_CHUNK_ROWS; ++cz) {
        for (std::int32_t cx = 0; cx < PROP_CHUNK_COLUMNS; ++cx) {
            if (!node_tiles(cx, cz).empty()) {
                out.emplace_back(cx, cz);
            }
        }
    }
    return out;
}

// A model file of the build's asset folder, decoded as the asset server would.
inline std::shared_ptr<const GltfDocument> read_model(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    auto doc = asset::decode_glb(bytes);
    if (!doc) {
        return nullptr;
    }
    return share(std::move(doc).value());
}

// A headless app with what `merge_props` reads, running it every frame.
class PropApp {
  public:
    PropApp(Handle<GltfDocument> tree, Handle<GltfDocument> rock) {
        app.set_strict(true);
        WorldAssets assets;
        assets.tree_gltf = std::move(tree);
        assets.rock_gltf = std::move(rock);
        app.insert_resource(std::move(assets))
            .init_resource<WorldState>()
            .init_resource<DepletedNodes>()
            .init_resource<PropBake>()
            .init_resource<Assets<Mesh>>()
            .init_resource<Assets<StandardMaterial>>()
            .add_systems(Update, VELMORA_SYSTEM(merge_props));
    }

    template <class T>
    T& res() {
        return *app.world().resource_mut<T>();
    }

    // Every merged prop entity, by chunk.
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<Entity>> props() {
        std::map<std::pair<std::int32_t, std::int32_t>, std::vector<Entity>> out;
        for (auto [e, at] : query<Entity, const MergedProps&>(app.world())) {
            out[{at.cx, at.cz}].push_back(e);
        }
        for (auto& [chunk, entities] : out) { // the storage's order changes as others despawn
            std::sort(entities.begin(), entities.end());
        }
        return out;
    }

    // Vertices of the merged meshes of one chunk.
    std::size_t chunk_vertices(std::int32_t cx, std::int32_t cz) {
        std::size_t n = 0;
        for (auto [at, mesh] : query<const MergedProps&, const Mesh3d&>(app.world())) {
            if (at.cx == cx && at.cz == cz) {
                n += mesh.mesh.get()->positions.size();
            }
        }
        return n;
    }

    App app;
};

} // namespace velmora::client::testing
