/*
 * Turns a cursor ray into a tile-aligned footprint and decides whether that spot shows as allowed.
 * The ray is cut with a horizontal plane, the hit is taken as the wanted centre, and the corner is
 * rounded to whole tiles before the real centre is worked out from it.
 */
#include "world/placement/placement_math.hpp"

#include "map/placement.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::client {

std::int32_t nearest_tile(double v) {
    // `std::clamp` would let NaN through, and casting NaN to an integer is undefined.
    if (std::isnan(v)) {
        return 0;
    }
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::round(v), lowest, highest));
}

std::optional<glm::dvec2> placement_plane_hit(const Ray& ray) {
    // The negated test refuses a NaN slope too, along with level rays, which would divide by zero
    // below.
    if (!(ray.direction.y < 0.0f)) {
        return std::nullopt;
    }
    const glm::dvec3 origin(ray.origin);
    const glm::dvec3 direction(ray.direction);
    const double t = (kPlacementPlaneY - origin.y) / direction.y;
    return glm::dvec2(origin.x + direction.x * t, origin.z + direction.z * t);
}

proto::Facing facing_of(bool rotated) {
    return rotated ? proto::Facing::Rotated : proto::Facing::Unrotated;
}

GhostSpot ghost_spot(const glm::dvec2& hit, proto::HouseKind kind, bool rotated) {
    GhostSpot spot;
    spot.size = map::house_footprint(kind, facing_of(rotated));
    const double half_w = spot.size.w / 2.0;
    const double half_d = spot.size.h / 2.0;
    // A width of 5 with hit.x at 10.2 gives 7.7, so corner tile 8 and a centre of 10.5.
    spot.tx = nearest_tile(hit.x - half_w);
    spot.tz = nearest_tile(hit.y - half_d);
    spot.cx = spot.tx + half_w;
    spot.cz = spot.tz + half_d;
    return spot;
}

std::vector<map::TileRect> house_rects(std::span<const proto::HouseSnapshot> houses) {
    std::vector<map::TileRect> rects;
    rects.reserve(houses.size());
    for (const proto::HouseSnapshot& house : houses) {
        rects.push_back(map::house_rect(house));
    }
    return rects;
}

bool spot_allowed(const GhostSpot& spot, std::optional<glm::vec2> own,
                  std::span<const map::TileRect> houses) {
    if (!own) {
        return false;
    }
    const double distance = std::hypot(spot.cx - own->x, spot.cz - own->y);
    // Negated so that a NaN distance is refused as well.
    if (!(distance <= kPlaceReach)) {
        return false;
    }
    return map::can_place_house(spot.tx, spot.tz, spot.size.w, spot.size.h, houses);
}

} // namespace velmora::client
