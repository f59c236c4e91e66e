/*
 * Resolves at most one mouse press per run into a hit, a selection or a target. Mirrored entities
 * and then resource nodes are offered to one `NearestPick`, and `act_on_pick` applies the winner.
 * The order matters twice: the press is taken only after the placement and button checks, so a
 * press refused there stays in `PointerInput`, and entities are offered before nodes, so an entity
 * wins an exact tie.
 */
#include "world/input/pick_system.hpp"

#include "map/house_footprint.hpp"
#include "world/input/pick_math.hpp"
#include "world/input/pick_target.hpp"

#include <vector>

namespace velmora::client {
namespace {

using Pickables = Query<const EntityId&, const RenderTarget&>;

void offer_entities(NearestPick& nearest, const Pickables& pickables) {
    pickables.each([&](const EntityId& id, const RenderTarget& at) {
        const glm::vec3 aim(at.position.x, kEntityPickHeight, at.position.z);
        nearest.offer(aim, [&] { return PickCandidate{id, proto::GroundPos{at.position.x, at.position.z}}; });
    });
}

// The tile the own character stands on; none while it is not in the world.
std::optional<TilePos> own_tile(const Pickables& pickables, const Session& session) {
    const std::string key = character_key(session);
    std::optional<TilePos> tile;
    pickables.each([&](const EntityId& id, const RenderTarget& at) {
        const auto* text = std::get_if<std::string>(&id.payload);
        // The kind is compared as well as the text, because an NPC id is also text and could equal
        // the key.
        if (!tile && id.kind == EntityIdKind::Character && text != nullptr && *text == key) {
            tile = TilePos{saturating_floor(at.position.x), saturating_floor(at.position.z)};
        }
    });
    return tile;
}

std::vector<map::TileRect> house_rects(const WorldState& world) {
    std::vector<map::TileRect> rects;
    rects.reserve(world.snapshot.houses.size());
    for (const proto::HouseSnapshot& house : world.snapshot.houses) {
        rects.push_back(map::house_rect(house));
    }
    return rects;
}

// What a pick changes besides `PickResult`: the selected house, the target and the server's view.
void act_on_pick(const PickCandidate& pick, bool right_click, CurrentTarget& target, SelectedHouse& selected,
                 NetClient& net) {
    // Picking a house changes only the selection: the current target stays and nothing is sent.
    if (pick.id.kind == EntityIdKind::House) {
        if (const auto* tile = std::get_if<TilePos>(&pick.id.payload)) {
            selected.tile = std::pair{tile->x, tile->z};
        }
        return;
    }
    // Anything else that is hit drops the house selection, even the chest, which then sets no
    // target.
    selected.tile.reset();
    std::optional<CurrentTarget> picked = target_of(pick.id);
    if (!picked) {
        return; // the chest, or nothing a target can name
    }
    // A right click on anything but a monster still targets it, just without attacking.
    const bool attack = right_click && pick.id.kind == EntityIdKind::Mob;
    (void)send_message(net, proto::ClientMessage::SetTarget{picked->kind, picked->id, attack});
    // The move has to follow the send, because it takes the id text out of `picked`.
    target = std::move(*picked);
}

} // namespace

void pick_system(ResMut<ui::PointerInput> pointer, Res<Window> window,
                 Query<const Camera3d&, const GlobalTransform&, With<GameCamera>> cameras,
                 Query<const EntityId&, const RenderTarget&> pickables, Res<Session> session,
                 Res<DepletedNodes> depleted, Res<WorldState> world_state, Res<PlacingDeed> placing,
                 ResMut<PickResult> result, ResMut<CurrentTarget> target, ResMut<SelectedHouse> selected,
                 ResMut<NetClient> net) {
    *result = PickResult{};
    const ui::PointerEdge* press = pointer.get().press();
    if (press == nullptr || placing->active) {
        return; // no press left for the world, or the house placement takes it
    }
    const bool right_click = press->button == MouseButton::Right;
    if (!right_click && press->button != MouseButton::Left) {
        return;
    }
    // From here on the press is used up, even if the camera is absent or the point lies outside
    // the drawable area. Those two exits report neither a hit nor a miss and leave the selected
    // house alone.
    const std::optional<std::pair<float, float>> at = pointer->take_press()->position;
    const auto camera = cameras.single();
    if (!camera) {
        return;
    }
    const std::optional<PickView> view = pick_view(*window, at, std::get<0>(*camera), std::get<1>(*camera));
    if (!view) {
        return;
    }

    NearestPick nearest(*view);
    offer_entities(nearest, pickables);
    // The node search is centred on the own character, so while that character is absent only
    // entities can be picked.
    if (const std::optional<TilePos> centre = own_tile(pickables, *session)) {
        offer_nodes(nearest, *centre, *depleted, house_rects(*world_state));
    }

    // This refers into `nearest`, which must therefore outlive every use of `pick` below.
    const std::optional<PickCandidate>& pick = nearest.best();
    if (!pick) {
        selected->tile.reset();
        result->missed = true;
        return;
    }
    result->hit = pick->id;
    result->point = pick->point;
    act_on_pick(*pick, right_click, *target, *selected, *net);
}

} // namespace velmora::client
