/*
 * Settles what happens when the left button is released while a stack is held. held_drop_system
 * takes the controls under the release, find_target narrows them to one target by rank, and
 * std::visit calls the matching drop overload, which checks its own conditions and sends at most
 * one message. The inventory is only read here, and the hand is emptied whether or not a message
 * went out.
 */
#include "ui/hud/slots/held_drop.hpp"

#include "ui/hud/slots/slot_rules.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velmora::client {

namespace {

using CM = proto::ClientMessage;

// A chest's pane and its slots share one tag, because the put messages name no slot in the chest.
struct ToTradeChest {};
struct ToHouseChest {};
struct ToVendor {};

// What a release can land on, in the order the kinds are looked at.
using DropTarget = std::variant<InvSlot, EquipSlotButton, ToTradeChest, ToHouseChest, ToVendor>;

// The kinds in the order of the drop rules; a node of a lower rank wins over one of a higher.
enum DropRank : int {
    // The order is the priority, so moving an entry changes which control wins. NoRank has to stay
    // last: it is the starting value every real rank must beat.
    InvRank,
    EquipRank,
    ChestPaneRank,
    ChestSlotRank,
    HousePaneRank,
    HouseSlotRank,
    SellRank,
    NoRank
};

// The best target among `under`, the controls at the release's place.
std::optional<DropTarget> find_target(const DropTargets& targets, const std::vector<Entity>& under) {
    std::optional<DropTarget> best;
    int best_rank = NoRank;
    targets.each([&](Entity e, const InvSlot* inv, const EquipSlotButton* equip, bool chest_pane,
                     const ChestSlot* chest_slot, bool house_pane, const HouseChestSlot* house_slot,
                     bool sell_pane, const BuybackSlot* buyback) {
        if (std::find(under.begin(), under.end(), e) == under.end()) {
            return;
        }
        auto offer = [&](int rank, DropTarget target) {
            // Strictly lower, so among controls of equal rank the first one visited stays. An
            // inventory slot (0) beats a trade chest pane (2) whichever is visited first.
            if (rank < best_rank) {
                best_rank = rank;
                best = std::move(target);
            }
        };
        if (inv)
            offer(InvRank, *inv);
        if (equip)
            offer(EquipRank, *equip);
        if (chest_pane)
            offer(ChestPaneRank, ToTradeChest{});
        if (chest_slot)
            offer(ChestSlotRank, ToTradeChest{});
        if (house_pane)
            offer(HousePaneRank, ToHouseChest{});
        if (house_slot)
            offer(HouseSlotRank, ToHouseChest{});
        // Buyback slots count as part of the selling area, so a drop on one sells the held stack.
        if (sell_pane || buyback)
            offer(SellRank, ToVendor{});
    });
    return best;
}

// Holds references only, so it must not outlive the system call that builds it.
struct DropContext {
    const HeldItem& held;
    const PlayerData& player;
    const WorldState& world;
    const HouseChestState& house_chest;
    const HudFlags& flags;
    NetClient& net;

    void send(const CM& message) const { (void)send_message(net, message); }
    // The held stack came from a slot of the inventory that the client still holds.
    [[nodiscard]] bool from_inventory() const {
        return held.source == HeldSource::Inventory && holds_slot(own_inventory(player), held.index);
    }
};

void drop(const DropContext& c, const InvSlot& slot) {
    if (const auto message = put_held_on_inventory_slot(c.held, false, slot.index, c.player, c.world,
                                                        c.house_chest, c.flags)) {
        c.send(*message);
    }
}

// A stack from the inventory is equipped, one from another equipment slot is swapped; any other
// source sends nothing.
void drop(const DropContext& c, const EquipSlotButton& button) {
    const std::string slot_name(equip_slot_name(button.slot));
    if (c.from_inventory()) {
        c.send(CM::EquipItem{c.held.index, slot_name});
    } else if (c.held.source == HeldSource::Equipment) {
        c.send(CM::SwapEquipment{std::string(equip_slot_name(c.held.slot)), slot_name});
    }
}

void drop(const DropContext& c, ToTradeChest) {
    if (const auto amount = held_move_amount(c.held, false); amount && c.from_inventory()) {
        c.send(CM::ChestPutItem{c.held.index, *amount});
    }
}

void drop(const DropContext& c, ToHouseChest) {
    // The message takes two values from the house chest flag, so nothing is sent while that flag
    // is empty.
    if (const auto amount = held_move_amount(c.held, false);
        amount && c.from_inventory() && c.flags.house_chest) {
        c.send(CM::HouseChestPutItem{c.flags.house_chest->first, c.flags.house_chest->second, c.held.index,
                                     *amount});
    }
}

void drop(const DropContext& c, ToVendor) {
    // SellItem carries no amount, so held_move_amount is not asked here.
    if (c.from_inventory() && c.flags.vendor) {
        c.send(CM::SellItem{*c.flags.vendor, c.held.index});
    }
}

} // namespace

void held_drop_system(DropTargets targets, Res<ui::PointerInput> pointer, Res<PlayerData> player,
                      Res<WorldState> world, Res<HouseChestState> house_chest, Res<HudFlags> flags,
                      ResMut<HeldItem> held, ResMut<NetClient> net) {
    const ui::PointerEdge* release = pointer->release();
    if (release == nullptr || release->button != MouseButton::Left || !held.get().holding()) {
        return;
    }
    if (const std::optional<DropTarget> target = find_target(targets, release->under)) {
        const DropContext context{held.get(), *player, *world, *house_chest, *flags, *net};
        // A new kind of target without a drop overload fails to compile at this call.
        std::visit([&](const auto& on) { drop(context, on); }, *target);
    }
    // Outside the branch, so a release over no target empties the hand too, and after the visit,
    // because the drop overloads still read the held stack through the context.
    held->clear();
}

} // namespace velmora::client
