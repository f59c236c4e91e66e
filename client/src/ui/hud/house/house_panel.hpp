#pragma once
// The house panel: while the building selected in the world is the player's own, a "Demolish ..."
// button; it opens a full-window confirmation dialog whose "Demolish" asks the server to pull down
// exactly the building the dialog names.
#include "net/net.hpp"
#include "state/state.hpp"
#include "ui/hud/hud_state.hpp"
#include "ui/widgets/ui_nodes.hpp"

#include <velmora/app/app.hpp>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace velmora::client {

using HouseTile = std::pair<std::int32_t, std::int32_t>;

// The panel's root, with the building its button names.
struct HousePanel {
    HouseTile tile{};
};
struct DemolishButton {};
// The dialog's root, with the building its title names (none: it names no building).
struct DemolishConfirmRoot {
    std::optional<HouseTile> tile;
};

enum class DemolishAction : std::uint8_t { Confirm = 0, Cancel = 1 };

// Above the HUD, its windows and the pause menu; below the password panel.
inline constexpr std::int32_t DEMOLISH_CONFIRM_Z = 950;

// The first house of the snapshot standing on `tile`; null when none does.
[[nodiscard]] const proto::HouseSnapshot* house_at(const WorldState& world, HouseTile tile);
// The house on `tile` when the logged-in account owns it (owner compared ASCII case-insensitively).
[[nodiscard]] const proto::HouseSnapshot* own_house_at(const WorldState& world, const Session& session,
                                                       HouseTile tile);
// "House", "Chapel" or "Tavern"; "house" for a kind outside the enumeration.
[[nodiscard]] std::string_view building_name(proto::HouseKind kind);

// Clears a selection whose building is gone; shows the panel while the selection is an own
// building, naming it (a new selection gets a new panel), and removes it otherwise.
void ensure_house_panel(Commands commands, Res<WorldState> world, Res<Session> session,
                        ResMut<SelectedHouse> selected, Query<Entity, const HousePanel&> panels);

// The panel's button opens the dialog while the selection is an own building.
void house_panel_system(Query<const Interaction&, With<DemolishButton>, Changed<Interaction>> buttons,
                        Res<SelectedHouse> selected, Res<WorldState> world, Res<Session> session,
                        ResMut<HudFlags> flags);

// Builds the dialog for the selected building while the flag is set and removes it once cleared.
void ensure_demolish_confirm(Commands commands, Res<HudFlags> flags, Res<SelectedHouse> selected,
                             Res<WorldState> world, Query<Entity, With<DemolishConfirmRoot>> dialogs);

// Cancel closes the dialog. Demolish sends the request only for the building the dialog names,
// while it is still selected and still the player's own; either way it closes the dialog and ends
// the selection.
void demolish_confirm_system(Query<const Interaction&, const DemolishAction&, Changed<Interaction>> buttons,
                             Query<const DemolishConfirmRoot&> dialogs, Res<WorldState> world,
                             Res<Session> session, ResMut<HudFlags> flags, ResMut<SelectedHouse> selected,
                             ResMut<NetClient> net);

// Adds the four systems to the HUD's frame set while in play.
void add_house_panel_systems(App& app);

} // namespace velmora::client
