#pragma once
// The HUD's keys and clicks: the circle buttons, world clicks on vendors, corpses, houses and the
// shared chest, the I, E and 1 keys, and the Escape chain that closes one thing per press.
#include "net/net.hpp"
#include "state/state.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/widgets/ui_nodes.hpp"
#include "world/entity_id.hpp"
#include "world/input/input_resources.hpp"
#include "world/mirror_components.hpp"
#include "world/placement/placing_deed.hpp"

#include <velmora/app/app.hpp>
#include <velmora/platform/input.hpp>

#include <optional>
#include <string_view>

namespace velmora::client {

// Reach, in ground units, within which a world click opens what it hit.
inline constexpr double VENDOR_REACH = 10.0;
inline constexpr double CORPSE_REACH = 6.0;
inline constexpr double HOUSE_CHEST_REACH = 8.0;
inline constexpr double TRADE_CHEST_REACH = 6.0;

// What one Escape press did.
enum class EscapeStep : std::uint8_t {
    ClosedDemolishConfirm,
    ClosedPasswordPanel,
    ClosedVendor,
    ClosedCorpse,
    ClosedHouseChest,
    ClosedTradeChest,
    ClosedInventory,
    ClosedPlayer,
    ClosedAdmin,
    ClosedTune,
    ClearedTarget, // the caller tells the server
    ToggledPause,
};

// Applies the first step of the Escape chain that matches: the open dialogs and windows in a fixed
// order, then the selected target, and last the pause menu.
EscapeStep apply_escape(HudFlags& flags, CurrentTarget& target);

// Whether two names are equal once ASCII letters are folded to lower case (other bytes must match).
[[nodiscard]] bool ascii_equal_ignoring_case(std::string_view a, std::string_view b);

// The ground position (x, z) of the own character's mirrored entity, if it is in the world.
[[nodiscard]] std::optional<proto::GroundPos>
own_position(const Session& session, Query<const EntityId&, const RenderTarget&>& mirrored);

// Runs after the world's picking and the chat input: a key the chat took is gone by then.
void hud_input_system(Query<const Interaction&, const CircleButton&, Changed<Interaction>> circles,
                      Query<const EntityId&, const RenderTarget&> mirrored, Res<PickResult> pick,
                      Res<WorldState> world, Res<Session> session, Res<KeyboardCaptured> captured,
                      Res<PlacingDeed> placing, Res<ButtonInput<KeyCode>> keys, ResMut<HudFlags> flags,
                      ResMut<VendorUi> vendor_ui, ResMut<CurrentTarget> target, ResMut<NetClient> net);

} // namespace velmora::client
