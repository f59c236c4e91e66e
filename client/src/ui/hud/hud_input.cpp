/*
 * Turns circle-button presses, world picks and keys into window flags and server requests.
 * hud_input_system handles them in that order, and captured keyboard input holds back the keys but
 * not the clicks. A world hit is sorted by kind in world_click and acted on only within reach of
 * the own character, whose position comes from the mirrored entities. Some windows open by a local
 * flag at once, while corpses and house chests only send a request here.
 */
#include "ui/hud/hud_input.hpp"

#include <cstddef>
#include <variant>

namespace velmora::client {

namespace {

// Compares squared distances, so no root is needed, and the edge counts as inside: from (0, 0) to
// (6, 8) is 36 + 64 = 100, just within a reach of 10. Without an own position nothing is in reach.
bool within(const std::optional<proto::GroundPos>& own, double x, double z, double reach) {
    if (!own) {
        return false;
    }
    const double dx = static_cast<double>(own->x) - x;
    const double dz = static_cast<double>(own->z) - z;
    return dx * dx + dz * dz <= reach * reach; // false for positions that are not numbers
}

// Independent of the locale, unlike std::tolower, and bytes outside A to Z pass through unchanged.
char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Circle buttons toggle their windows on the frame they are pressed.
void circle_buttons(Query<const Interaction&, const CircleButton&, Changed<Interaction>>& circles,
                    ResMut<HudFlags>& flags) {
    circles.each([&](const Interaction& interaction, const CircleButton& button) {
        // Leaving the pressed state is a change too; toggling on it would undo the press.
        if (interaction != Interaction::Pressed) {
            return;
        }
        switch (button) {
        case CircleButton::Backpack:
            flags->inventory_open = !flags.get().inventory_open;
            break;
        case CircleButton::Chest:
            flags->player_open = !flags.get().player_open;
            break;
        }
    });
}

// Holds references, one of them to a local of hud_input_system, so it must not outlive that call.
struct ClickContext {
    const proto::GroundPos& at;
    const std::optional<proto::GroundPos>& own;
    const WorldState& world;
    const Session& session;
    ResMut<HudFlags>& flags;
    ResMut<VendorUi>& vendor_ui;
    NetClient& net;
};

void click_vendor(ClickContext& c, const std::string& npc) {
    // A click on the vendor already open stops here, so it neither jumps back to the Buy tab nor
    // sends the request again.
    if (!within(c.own, c.at.x, c.at.z, VENDOR_REACH) || c.flags.get().vendor == npc) {
        return;
    }
    c.flags->vendor = npc;
    c.vendor_ui->tab = VendorTab::Buy;
    (void)send_message(c.net, proto::ClientMessage::OpenVendor{npc});
}

void click_house(ClickContext& c, TilePos tile) {
    const proto::HouseSnapshot* house = nullptr;
    for (const proto::HouseSnapshot& h : c.world.snapshot.houses) {
        if (h.tx == tile.x && h.ty == tile.z) {
            house = &h;
            break;
        }
    }
    // Same pair type as the house_chest flag, so the test below can skip a chest that is already
    // open.
    const std::pair<std::int32_t, std::int32_t> at{tile.x, tile.z};
    // The null test must come first because the later ones read the house. Reach is measured to
    // the tile's coordinates, not to the clicked point as for vendors and corpses.
    if (house == nullptr || house->kind != proto::HouseKind::House ||
        !ascii_equal_ignoring_case(house->owner, c.session.account_name) || c.flags.get().house_chest == at ||
        !within(c.own, tile.x, tile.z, HOUSE_CHEST_REACH)) {
        return;
    }
    (void)send_message(c.net, proto::ClientMessage::OpenHouseChest{tile.x, tile.z});
}

// The payload is read with get_if, so a hit whose payload does not fit its kind is ignored instead
// of throwing.
void world_click(ClickContext& c, const EntityId& hit) {
    switch (hit.kind) {
    case EntityIdKind::Npc:
        if (const auto* npc = std::get_if<std::string>(&hit.payload)) {
            click_vendor(c, *npc);
        }
        break;
    case EntityIdKind::Corpse:
        if (const auto* number = std::get_if<std::uint32_t>(&hit.payload);
            number != nullptr && within(c.own, c.at.x, c.at.z, CORPSE_REACH)) {
            (void)send_message(c.net, proto::ClientMessage::OpenCorpse{*number});
        }
        break;
    case EntityIdKind::House:
        if (const auto* tile = std::get_if<TilePos>(&hit.payload)) {
            click_house(c, *tile);
        }
        break;
    case EntityIdKind::Chest:
        // Opens by the flag alone; no message is sent.
        if (within(c.own, c.at.x, c.at.z, TRADE_CHEST_REACH)) {
            c.flags->trade_chest_open = true;
        }
        break;
    case EntityIdKind::Character:
    case EntityIdKind::Mob:
    case EntityIdKind::Node:
        break; // targeting is the world's picking
    }
}

} // namespace

// Returns after the first match, so the order of the tests is the order of closing. With a vendor,
// the inventory and a target active, three presses end them in that order and a fourth toggles the
// pause menu.
EscapeStep apply_escape(HudFlags& flags, CurrentTarget& target) {
    if (flags.demolish_confirm_open) {
        flags.demolish_confirm_open = false;
        return EscapeStep::ClosedDemolishConfirm;
    }
    if (flags.pw_change_open) {
        flags.pw_change_open = false;
        return EscapeStep::ClosedPasswordPanel;
    }
    if (flags.vendor) {
        flags.vendor.reset();
        return EscapeStep::ClosedVendor;
    }
    if (flags.corpse) {
        flags.corpse.reset();
        return EscapeStep::ClosedCorpse;
    }
    if (flags.house_chest) {
        flags.house_chest.reset();
        return EscapeStep::ClosedHouseChest;
    }
    // The two arrays are paired by index and the loop runs over this one: a window added here
    // needs its step at the same place in `closed`, or the lookup reports the wrong step or reads
    // past the end.
    bool* const windows[] = {&flags.trade_chest_open, &flags.inventory_open, &flags.player_open,
                             &flags.admin_open, &flags.tune_open};
    constexpr EscapeStep closed[] = {EscapeStep::ClosedTradeChest, EscapeStep::ClosedInventory,
                                     EscapeStep::ClosedPlayer, EscapeStep::ClosedAdmin,
                                     EscapeStep::ClosedTune};
    for (std::size_t i = 0; i < std::size(windows); ++i) {
        if (*windows[i]) {
            *windows[i] = false;
            return closed[i];
        }
    }
    if (target.kind != proto::TargetType::None) {
        target = CurrentTarget{};
        return EscapeStep::ClearedTarget;
    }
    flags.pause_open = !flags.pause_open;
    return EscapeStep::ToggledPause;
}

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
    // Equal sizes are also what keeps b[i] in range below.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) {
            return false;
        }
    }
    return true;
}

std::optional<proto::GroundPos> own_position(const Session& session,
                                             Query<const EntityId&, const RenderTarget&>& mirrored) {
    const EntityId own = EntityId::character(character_key(session));
    std::optional<proto::GroundPos> found;
    mirrored.each([&](const EntityId& id, const RenderTarget& target) {
        // The first matching entity wins; its height is dropped, leaving x and z.
        if (!found && id == own) {
            found = proto::GroundPos{target.position.x, target.position.z};
        }
    });
    return found;
}

void hud_input_system(Query<const Interaction&, const CircleButton&, Changed<Interaction>> circles,
                      Query<const EntityId&, const RenderTarget&> mirrored, Res<PickResult> pick,
                      Res<WorldState> world, Res<Session> session, Res<KeyboardCaptured> captured,
                      Res<PlacingDeed> placing, Res<ButtonInput<KeyCode>> keys, ResMut<HudFlags> flags,
                      ResMut<VendorUi> vendor_ui, ResMut<CurrentTarget> target, ResMut<NetClient> net) {
    circle_buttons(circles, flags);

    if (pick->hit) {
        // Looked up only when something was hit, since it walks the mirrored entities.
        const std::optional<proto::GroundPos> own = own_position(*session, mirrored);
        ClickContext context{pick->point, own, *world, *session, flags, vendor_ui, *net};
        world_click(context, *pick->hit);
    }

    // Must stay below the click handling, or typing in a field would block clicks as well.
    if (captured->captured) {
        return;
    }
    if (keys->just_pressed(KeyCode::I)) {
        flags->inventory_open = !flags.get().inventory_open;
    }
    if (keys->just_pressed(KeyCode::E)) {
        flags->player_open = !flags.get().player_open;
    }
    if (keys->just_pressed(KeyCode::Num1)) {
        (void)send_message(*net, proto::ClientMessage::AttackTarget{});
    }
    if (keys->just_pressed(KeyCode::Escape) && !placing->active) {
        // Clearing the target is the one step the server is told about here; the others change
        // local flags only.
        if (apply_escape(*flags, *target) == EscapeStep::ClearedTarget) {
            (void)send_message(*net, proto::ClientMessage::SetTarget{proto::TargetType::None, "", false});
        }
    }
}

} // namespace velmora::client
