#pragma once
// The arithmetic of placing a building: where the cursor meets the ground, which tiles the
// footprint snaps to, and whether the spot may be asked for.
#include "map/house_footprint.hpp"
#include "map/world_map.hpp"
#include "proto/records.hpp"

#include <velmora/render/scene3d/camera.hpp>

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velmora::client {

// The cursor ray is cut with this horizontal plane, a little above the ground.
inline constexpr double kPlacementPlaneY = 0.5;
// The farthest a footprint's centre may be from the own character for the spot to show as allowed.
inline constexpr double kPlaceReach = 10.0;

// The nearest whole number to `v` (halves away from zero) as a tile coordinate: saturated at the
// 32-bit limits, NaN as 0.
[[nodiscard]] std::int32_t nearest_tile(double v);

// Where `ray` meets the placement plane, as (x, z); none unless the ray points downward.
[[nodiscard]] std::optional<glm::dvec2> placement_plane_hit(const Ray& ray);

// The facing of a building that is turned, or not.
[[nodiscard]] proto::Facing facing_of(bool rotated);

// Where the footprint of a building lies when the cursor is over `hit`.
struct GhostSpot {
    std::int32_t tx = 0; // corner tile
    std::int32_t tz = 0;
    map::Footprint size; // as placed: swapped when the building is turned
    double cx = 0.0;     // centre of the footprint
    double cz = 0.0;

    friend bool operator==(const GhostSpot&, const GhostSpot&) = default;
};

// The footprint of `kind` (turned when `rotated`) centred as nearly as the tile grid allows on
// `hit`. The centre is computed wide, so a saturated corner cannot wrap.
[[nodiscard]] GhostSpot ghost_spot(const glm::dvec2& hit, proto::HouseKind kind, bool rotated);

// The tiles covered by the houses of a snapshot.
[[nodiscard]] std::vector<map::TileRect> house_rects(std::span<const proto::HouseSnapshot> houses);

// Whether the spot shows as allowed: the own character stands (at ground point `own`) within reach
// of its centre and the placement rules accept the footprint. Without the own character, or out of
// reach, the rules are not asked.
[[nodiscard]] bool spot_allowed(const GhostSpot& spot, std::optional<glm::vec2> own,
                                std::span<const map::TileRect> houses);

} // namespace velmora::client
