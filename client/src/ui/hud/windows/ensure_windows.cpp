/*
 * Brings the managed windows in line with the HUD flags and the game data on each run. The reach
 * check corrects the flags first, the flags then decide which roots are spawned or despawned, and
 * last each remaining body is compared with what it was built from. That memory is split:
 * BuiltWindowRecord covers the Player and Trade Chest windows, while the built_ fields of VendorUi
 * cover Vendor, Corpse and House Chest. Spawning is queued through commands, so a new window is
 * first found by the query in a later run.
 */
#include "ui/hud/windows/ensure_windows.hpp"

#include "ui/hud/hud_input.hpp"
#include "ui/hud/windows/window_bodies.hpp"
#include "ui/hud/windows/window_rules.hpp"

#include <map>
#include <optional>
#include <utility>

namespace velmora::client {

namespace {

struct OpenWindow {
    Entity root = Entity::null();
    Entity body = Entity::null();
};

using OpenWindows = std::map<WindowKind, OpenWindow>;

// The map holds one window per kind; emplace keeps the first root met and ignores a second of the
// same kind.
OpenWindows collect_windows(const Query<Entity, const GameWindow&>& roots) {
    OpenWindows open;
    roots.each([&](Entity root, const GameWindow& window) {
        open.emplace(window.kind, OpenWindow{root, window.body});
    });
    return open;
}

// Step 3: despawn the unwanted managed windows, spawn the wanted missing ones.
void open_and_close(OpenWindows& open, const HudFlags& flags, const proto::WorldSnapshot& world,
                    const WindowPositions& positions, const Window& window, Commands& commands) {
    for (const WindowKind kind : MANAGED_WINDOW_KINDS) {
        const bool wanted = window_wanted(kind, flags);
        const auto existing = open.find(kind);
        if (existing != open.end() && !wanted) {
            commands.entity(existing->second.root).despawn();
            // Dropped from the map as well, so the body loop in ensure_windows does not queue a
            // rebuild for a window that is about to go.
            open.erase(existing);
        } else if (existing == open.end() && wanted) {
            // The new window is not added to the map; its body is filled once the query reports
            // it.
            const WindowPlace place = opening_place(kind, positions, logical_window_size(window));
            (void)spawn_game_window(commands, kind, window_title(kind, flags, world),
                                    window_layout(kind).width, place.left, place.top);
        }
    }
}

// When the own character is not in the snapshot, the health fields stay 0 and own_found stays
// false, which tells a missing character from one with 0 health.
BuiltWindowRecord note_sources(const proto::WorldSnapshot& world, const Session& session) {
    BuiltWindowRecord now;
    if (const auto own = world.characters.find(character_key(session)); own != world.characters.end()) {
        now.own_found = true;
        now.own_hp = own->second.hp;
        now.own_max_hp = own->second.max_hp;
    }
    now.chest_fingerprint = trade_chest_fingerprint(world.chest);
    return now;
}

// Compares only what belongs to this kind. For example, a corpse body built at revision 7 is out
// of date as soon as the loot has revision 8. A PlayerData change is tested separately by the
// caller.
bool own_source_changed(WindowKind kind, const BuiltWindowRecord& before, const BuiltWindowRecord& now,
                        const VendorUi& vendor_ui, const HudFlags& flags, const WindowSources& sources) {
    switch (kind) {
    case WindowKind::Player:
        return before.own_found != now.own_found || before.own_hp != now.own_hp ||
               before.own_max_hp != now.own_max_hp;
    case WindowKind::Vendor:
        return vendor_ui.built_tab != vendor_ui.tab || vendor_ui.built_stock_rev != sources.shop.revision ||
               vendor_ui.built_vendor != flags.vendor;
    case WindowKind::TradeChest:
        return before.chest_fingerprint != now.chest_fingerprint;
    case WindowKind::Corpse:
        return vendor_ui.built_corpse_rev != sources.loot.revision;
    case WindowKind::HouseChest:
        return vendor_ui.built_house_chest_rev != sources.house_chest.revision;
    case WindowKind::Inventory:
    // The inventory is built from PlayerData alone, so it has no further source to compare.
    case WindowKind::Admin:
    case WindowKind::Tune:
        break;
    }
    return false;
}

// Spawns the body of `kind` and notes what it was built from.
void build_body(WindowKind kind, Entity body, Commands& commands, const PlayerData& player,
                const BuiltWindowRecord& now, ResMut<VendorUi>& vendor_ui, const HudFlags& flags,
                const WindowSources& sources) {
    switch (kind) {
    case WindowKind::Inventory:
        build_inventory_window(commands, body, player);
        break;
    case WindowKind::Player:
        build_player_window(commands, body, player, now.own_found, now.own_hp);
        break;
    case WindowKind::Vendor:
        // With no vendor set, neither the body nor the built_ fields are touched, so the body
        // stays empty and is tried again.
        if (flags.vendor) {
            build_vendor_window(commands, body, sources.shop, *flags.vendor, vendor_ui.get());
            // These fields must record the same values the body was just built from; if one were
            // left out, the comparison would keep differing and the body would be rebuilt on every
            // run.
            vendor_ui->built_tab = vendor_ui.get().tab;
            vendor_ui->built_stock_rev = sources.shop.revision;
            vendor_ui->built_vendor = flags.vendor;
        }
        break;
    case WindowKind::TradeChest:
        build_trade_chest_window(commands, body, sources.world);
        break;
    case WindowKind::Corpse:
        build_corpse_window(commands, body, sources.loot);
        vendor_ui->built_corpse_rev = sources.loot.revision;
        break;
    case WindowKind::HouseChest:
        build_house_chest_window(commands, body, sources.house_chest, player);
        vendor_ui->built_house_chest_rev = sources.house_chest.revision;
        break;
    case WindowKind::Admin:
    case WindowKind::Tune:
        break;
    }
}

} // namespace

void ensure_windows(ResMut<HudFlags> flags, ResMut<PlayerData> player, ResMut<VendorUi> vendor_ui,
                    Res<WorldState> world, Res<Session> session, Res<VendorShop> shop,
                    Res<CorpseLootState> loot, Res<HouseChestState> house_chest,
                    Res<WindowPositions> positions, Res<Window> window,
                    Query<Entity, const GameWindow&> roots, Query<const Children&> children,
                    Query<const EntityId&, const RenderTarget&> mirrored, Local<BuiltWindowRecord> record,
                    Commands commands) {
    const proto::WorldSnapshot& snapshot = world->snapshot;
    // The check works on a copy, and the flags are written back only if it closed something, so an
    // ordinary frame does not write to them.
    HudFlags wanted = flags.get();
    if (close_windows_out_of_reach(wanted, own_position(*session, mirrored), snapshot)) {
        *flags = std::move(wanted);
    }

    // Runs after the flags were corrected, so a window the player walked away from is despawned in
    // this same run.
    OpenWindows open = collect_windows(roots);
    open_and_close(open, flags.get(), snapshot, *positions, *window, commands);

    // Taken once before the loop, so the comparison, the build and the stored record agree on the
    // same values.
    const BuiltWindowRecord now = note_sources(snapshot, *session);
    const WindowSources sources{*world, *session, *shop, *loot, *house_chest};
    bool rebuilt = false;
    for (const auto& [kind, found] : open) {
        if (!is_managed(kind) || found.body == Entity::null()) {
            continue; // the Admin and Tune windows, or a body not spawned yet
        }
        const auto body_children = children.get(found.body);
        // A body without a Children component counts as empty, like one with an empty list. A body
        // whose builder returned early is therefore retried each run.
        const bool empty = !body_children || std::get<0>(*body_children).entities.empty();
        // The changed flag rebuilds every open managed body, including those that do not read
        // PlayerData.
        if (!empty && !player.get().changed &&
            !own_source_changed(kind, *record, now, vendor_ui.get(), flags.get(), sources)) {
            continue;
        }
        // The builders only append, so old content must go first or it would show twice. The body
        // node itself stays, which keeps GameWindow::body valid.
        commands.entity(found.body).despawn_descendants();
        build_body(kind, found.body, commands, player.get(), now, vendor_ui, flags.get(), sources);
        rebuilt = true;
    }
    *record = now;
    // Cleared after the loop, not inside it, so that all open bodies see the flag and not just the
    // first one rebuilt.
    if (rebuilt && player.get().changed) {
        player->changed = false;
    }
}

} // namespace velmora::client
