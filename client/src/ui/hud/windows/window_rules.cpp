/*
 * Holds the decisions about windows apart from their nodes: which are wanted, what they are
 * titled, and when distance or a vanished target closes them. HudFlags is the shared state:
 * close_windows_out_of_reach clears the flags that window_wanted and window_title read, so a
 * closing shows in whatever asks afterwards. trade_chest_fingerprint reduces a chest to one
 * number, so that a change can be noticed without keeping a copy.
 */
#include "ui/hud/windows/window_rules.hpp"

#include "ui/hud/shown_text.hpp"

#include <algorithm>
#include <string_view>

namespace velmora::client {

namespace {

// Compares squares, which spares the root, and ignores height. The limit itself is still within
// reach: offsets 3 and 4 with reach 5 give 25 > 25, false. `reach` must not be negative, as
// squaring loses its sign.
bool farther_than(const proto::GroundPos& own, double x, double z, double reach) {
    const double dx = static_cast<double>(own.x) - x;
    const double dz = static_cast<double>(own.z) - z;
    return dx * dx + dz * dz > reach * reach;
}

// FNV-1a, fed field by field.
class Fingerprint {
  public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            // The product is meant to wrap, which is well defined for an unsigned type.
            hash_ = (hash_ ^ p[i]) * 0x100000001b3ull;
        }
    }
    template <class Number>
    void number(Number value) {
        // Hashes the value as it lies in memory, so the type's width counts too: a field changed
        // from 32 to 64 bits gives another fingerprint. Use it only with types that have no
        // padding.
        bytes(&value, sizeof value);
    }
    void text(std::string_view value) {
        number(static_cast<std::uint64_t>(value.size())); // so that "ab"+"c" differs from "a"+"bc"
        bytes(value.data(), value.size());
    }
    [[nodiscard]] std::uint64_t value() const { return hash_; }

  private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

} // namespace

bool is_managed(WindowKind kind) {
    return std::find(MANAGED_WINDOW_KINDS.begin(), MANAGED_WINDOW_KINDS.end(), kind) !=
           MANAGED_WINDOW_KINDS.end();
}

bool window_wanted(WindowKind kind, const HudFlags& flags) {
    switch (kind) {
    case WindowKind::Inventory:
        return flags.inventory_open;
    case WindowKind::Player:
        return flags.player_open;
    case WindowKind::Vendor:
        return flags.vendor.has_value();
    case WindowKind::TradeChest:
        return flags.trade_chest_open;
    case WindowKind::Corpse:
        return flags.corpse.has_value();
    case WindowKind::HouseChest:
        return flags.house_chest.has_value();
    // These two kinds are reported as not wanted whatever their own flags say.
    case WindowKind::Admin:
    case WindowKind::Tune:
        break;
    }
    return false;
}

std::string window_title(WindowKind kind, const HudFlags& flags, const proto::WorldSnapshot& world) {
    if (kind == WindowKind::Vendor && flags.vendor) {
        if (const auto npc = world.npcs.find(*flags.vendor); npc != world.npcs.end()) {
            return std::string(shown_name(npc->second.name));
        }
    }
    if (kind == WindowKind::Corpse && flags.corpse) {
        if (const auto corpse = world.corpses.find(*flags.corpse); corpse != world.corpses.end()) {
            return std::string(shown_name(corpse->second.name));
        }
    }
    // Also reached when the vendor or corpse is not in the snapshot, so the window still has a
    // title.
    return std::string(window_layout(kind).title);
}

// The windows differ when the own position is unknown: vendor and corpse windows stay open, both
// chest windows close. The result is true if at least one flag was cleared.
bool close_windows_out_of_reach(HudFlags& flags, const std::optional<proto::GroundPos>& own,
                                const proto::WorldSnapshot& world) {
    bool changed = false;
    if (flags.vendor && own) {
        // A vendor missing from the snapshot keeps its window: it may be back in the next one.
        if (const auto npc = world.npcs.find(*flags.vendor);
            npc != world.npcs.end() &&
            farther_than(*own, npc->second.pos.x, npc->second.pos.z, VENDOR_WINDOW_REACH)) {
            flags.vendor.reset();
            changed = true;
        }
    }
    if (flags.trade_chest_open &&
        (!own || farther_than(*own, TRADE_CHEST_X, TRADE_CHEST_Z, TRADE_CHEST_WINDOW_REACH))) {
        flags.trade_chest_open = false;
        changed = true;
    }
    if (flags.corpse) {
        const auto corpse = world.corpses.find(*flags.corpse);
        const bool gone = corpse == world.corpses.end();
        // `gone` has to be tested first, since the end iterator must not be dereferenced for the
        // position.
        if (gone ||
            (own && farther_than(*own, corpse->second.pos.x, corpse->second.pos.z, CORPSE_WINDOW_REACH))) {
            flags.corpse.reset();
            changed = true;
        }
    }
    if (flags.house_chest) {
        const auto [tx, ty] = *flags.house_chest;
        const bool standing =
            std::any_of(world.houses.begin(), world.houses.end(),
                        [&](const proto::HouseSnapshot& h) { return h.tx == tx && h.ty == ty; });
        // The house's tx and ty serve directly as x and z, so a chest at (12, 7) is measured from
        // x 12, z 7. A house that has left the snapshot closes the window at any distance.
        if (!own || !standing || farther_than(*own, tx, ty, HOUSE_CHEST_WINDOW_REACH)) {
            flags.house_chest.reset();
            changed = true;
        }
    }
    return changed;
}

std::uint64_t trade_chest_fingerprint(const std::optional<proto::ChestSnapshot>& chest) {
    Fingerprint print;
    if (!chest) {
        // Slot markers are 0 or 1, so a missing chest starts with a different byte than a chest
        // with empty slots.
        print.number(std::uint8_t{0xFF});
        return print.value();
    }
    for (const std::optional<proto::ItemStack>& slot : chest->items.slots) {
        // Empty slots are hashed as well, so moving an item from the first slot to the second
        // changes the result.
        print.number(static_cast<std::uint8_t>(slot ? 1 : 0));
        if (slot) {
            print.text(slot->name);
            print.number(slot->amount);
        }
    }
    print.number(chest->coins);
    return print.value();
}

} // namespace velmora::client
