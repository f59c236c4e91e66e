#pragma once
// The arithmetic of a world click: where the cursor is, which projected point is nearest to it, and
// which tiles around the own character hold pickable resource nodes.
#include "map/world_map.hpp"
#include "proto/records.hpp"
#include "state/state.hpp"
#include "world/entity_id.hpp"

#include <velmora/platform/window.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/scene/transform.hpp>

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <span>

namespace velmora::client {

inline constexpr double kPickRadius = 48.0;      // logical pixels around the cursor
inline constexpr float kEntityPickHeight = 0.9f; // an entity is aimed at this far above its ground point
inline constexpr float kNodePickHeight = 1.1f;
inline constexpr std::int32_t kNodeSearchTiles = 26; // in every direction around the own character

// The camera and the cursor of one click, in logical pixels.
struct PickView {
    Camera3d camera;
    GlobalTransform camera_at;
    glm::vec2 viewport{0.0f};
    glm::vec2 cursor{0.0f};
};

// The view through `camera` of the point `at` (logical pixels, as the window reports the pointer),
// or none unless there is such a point inside the drawable area (checked in physical pixels) and
// the window has a usable scale factor.
[[nodiscard]] std::optional<PickView> pick_view(const Window& window,
                                                std::optional<std::pair<float, float>> at,
                                                const Camera3d& camera, const GlobalTransform& camera_at);

struct PickCandidate {
    EntityId id;
    proto::GroundPos point;
};

// Keeps the candidate nearest to the cursor within the pick radius; of equally near ones the first
// offered stays.
class NearestPick {
  public:
    explicit NearestPick(const PickView& view) : view_(view) {}

    // Offers the thing seen at world point `at`; `make` builds its candidate only when it is taken.
    template <class MakeCandidate>
    void offer(const glm::vec3& at, MakeCandidate&& make) {
        const std::optional<double> distance = cursor_distance(at);
        if (distance && *distance < kPickRadius && (!best_ || *distance < best_distance_)) {
            best_ = make();
            best_distance_ = *distance;
        }
    }

    [[nodiscard]] const std::optional<PickCandidate>& best() const { return best_; }

  private:
    // Distance in logical pixels from the cursor to where `at` shows; none when it does not show.
    [[nodiscard]] std::optional<double> cursor_distance(const glm::vec3& at) const;

    PickView view_;
    std::optional<PickCandidate> best_;
    double best_distance_ = 0.0;
};

// floor(v) as a 32-bit tile coordinate: saturated at the type's limits, NaN as 0.
[[nodiscard]] std::int32_t saturating_floor(float v);

// Offers every resource node within kNodeSearchTiles of `centre` (rows by z, then columns by x)
// that is neither depleted nor within one tile of a house, aimed at its tile centre. Tiles past
// the 32-bit range are left out rather than wrapped.
void offer_nodes(NearestPick& nearest, TilePos centre, const DepletedNodes& depleted,
                 std::span<const map::TileRect> houses);

} // namespace velmora::client
