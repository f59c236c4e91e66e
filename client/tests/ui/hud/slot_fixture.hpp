#pragma once
// A HUD in play with filled containers to click on: an inventory of 12 slots, two worn items, a
// trade chest, an open house chest, a corpse's loot and a vendor's buyback list, and helpers that
// spawn slot nodes and press, release and hover over them the way the UI would.
#include "hud_harness.hpp"
#include "record_builders.hpp"

#include "proto/client_reader.hpp"
#include "ui/hud/slots/held_item.hpp"
#include "ui/hud/slots/slot_components.hpp"
#include "world/entity_id.hpp"
#include "world/mirror_components.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::client::testing {

using CM = proto::ClientMessage;

class SlotFixture : public ::testing::Test {
  public:
    // Inventory slots and what they hold.
    static constexpr std::uint64_t BREAD_7 = 2;
    static constexpr std::uint64_t BREAD_5 = 3;
    static constexpr std::uint64_t TAVERN_DEED = 4;
    static constexpr std::uint64_t PICKAXE = 5;
    static constexpr std::uint64_t LOGS = 6;
    static constexpr std::uint64_t CHEESE_1 = 9;
    static constexpr std::uint64_t UNKNOWN_3 = 10;
    static constexpr std::uint64_t EMPTY = 11;
    static constexpr std::uint64_t INVENTORY_SIZE = 12; // a cell numbered 12 or more is not held
    // The trade chest (8 slots) and the house chest (6 slots).
    static constexpr std::uint64_t CHEST_CHEESE_4 = 1;
    static constexpr std::uint64_t CHEST_SIZE = 8;
    static constexpr std::uint64_t HOUSE_BREAD_2 = 0;
    static constexpr std::uint64_t HOUSE_SIZE = 6;
    static constexpr std::uint32_t CORPSE = 77;
    static constexpr std::pair<std::int32_t, std::int32_t> HOUSE_TILE{120, 340};

    SlotFixture() {
        h.connect();
        h.res<Session>().account_name = "Aria";
        h.res<Session>().character_name = "Hero";
        h.enter_game();
        fill_containers();
        h.frame();
        (void)h.sent_bytes();
    }

    void fill_containers() {
        proto::Inventory inventory;
        inventory.slots.resize(INVENTORY_SIZE);
        inventory.slots[BREAD_7] = stack_of("Bread", 7);
        inventory.slots[BREAD_5] = stack_of("Bread", 5);
        inventory.slots[TAVERN_DEED] = stack_of("Tavern_Deed", 1);
        inventory.slots[PICKAXE] = stack_of("Pickaxe_01", 1);
        inventory.slots[LOGS] = stack_of("Log_01", 30);
        inventory.slots[CHEESE_1] = stack_of("Cheese", 1);
        inventory.slots[UNKNOWN_3] = stack_of("Mystery_Hat", 3);
        PlayerData& player = h.res<PlayerData>();
        player.inventory = inventory;
        player.equipment.insert_or_assign("Head", "Axe_01");
        player.equipment.insert_or_assign("Finger1", "Mystery_Ring");

        proto::ChestSnapshot chest;
        chest.items.slots.resize(CHEST_SIZE);
        chest.items.slots[CHEST_CHEESE_4] = stack_of("Cheese", 4);
        h.res<WorldState>().snapshot.chest = chest;

        HouseChestState& house = h.res<HouseChestState>();
        house.items = proto::Inventory{};
        house.items->slots.resize(HOUSE_SIZE);
        house.items->slots[HOUSE_BREAD_2] = stack_of("Bread", 2);

        CorpseLootState& loot = h.res<CorpseLootState>();
        loot.corpse_id = CORPSE;
        loot.items = {stack_of("Stone_01", 3), stack_of("Log_01", 2), stack_of("Bread", 1)};

        VendorShop& shop = h.res<VendorShop>();
        shop.npc_id = "vendor_cloth";
        shop.buyback = {proto::BuybackEntry{.item_name = "Bread", .amount = 2, .cost_copper = 5},
                        proto::BuybackEntry{.item_name = "Log_01", .amount = 1, .cost_copper = 2}};

        // The open house chest stays open while its house stands and the own character is by it.
        h.res<WorldState>().snapshot.houses.push_back(house_at(HOUSE_TILE.first, HOUSE_TILE.second));
        (void)h.world().spawn(EntityId::character(character_key(h.res<Session>())),
                              RenderTarget{glm::vec3(HOUSE_TILE.first, 0.0f, HOUSE_TILE.second)});
        HudFlags& flags = h.res<HudFlags>();
        flags.vendor = "vendor_cloth";
        flags.house_chest = HOUSE_TILE;
    }

    // A UI node carrying `components` and an interaction state, as the window bodies spawn them.
    template <class... C>
    Entity spawn_control(C... components) {
        return h.world().spawn(Node{}, Interaction::None, std::move(components)...);
    }

    // What the client sent since the last call: the raw bytes and the messages they decode to.
    struct Sent {
        std::vector<std::uint8_t> bytes;
        std::vector<CM> messages;
    };
    Sent sent() {
        Sent out;
        out.bytes = h.sent_bytes();
        std::vector<std::uint8_t> rest = out.bytes;
        auto messages = proto::split_client_frames(rest);
        EXPECT_TRUE(messages.has_value());
        EXPECT_TRUE(rest.empty()) << "a partial frame was left";
        if (messages) {
            out.messages = std::move(*messages);
        }
        return out;
    }

    void hold(HeldItem held) { h.res<HeldItem>() = std::move(held); }
    [[nodiscard]] const HeldItem& held() { return h.res<HeldItem>(); }

    void shift(bool down) {
        auto& keys = h.res<ButtonInput<KeyCode>>();
        down ? keys.press(KeyCode::LeftShift) : keys.release(KeyCode::LeftShift);
    }

    // The left button goes down on `control` in this frame.
    void left_press(Entity control) {
        h.set_interaction(control, Interaction::Pressed);
        h.pointer_edge(MouseButton::Left, true, PLACE, {control});
        h.frame();
        h.set_interaction(control, Interaction::None);
    }
    // The left button comes up on `target` (or on nothing of the HUD) in this frame.
    void left_release(std::optional<Entity> target) {
        left_release_over(target ? std::vector<Entity>{*target} : std::vector<Entity>{});
    }
    // The left button comes up where the UI finds the nodes `under` (front-most first).
    void left_release_over(std::vector<Entity> under) {
        h.pointer_edge(MouseButton::Left, false, PLACE, std::move(under));
        h.frame();
    }
    // The right button goes down on `control` (or on nothing of the HUD) in this frame.
    void right_click(std::optional<Entity> control) {
        std::vector<Entity> under;
        if (control) {
            h.set_right_interaction(*control, Interaction::Pressed);
            under.push_back(*control);
        }
        h.pointer_edge(MouseButton::Right, true, PLACE, under);
        h.frame();
        h.res<ui::PointerInput>().right_held = false;
        if (control) {
            h.set_right_interaction(*control, Interaction::Hovered);
        }
    }
    // Where these button changes happen; the UI has already told which nodes are there.
    static constexpr std::pair<float, float> PLACE{300.0f, 200.0f};

    static HeldItem held_from(HeldSource source, std::uint64_t index, std::optional<proto::ItemStack> stack,
                              EquipSlot slot = EquipSlot::MainHand) {
        HeldItem held;
        held.source = source;
        held.index = index;
        held.slot = slot;
        held.stack = std::move(stack);
        return held;
    }

    HudHarness h;
};

} // namespace velmora::client::testing
