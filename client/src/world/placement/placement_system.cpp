#include "world/placement/placement_system.hpp"

#include "map/map_queries.hpp"
#include "world/input/pick_math.hpp"
#include "world/placement/placement_ghost.hpp"
#include "world/placement/placement_math.hpp"

#include <optional>
#include <string>
#include <variant>

namespace velmora::client {
namespace {

using Ghosts = Query<Mut<Transform>, const Children*, With<HouseGhost>>;
using Materials = Query<Mut<MeshMaterial3d>>;

void despawn_taken(Commands& commands, std::optional<Entity>& slot) {
    if (slot) {
        commands.entity(*slot).despawn();
        slot.reset();
    }
}

// Ends the placement and removes what it shows.
void end_placement(PlacingDeed& placing, Commands& commands) {
    placing.active = false;
    despawn_taken(commands, placing.ghost);
    despawn_taken(commands, placing.hint);
}

// The ground point of the own character; none while it is not in the world.
std::optional<glm::vec2> own_ground_point(const Query<const EntityId&, const RenderTarget&>& pickables,
                                          const Session& session) {
    const std::string key = character_key(session);
    std::optional<glm::vec2> point;
    pickables.each([&](const EntityId& id, const RenderTarget& at) {
        const auto* text = std::get_if<std::string>(&id.payload);
        if (!point && id.kind == EntityIdKind::Character && text != nullptr && *text == key) {
            point = glm::vec2(at.position.x, at.position.z);
        }
    });
    return point;
}

void set_material(Materials& materials, Entity e, const Handle<StandardMaterial>& material) {
    if (auto found = materials.get(e)) {
        auto& [current] = *found;
        if (!(current.get().material == material)) {
            current->material = material;
        }
    }
}

// Moves and recolours the ghost in place; false when `ghost` is no ghost (any more).
bool update_ghost(Ghosts& ghosts, Materials& materials, Entity ghost, const Transform& at,
                  const Handle<StandardMaterial>& material) {
    auto found = ghosts.get(ghost);
    if (!found) {
        return false;
    }
    auto& [transform, children] = *found;
    transform.set_if_neq(at);
    set_material(materials, ghost, material);
    if (children != nullptr) {
        for (const Entity child : children->entities) {
            set_material(materials, child, material);
        }
    }
    return true;
}

// Where the point `at` (logical pixels) meets the placement plane through the game camera; none
// when the point is missing or outside the window, there is not exactly one game camera, or the ray
// does not point down.
std::optional<glm::dvec2>
point_on_plane(const Window& window, std::optional<std::pair<float, float>> at,
               const Query<const Camera3d&, const GlobalTransform&, With<GameCamera>>& cameras) {
    const auto camera = cameras.single();
    if (!camera) {
        return std::nullopt;
    }
    const std::optional<PickView> view = pick_view(window, at, std::get<0>(*camera), std::get<1>(*camera));
    if (!view) {
        return std::nullopt;
    }
    const std::optional<Ray> ray =
        viewport_to_world(view->camera, view->camera_at, view->viewport, view->cursor);
    if (!ray) {
        return std::nullopt;
    }
    return placement_plane_hit(*ray);
}

} // namespace

void placement_system(ResMut<ui::PointerInput> pointer, Res<ButtonInput<KeyCode>> keys, Res<Window> window,
                      Query<const Camera3d&, const GlobalTransform&, With<GameCamera>> cameras,
                      Query<const EntityId&, const RenderTarget&> pickables, Res<Session> session,
                      Res<WorldState> world_state, Opt<Res<WorldAssets>> assets,
                      Res<KeyboardCaptured> keyboard, ResMut<PlacingDeed> placing,
                      Query<Mut<Transform>, const Children*, With<HouseGhost>> ghosts,
                      Query<Mut<MeshMaterial3d>> materials, Commands commands, ResMut<Assets<Mesh>> meshes,
                      ResMut<NetClient> net) {
    if (!assets || !placing.get().active) {
        return;
    }
    PlacingDeed& deed = *placing;
    // A press that the HUD took (on a window, a button) is not this system's.
    const ui::PointerEdge* press = pointer.get().press();
    // While a text field has the keyboard, R and Escape belong to the typing, not to the building.
    const bool keys_free = !keyboard->captured;
    if (deed.just_started) {
        deed.just_started = false; // the click that used the deed is not a cancel
    } else if ((keys_free && keys->just_pressed(KeyCode::Escape)) ||
               (press != nullptr && press->button == MouseButton::Right)) {
        if (press != nullptr && press->button == MouseButton::Right) {
            (void)pointer->take_press();
        }
        end_placement(deed, commands);
        return;
    }
    if (keys_free && keys->just_pressed(KeyCode::R)) {
        deed.rotated = !deed.rotated;
        despawn_taken(commands, deed.ghost); // rebuilt below, turned
    }

    // The ghost follows the cursor.
    if (const std::optional<glm::dvec2> hit = point_on_plane(*window, window->cursor_position, cameras)) {
        const GhostSpot spot = ghost_spot(*hit, deed.kind, deed.rotated);
        const bool allowed = spot_allowed(spot, own_ground_point(pickables, *session),
                                          house_rects(world_state->snapshot.houses));
        const WorldAssets& world_assets = **assets;
        const Handle<StandardMaterial>& material =
            allowed ? world_assets.ghost_ok_material : world_assets.ghost_blocked_material;
        const float ground = map::height_at(static_cast<float>(spot.cx), static_cast<float>(spot.cz));
        const Transform at = ghost_transform(spot, deed.rotated, ground);
        if (!deed.ghost || !update_ghost(ghosts, materials, *deed.ghost, at, material)) {
            deed.ghost = spawn_ghost(commands, *meshes, deed.kind, at, material);
        }
        if (!deed.hint) {
            deed.hint = spawn_placement_hint(commands);
        }
    }

    // A left press builds where it was made, wherever the cursor went since.
    if (press == nullptr || press->button != MouseButton::Left) {
        return;
    }
    if (const std::optional<glm::dvec2> hit = point_on_plane(*window, press->position, cameras)) {
        (void)pointer->take_press();
        const GhostSpot spot = ghost_spot(*hit, deed.kind, deed.rotated);
        (void)send_message(
            *net, proto::ClientMessage::PlaceHouse{spot.tx, spot.tz, deed.kind, facing_of(deed.rotated)});
        end_placement(deed, commands);
    }
}

} // namespace velmora::client
