#pragma once
// The Tune window's state and the components of its content. The window edits the held and worn
// grip tables of the pieces the own character has equipped; every player can open it.
#include "ui/hud/grips/grip_fields.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::client {

// Which hand a held item sits in: the bone and the fallback grip that go with it.
enum class HeldHand : std::uint8_t {
    Main = 0,    // "MainHand", bone "hand_r", `WeaponGrip`
    Shield = 1,  // "OffHand" holding a shield, bone "hand_l", `ShieldGrip`
    Offhand = 2, // "OffHand" holding anything else, bone "hand_l", `DaggerGrip`
};

enum class TuneTabKind : std::uint8_t { Worn = 0, Held = 1, None = 2 };

// One tab: a worn piece by its equipment slot number, a held item by its hand, or nothing to tune.
struct TuneTab {
    TuneTabKind kind = TuneTabKind::None;
    std::uint8_t value = 0; // the slot number or the `HeldHand`; unused for None

    [[nodiscard]] static TuneTab worn(std::uint8_t slot) { return {TuneTabKind::Worn, slot}; }
    [[nodiscard]] static TuneTab held(HeldHand hand) {
        return {TuneTabKind::Held, static_cast<std::uint8_t>(hand)};
    }
    [[nodiscard]] HeldHand hand() const { return static_cast<HeldHand>(value); }
    // Two None tabs are equal whatever their values.
    friend bool operator==(const TuneTab& a, const TuneTab& b) {
        if (a.kind == TuneTabKind::None || b.kind == TuneTabKind::None) {
            return a.kind == b.kind;
        }
        return a.kind == b.kind && a.value == b.value;
    }
};

// One entry of the tab list.
struct TuneEntry {
    std::string label; // "Main Hand", "Off Hand" or the worn slot's label
    TuneTab tab;
    std::string item; // the equipped item's display name
    friend bool operator==(const TuneEntry&, const TuneEntry&) = default;
};

// Created by the HUD plugin; kept for the whole run.
struct TuneState {
    // The selected tab and the tab list the window's content was built for; none: build it.
    std::optional<std::pair<TuneTab, std::vector<TuneEntry>>> built;
    TuneTab tab;
};

struct TuneTabButton {
    TuneTab tab;
};

// In the components below `item` is the item's table name, the key of the grip tables.

struct HeldNudge {
    std::string item;
    float delta = 0;
    HeldHand hand = HeldHand::Main;
    GripField field = GripField::MoveX;
};

struct HeldValueLabel {
    std::string item;
    HeldHand hand = HeldHand::Main;
    GripField field = GripField::MoveX;
};

struct HeldReadout {
    std::string item;
    HeldHand hand = HeldHand::Main;
};

struct HeldReset {
    std::string item;
    HeldHand hand = HeldHand::Main;
};

struct HeldCopy {
    std::string item;
    HeldHand hand = HeldHand::Main;
};

struct WornNudge {
    std::string item;
    float delta = 0;
    GripField field = GripField::MoveX;
    std::uint8_t slot = 0;
};

struct WornValueLabel {
    std::string item;
    GripField field = GripField::MoveX;
    std::uint8_t slot = 0;
};

struct WornReset {
    std::string item;
};

struct WornCopy {
    std::string item;
    std::uint8_t slot = 0;
};

} // namespace velmora::client
