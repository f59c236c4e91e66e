/*
 * Generates the world from the fixed layout rectangles and the node hash. Each tile row first
 * collects the features that reach it, then gets its ground kinds, and from those its nodes and
 * tile heights. A second pass derives corner heights from the finished tile grids, so it has to
 * run last. The result is built once and shared read-only through world_map().
 */
#include "map/world_map.hpp"

#include "map/map_layout.hpp"
#include "map/node_hash.hpp"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace velmora::map {
namespace {

using layout::Bounds;

// The cast comes first so that the product is computed in size_t: 320 * 576 = 184320 tiles, and
// 321 * 577 = 185217 vertices.
constexpr std::size_t kTileCount = static_cast<std::size_t>(kMapWidth) * kMapHeight;
constexpr std::size_t kVertexCount = static_cast<std::size_t>(kVertexWidth) * kVertexHeight;

constexpr std::size_t tile_index(std::int32_t x, std::int32_t z) {
    return static_cast<std::size_t>(z) * kMapWidth + static_cast<std::size_t>(x);
}

// Water this far or farther from land is at full depth.
constexpr std::int32_t kFullDepthGap = 4;

// A short list with fixed capacity, so that per-row lookups allocate nothing.
template <class T, std::size_t N>
class FixedList {
  public:
    // There is no capacity check. N must cover the most entries a caller can add; RowFeatures
    // sizes each list by the whole layout array it filters, plus one for the yard.
    void push_back(const T& value) { items_[size_++] = value; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + size_; }

  private:
    std::array<T, N> items_{};
    std::size_t size_ = 0;
};

struct PlotBounds {
    Bounds bounds;
    std::uint8_t zone;
};

// The fixed features that reach one row of tiles. Most rows meet only a few of them, so the
// per-tile rules test a handful of rectangles instead of all of them.
struct RowFeatures {
    FixedList<Bounds, layout::kBridges.size()> bridges;
    FixedList<Bounds, layout::kShallows.size()> shallows;
    FixedList<PlotBounds, layout::kPlots.size()> plots;
    // Plots and the yard within kFullDepthGap rows: the land that makes nearby water shallower.
    FixedList<Bounds, layout::kPlots.size() + 1> near_land;

    explicit RowFeatures(std::int32_t z) {
        for (const TileRect& r : layout::kBridges) {
            if (const Bounds b = layout::bounds_of(r); z >= b.z0 && z <= b.z1) {
                bridges.push_back(b);
            }
        }
        for (const TileRect& r : layout::kShallows) {
            if (const Bounds b = layout::bounds_of(r); z >= b.z0 && z <= b.z1) {
                shallows.push_back(b);
            }
        }
        // Row 475, for example, is 4 rows past the zone 1 plots (442..471) and still counts them
        // as near, while the zone 0 plots (482..511) start 7 rows away and are left out.
        const auto near_row = [z](const Bounds& b) {
            return z >= b.z0 - kFullDepthGap && z <= b.z1 + kFullDepthGap;
        };
        for (const layout::Plot& plot : layout::kPlots) {
            const Bounds b = layout::plot_bounds(plot);
            if (z >= b.z0 && z <= b.z1) {
                plots.push_back({b, plot.zone});
            }
            if (near_row(b)) {
                near_land.push_back(b);
            }
        }
        if (near_row(layout::kYard)) {
            near_land.push_back(layout::kYard);
        }
    }
};

bool inside_any(const auto& bounds, std::int32_t x, std::int32_t z) {
    return std::any_of(bounds.begin(), bounds.end(), [x, z](const Bounds& b) { return b.contains(x, z); });
}

TileKind plot_kind(const PlotBounds& plot, std::int32_t x, std::int32_t z) {
    const std::int32_t col = x - plot.bounds.x0;
    const std::int32_t row = z - plot.bounds.z0;
    const std::int32_t last = layout::kPlotSize - 1;
    // Distance to the nearest side, 0 on the outermost tiles, so the test below makes a beach
    // border two tiles wide.
    const std::int32_t edge = std::min({row, col, last - col, last - row});
    if (edge < 2) {
        return TileKind::Beach;
    }
    if (col >= 10 && col <= 19 && row >= 10 && row <= 19) {
        return TileKind::Desert;
    }
    // Zones 6 to 11 are used directly as TileKind values, DeadGrass to Crypt, so renumbering that
    // enumeration would change the ground of these plots. Zones 0 to 5 are plain grass.
    return plot.zone < 6 ? TileKind::Grass : static_cast<TileKind>(plot.zone);
}

TileKind yard_kind(std::int32_t x, std::int32_t z) {
    const Bounds& y = layout::kYard;
    const std::int32_t edge = std::min({z - y.z0, x - y.x0, y.x1 - x, y.z1 - z});
    if (edge < 2) {
        return TileKind::Beach;
    }
    // No upper x limit is needed: the beach test has already taken x = 182 and 183, so the path
    // runs from 139 to 181.
    if (x >= 139 && z >= 529 && z <= 532) {
        return TileKind::Path;
    }
    return TileKind::Grass;
}

// Signed distance from the island square's edge, negative outside it.
std::int32_t island_depth(std::int32_t x, std::int32_t z) {
    const Bounds& i = layout::kIsland;
    return std::min({x - i.x0, z - i.z0, i.x1 - x, i.z1 - z});
}

// The first matching rule wins, so the order matters. Bridges overlap the land they connect: the
// left deck on rows 470..483 covers two beach rows of the plots at both ends, and testing plots
// first would cut it short. Plaza and roads likewise have to come before the island's grass.
TileKind kind_of(const RowFeatures& row, std::int32_t x, std::int32_t z) {
    if (layout::kPlaza.contains(x, z) || layout::kRoadWest.contains(x, z) ||
        layout::kRoadEast.contains(x, z)) {
        return TileKind::Path;
    }
    if (inside_any(row.bridges, x, z)) {
        return TileKind::Wood;
    }
    for (const PlotBounds& plot : row.plots) {
        if (plot.bounds.contains(x, z)) {
            return plot_kind(plot, x, z);
        }
    }
    if (layout::kYard.contains(x, z)) {
        return yard_kind(x, z);
    }
    // The outer six tiles of the island square are water, the next two are beach and the rest is
    // grass. Outside the square the depth is negative, which also gives water.
    const std::int32_t depth = island_depth(x, z);
    if (depth >= 8) {
        return TileKind::Grass;
    }
    return depth >= 6 ? TileKind::Beach : TileKind::Water;
}

NodeKind node_of(TileKind kind, std::int32_t x, std::int32_t z) {
    // Keeps the chest tile free whatever its hash says; this must be tested before the hash is
    // used.
    if (x == layout::kReservedX && z == layout::kReservedZ) {
        return NodeKind::None;
    }
    // The yard and a one-tile margin around it stay clear.
    if (z >= 523 && z <= 560 && x >= 135 && x <= 184) {
        return NodeKind::None;
    }
    const std::uint32_t w = node_hash(x, z);
    switch (kind) {
    case TileKind::Grass:
        // The hash lies in 0..999, so 0..13 gives a tree, 14..27 a boulder and the remaining
        // values nothing: 14 values in 1000 for each node kind.
        return w < 14 ? NodeKind::Tree : w < 28 ? NodeKind::Boulder : NodeKind::None;
    case TileKind::Desert:
    case TileKind::Crag:
    case TileKind::Ash:
    case TileKind::Crypt:
        return w < 10 ? NodeKind::Boulder : NodeKind::None;
    case TileKind::DeadGrass:
    case TileKind::DarkMoss:
        return w < 6 ? NodeKind::Tree : NodeKind::None;
    default:
        return NodeKind::None;
    }
}

// The larger of the two axis gaps, 0 inside the bounds. A tile 3 columns and 2 rows outside has a
// gap of 3, so a diagonal step counts as one.
std::int32_t chebyshev_gap(const Bounds& b, std::int32_t x, std::int32_t z) {
    const std::int32_t dx = std::max({0, b.x0 - x, x - b.x1});
    const std::int32_t dz = std::max({0, b.z0 - z, z - b.z1});
    return std::max(dx, dz);
}

// How many quarter-unit steps deep open water is: its distance from land, 1..4.
std::int32_t water_steps(const RowFeatures& row, std::int32_t x, std::int32_t z) {
    std::int32_t steps = kFullDepthGap;
    if (layout::kIsland.contains(x, z)) {
        // Counts from the beach, which starts at depth 6: depth 5 gives 1 step, depth 2 gives 4,
        // and depth 0 gives 6, which the clamp lowers to 4.
        steps = 6 - island_depth(x, z);
    } else {
        // Land farther than kFullDepthGap rows away cannot lower the clamped result.
        for (const Bounds& land : row.near_land) {
            steps = std::min(steps, chebyshev_gap(land, x, z));
        }
    }
    return std::clamp(steps, 1, kFullDepthGap);
}

float tile_height_of(const RowFeatures& row, TileKind kind, std::int32_t x, std::int32_t z) {
    if (kind == TileKind::Wood) {
        return 0.2f;
    }
    if (kind != TileKind::Water) {
        return 0.5f;
    }
    // Only water gets this far. The shallows override the distance rule, so the ground near
    // bridges stays at -0.25 even far from land.
    if (inside_any(row.shallows, x, z)) {
        return -0.25f;
    }
    // One step is -0.2 and four steps are -0.8, the same as kOffMapHeight, so full-depth water at
    // the map's edge continues level beyond it.
    return (static_cast<float>(water_steps(row, x, z)) * -0.25f) * 0.8f;
}

struct TouchingTile {
    float height;
    bool bridge;
};

// Takes the lowest of the up to four tiles meeting at this corner, with off-map neighbours counted
// at kOffMapHeight. Where a beach at 0.5 meets water at -0.2 the corner is -0.2, so the shore
// slopes down within the beach tile.
float vertex_height_of(const WorldMap& map, std::int32_t vx, std::int32_t vz) {
    std::array<TouchingTile, 4> tiles{};
    std::size_t n = 0;
    for (std::int32_t dz = -1; dz <= 0; ++dz) {
        for (std::int32_t dx = -1; dx <= 0; ++dx) {
            const std::int32_t x = vx + dx;
            const std::int32_t z = vz + dz;
            if (x < 0 || z < 0 || x >= kMapWidth || z >= kMapHeight) {
                tiles[n++] = {kOffMapHeight, false};
            } else {
                const std::size_t i = tile_index(x, z);
                tiles[n++] = {map.tile_heights[i], map.kinds[i] == TileKind::Wood};
            }
        }
    }
    const auto bridges =
        std::count_if(tiles.begin(), tiles.end(), [](const TouchingTile& t) { return t.bridge; });
    // With four deck tiles the loop below would skip them all and leave the height at infinity, so
    // this case returns first.
    if (bridges == 4) {
        return 0.2f;
    }
    float lowest = std::numeric_limits<float>::infinity();
    for (const TouchingTile& t : tiles) {
        if (!t.bridge) {
            lowest = std::min(lowest, t.height);
        }
    }
    // Bridge decks never sink below their own height where they meet lower ground.
    return bridges == 0 ? lowest : std::max(0.2f, lowest);
}

} // namespace

WorldMap make_map() {
    WorldMap map;
    // The grids need their full size before the loops write by index. New node entries start as
    // value 0, which is Tree, so the loop has to write NodeKind::None explicitly for bare tiles.
    map.kinds.resize(kTileCount);
    map.nodes.resize(kTileCount);
    map.tile_heights.resize(kTileCount);
    map.heights.resize(kVertexCount);

    for (std::int32_t z = 0; z < kMapHeight; ++z) {
        // Built once per row and shared by both loops, which saves filtering the layout arrays
        // again for each of the 320 tiles.
        const RowFeatures row(z);
        for (std::int32_t x = 0; x < kMapWidth; ++x) {
            map.kinds[tile_index(x, z)] = kind_of(row, x, z);
        }
        for (std::int32_t x = 0; x < kMapWidth; ++x) {
            const std::size_t i = tile_index(x, z);
            map.nodes[i] = node_of(map.kinds[i], x, z);
            map.tile_heights[i] = tile_height_of(row, map.kinds[i], x, z);
        }
    }
    // Vertex row vz reads tile rows vz - 1 and vz, and its bridge test reads kinds as well as
    // heights.
    for (std::int32_t vz = 0; vz < kVertexHeight; ++vz) {
        for (std::int32_t vx = 0; vx < kVertexWidth; ++vx) {
            map.heights[static_cast<std::size_t>(vz) * kVertexWidth + static_cast<std::size_t>(vx)] =
                vertex_height_of(map, vx, vz);
        }
    }
    return map;
}

const WorldMap& world_map() {
    // A function-local static keeps the map alive until the program ends, so callers may hold the
    // returned reference between queries.
    static const WorldMap map = make_map();
    return map;
}

} // namespace velmora::map
