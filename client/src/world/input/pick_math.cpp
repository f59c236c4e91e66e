/*
 * Finds which world point shows closest to a click. `pick_view` checks the press and fixes camera,
 * viewport and cursor in logical pixels; a `NearestPick` built from that view projects each
 * offered point and measures in the same unit. `offer_nodes` feeds it resource nodes, which come
 * from asking the map about each tile around a centre rather than from entities.
 */
#include "world/input/pick_math.hpp"

#include "map/map_queries.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::client {
namespace {

// The limits are held in 64 bits so that adding the search radius, or stepping a loop past the
// last tile, cannot overflow.
constexpr std::int64_t kTileMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kTileMax = std::numeric_limits<std::int32_t>::max();

bool near_a_house(std::span<const map::TileRect> houses, std::int32_t x, std::int32_t z) {
    return std::any_of(houses.begin(), houses.end(),
                       [&](const map::TileRect& rect) { return map::tile_near_rect(rect, x, z); });
}

} // namespace

std::optional<PickView> pick_view(const Window& window, std::optional<std::pair<float, float>> at,
                                  const Camera3d& camera, const GlobalTransform& camera_at) {
    const double scale = window.scale_factor;
    if (!at || !(scale > 0.0) || !std::isfinite(scale)) {
        return std::nullopt;
    }
    const auto [x, y] = *at;
    const double physical_x = static_cast<double>(x) * scale;
    const double physical_y = static_cast<double>(y) * scale;
    // The range test is negated as a whole so that a NaN coordinate is rejected too. Upper bounds
    // are exclusive: at scale 2 and a drawable width of 1600, x = 799.5 gives 1599 and passes,
    // while 800 gives 1600 and does not.
    if (!(physical_x >= 0.0 && physical_x < window.drawable_width && physical_y >= 0.0 &&
          physical_y < window.drawable_height)) {
        return std::nullopt;
    }
    PickView view;
    view.camera = camera;
    view.camera_at = camera_at;
    view.viewport = glm::vec2(static_cast<float>(window.drawable_width / scale),
                              static_cast<float>(window.drawable_height / scale));
    view.cursor = glm::vec2(x, y);
    return view;
}

std::optional<double> NearestPick::cursor_distance(const glm::vec3& at) const {
    const std::optional<glm::vec2> shown =
        world_to_viewport(view_.camera, view_.camera_at, view_.viewport, at);
    if (!shown) {
        return std::nullopt;
    }
    const double distance = std::hypot(static_cast<double>(shown->x) - view_.cursor.x,
                                       static_cast<double>(shown->y) - view_.cursor.y);
    return std::isfinite(distance) ? std::optional<double>(distance) : std::nullopt;
}

std::int32_t saturating_floor(float v) {
    if (std::isnan(v)) {
        return 0;
    }
    // Flooring sends -0.5 to tile -1, where a plain cast would give 0. The clamp works in double
    // because float cannot hold 2147483647: it would round up to 2147483648, which no longer fits
    // the cast.
    const double floored = std::floor(static_cast<double>(v));
    return static_cast<std::int32_t>(
        std::clamp(floored, static_cast<double>(kTileMin), static_cast<double>(kTileMax)));
}

void offer_nodes(NearestPick& nearest, TilePos centre, const DepletedNodes& depleted,
                 std::span<const map::TileRect> houses) {
    // A centre at 0 gives tiles -26 to 26, 53 in a row; near the 32-bit limits the window is cut
    // short instead.
    const std::int64_t z_first = std::max(kTileMin, std::int64_t{centre.z} - kNodeSearchTiles);
    const std::int64_t z_last = std::min(kTileMax, std::int64_t{centre.z} + kNodeSearchTiles);
    const std::int64_t x_first = std::max(kTileMin, std::int64_t{centre.x} - kNodeSearchTiles);
    const std::int64_t x_last = std::min(kTileMax, std::int64_t{centre.x} + kNodeSearchTiles);
    for (std::int64_t wide_z = z_first; wide_z <= z_last; ++wide_z) {
        const auto tz = static_cast<std::int32_t>(wide_z);
        for (std::int64_t wide_x = x_first; wide_x <= x_last; ++wide_x) {
            const auto tx = static_cast<std::int32_t>(wide_x);
            // The house test walks the whole list, so it comes last and runs only for tiles that
            // hold a node still standing.
            if (map::tile_node(tx, tz) == map::NodeKind::None || depleted.tiles.contains({tx, tz}) ||
                near_a_house(houses, tx, tz)) {
                continue;
            }
            const glm::vec3 aim(static_cast<float>(tx) + 0.5f, kNodePickHeight,
                                static_cast<float>(tz) + 0.5f);
            nearest.offer(aim, [&] {
                return PickCandidate{EntityId::node(TilePos{tx, tz}), proto::GroundPos{aim.x, aim.z}};
            });
        }
    }
}

} // namespace velmora::client
