/*
 * Keeps a demolish button and its confirmation dialog in step with the selected tile and one flag.
 * The systems never call each other: ensure_house_panel matches the button to SelectedHouse and
 * the snapshot, a press on it sets demolish_confirm_open, ensure_demolish_confirm builds or
 * removes the dialog to match that flag, and demolish_confirm_system answers the dialog's buttons
 * and clears it. The Escape chain in apply_escape clears the same flag, which is a second way to
 * close the dialog. Components hold tiles, not snapshot pointers, so ownership is looked up afresh
 * at each step.
 */
#include "ui/hud/house/house_panel.hpp"

#include "state/blocks_clicks.hpp"
#include "state/frame_sets.hpp"
#include "ui/hud/hud_input.hpp"
#include "ui/hud/hud_palette.hpp"
#include "world/game_entity.hpp"

#include <fmt/format.h>

namespace velmora::client {

namespace {

// Used for both the width and the left margin: the node starts at 50% of its parent and is pulled
// back by half the width (170 / 2 = 85 px), which centres it. Changing the width in one place only
// would shift the button off centre.
constexpr float PANEL_BUTTON_WIDTH = 170;
constexpr Rgba DIALOG_BACKDROP{0.0f, 0.0f, 0.0f, 0.6f};
constexpr Rgba REFUND_TEXT{0.95f, 0.95f, 0.95f, 0.75f};
// Display text only. The demolish request carries just the tile, so nothing in this code works out
// a refund from these numbers.
constexpr std::string_view REFUND_RULE =
    "You get back 40% of the materials\n(20x Log + 8x Stone). The deed is lost.";

// The tile stored in HousePanel is what ensure_house_panel later compares with the selection to
// decide whether this panel may stay.
void spawn_panel(Commands& commands, HouseTile tile, std::string_view name) {
    EntityCommands root = commands.spawn(Node{.position = PositionType::Absolute,
                                              .left = percent(50),
                                              .bottom = px(96),
                                              .margin = {.left = px(-PANEL_BUTTON_WIDTH / 2)}},
                                         HousePanel{tile}, GameEntity{});
    EntityCommands button = root.spawn_child(Node{.justify_content = Justify::Center,
                                                  .align_items = Align::Center,
                                                  .width = px(PANEL_BUTTON_WIDTH),
                                                  .height = px(38),
                                                  .border = Edges::all(px(1))},
                                             BorderRadius::all(6), BackgroundColor{hud_palette::button},
                                             BorderColor{hud_palette::border}, DemolishButton{},
                                             BlocksClicks{}, Interaction::None);
    button.spawn_child(Node{}, Text{fmt::format("Demolish {}", name), 15, hud_palette::text});
}

// The action sits on the same entity as the Interaction, which is how demolish_confirm_system
// tells a press on Confirm from one on Cancel.
void spawn_dialog_button(EntityCommands& root, std::string_view label, DemolishAction action) {
    EntityCommands button = root.spawn_child(Node{.justify_content = Justify::Center,
                                                  .align_items = Align::Center,
                                                  .width = px(220),
                                                  .height = px(40)},
                                             BorderRadius::all(6), BackgroundColor{hud_palette::button},
                                             action, BlocksClicks{}, Interaction::None);
    button.spawn_child(Node{}, Text{std::string(label), 16, hud_palette::text});
}

// The backdrop takes the pointer over the whole window, so that no click reaches the world (which
// could change the selection behind the dialog) or the HUD beneath it.
void spawn_dialog(Commands& commands, const proto::HouseSnapshot* house) {
    // The root keeps a copy of the tile, so a later Confirm is checked against the building named
    // in the title even if the selection or the snapshot has changed since.
    const std::optional<HouseTile> tile =
        house ? std::optional{HouseTile{house->tx, house->ty}} : std::nullopt;
    EntityCommands root = commands.spawn(Node{.position = PositionType::Absolute,
                                              .direction = FlexDirection::Column,
                                              .justify_content = Justify::Center,
                                              .align_items = Align::Center,
                                              .left = px(0),
                                              .top = px(0),
                                              .width = percent(100),
                                              .height = percent(100),
                                              .row_gap = px(10)},
                                         BackgroundColor{DIALOG_BACKDROP}, GlobalZIndex{DEMOLISH_CONFIRM_Z},
                                         Pointer{PointerPolicy::Block}, Interaction::None, BlocksClicks{},
                                         DemolishConfirmRoot{tile}, GameEntity{});
    // A chapel gives "Demolish this Chapel?". Without a building the title falls back to "house"
    // and the root's tile stays empty, in which case Confirm sends nothing.
    const std::string_view name = house ? building_name(house->kind) : std::string_view{"house"};
    root.spawn_child(Node{}, Text{fmt::format("Demolish this {}?", name), 24, hud_palette::text});
    root.spawn_child(Node{}, Text{std::string(REFUND_RULE), 14, REFUND_TEXT});
    spawn_dialog_button(root, "Demolish", DemolishAction::Confirm);
    spawn_dialog_button(root, "Cancel", DemolishAction::Cancel);
}

// Null covers three cases alike: nothing is selected, no building stands on the tile, or the
// building belongs to someone else.
const proto::HouseSnapshot* own_selection(const SelectedHouse& selected, const WorldState& world,
                                          const Session& session) {
    return selected.tile ? own_house_at(world, session, *selected.tile) : nullptr;
}

} // namespace

// The result points into the snapshot's own list, so use it at once and do not keep it past a
// change to that list.
const proto::HouseSnapshot* house_at(const WorldState& world, HouseTile tile) {
    for (const proto::HouseSnapshot& house : world.snapshot.houses) {
        if (house.tx == tile.first && house.ty == tile.second) {
            return &house;
        }
    }
    return nullptr;
}

// Only the first building found on the tile is judged; if its owner differs, the answer is null
// without looking further.
const proto::HouseSnapshot* own_house_at(const WorldState& world, const Session& session, HouseTile tile) {
    const proto::HouseSnapshot* house = house_at(world, tile);
    return house != nullptr && ascii_equal_ignoring_case(house->owner, session.account_name) ? house
                                                                                             : nullptr;
}

std::string_view building_name(proto::HouseKind kind) {
    switch (kind) {
    case proto::HouseKind::House:
        return "House";
    case proto::HouseKind::Chapel:
        return "Chapel";
    case proto::HouseKind::Tavern:
        return "Tavern";
    }
    // The switch has no default, so a compiler can warn about a kind that was left out; a value
    // outside the enumeration ends up here.
    return "house";
}

void ensure_house_panel(Commands commands, Res<WorldState> world, Res<Session> session,
                        ResMut<SelectedHouse> selected, Query<Entity, const HousePanel&> panels) {
    // If the tile were kept, it would count as selected again as soon as another building appeared
    // on it.
    if (selected.get().tile && house_at(world.get(), *selected.get().tile) == nullptr) {
        selected->tile.reset(); // the building is gone
    }
    const proto::HouseSnapshot* own = own_selection(selected.get(), world.get(), session.get());
    bool shown = false;
    // Keeps at most one panel, the first whose tile matches, and despawns the rest. When the
    // selection moves from (3, 4) to (7, 2), the old panel fails the match and goes, `shown` stays
    // false, and a new panel is spawned below.
    panels.each([&](Entity panel, const HousePanel& names) {
        if (own != nullptr && !shown && names.tile == HouseTile{own->tx, own->ty}) {
            shown = true;
            return;
        }
        commands.entity(panel).despawn();
    });
    if (own != nullptr && !shown) {
        spawn_panel(commands, {own->tx, own->ty}, building_name(own->kind));
    }
}

void house_panel_system(Query<const Interaction&, With<DemolishButton>, Changed<Interaction>> buttons,
                        Res<SelectedHouse> selected, Res<WorldState> world, Res<Session> session,
                        ResMut<HudFlags> flags) {
    buttons.each([&](const Interaction& interaction) {
        // Ownership is checked again at the press because the panel may have been built from an
        // older snapshot. Only the flag is set here; ensure_demolish_confirm does the building.
        if (interaction == Interaction::Pressed &&
            own_selection(selected.get(), world.get(), session.get()) != nullptr) {
            flags->demolish_confirm_open = true;
        }
    });
}

void ensure_demolish_confirm(Commands commands, Res<HudFlags> flags, Res<SelectedHouse> selected,
                             Res<WorldState> world, Query<Entity, With<DemolishConfirmRoot>> dialogs) {
    if (flags->demolish_confirm_open) {
        // A dialog that already exists is left alone even when the selection changes, so its title
        // and stored tile keep naming the same building.
        if (dialogs.empty()) {
            spawn_dialog(commands, selected->tile ? house_at(world.get(), *selected->tile) : nullptr);
        }
        return;
    }
    dialogs.each([&](Entity dialog) { commands.entity(dialog).despawn(); });
}

void demolish_confirm_system(Query<const Interaction&, const DemolishAction&, Changed<Interaction>> buttons,
                             Query<const DemolishConfirmRoot&> dialogs, Res<WorldState> world,
                             Res<Session> session, ResMut<HudFlags> flags, ResMut<SelectedHouse> selected,
                             ResMut<NetClient> net) {
    // Stays empty when there is no dialog or the dialog names no building.
    std::optional<HouseTile> named;
    dialogs.each([&](const DemolishConfirmRoot& dialog) { named = named ? named : dialog.tile; });
    buttons.each([&](const Interaction& interaction, const DemolishAction& action) {
        // The flag is read again for each button: once one press has cleared it, a second press
        // handled in the same run does nothing, so at most one request goes out per opening.
        if (interaction != Interaction::Pressed || !flags.get().demolish_confirm_open) {
            return;
        }
        if (action == DemolishAction::Confirm) {
            // `named` has to be tested first, since the last condition dereferences it.
            const bool still_meant = named && selected.get().tile == named &&
                                     own_house_at(world.get(), session.get(), *named) != nullptr;
            if (still_meant) {
                (void)send_message(*net, proto::ClientMessage::DemolishHouse{named->first, named->second});
            }
            // Confirm ends the selection even when nothing was sent, which makes
            // ensure_house_panel remove the button. Cancel skips this, so the building stays
            // selected and the button stays up.
            if (selected.get().tile) {
                selected->tile.reset();
            }
        }
        flags->demolish_confirm_open = false;
    });
}

// SelectedHouse and HudFlags are initialised here as well as in HudPlugin::build; WorldState,
// Session and NetClient have to be provided elsewhere.
void add_house_panel_systems(App& app) {
    configure_frame_sets(app);
    app.init_resource<SelectedHouse>().init_resource<HudFlags>().add_systems(
        Update, VELMORA_SYSTEM(ensure_house_panel), VELMORA_SYSTEM(house_panel_system),
        VELMORA_SYSTEM(ensure_demolish_confirm), VELMORA_SYSTEM(demolish_confirm_system),
        in_state(AppState::Game), in_set(FrameSet::Hud));
}

} // namespace velmora::client
