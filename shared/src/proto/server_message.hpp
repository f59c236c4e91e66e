/*
 * Models one message from the game server as a tagged union: plain aggregates hold the fields of
 * each kind, and ServerMessage wraps a std::variant of them. A receiver learns the kind from
 * index() or by visiting value, so a success and its failure differ by type, not by a flag. The
 * aggregates check nothing; ranges and text lengths are up to the code that fills them. A new kind
 * needs its struct, its alias, a place at the end of Variant and a higher kServerMessageCount, all
 * together.
 */
#pragma once

#include "proto/records.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace velmora::proto {

// The alternatives of ServerMessage, one per wire index; use them by their names ServerMessage::Name.
namespace server_messages {

struct ConnectOk {
    std::string protocol_version;
    bool account_creation_open = false;
    // ServerMessage compares through std::variant, which applies == to the held values, so an
    // alternative without this operator would stop that comparison from compiling.
    bool operator==(const ConnectOk&) const = default;
};
struct ConnectFail {
    std::string reason;
    bool operator==(const ConnectFail&) const = default;
};
// An empty list is still a success. The default limit of 0 is not the no-limit value, so code that
// builds a LoginOk must set max_characters itself.
struct LoginOk {
    std::vector<CharacterSummary> characters;
    bool is_admin = false;
    std::uint32_t max_characters = 0; // 4294967295 means no limit
    bool operator==(const LoginOk&) const = default;
};
struct LoginFail {
    std::string reason;
    bool operator==(const LoginFail&) const = default;
};
// Same members as LoginOk, but a type of its own: the variant keeps the two apart (index 4 against
// 2), so equal contents still make unequal messages.
struct CreateAccountOk {
    std::vector<CharacterSummary> characters;
    bool is_admin = false;
    std::uint32_t max_characters = 0;
    bool operator==(const CreateAccountOk&) const = default;
};
struct CreateAccountFail {
    std::string reason;
    bool operator==(const CreateAccountFail&) const = default;
};
struct AdminStatus {
    bool is_admin = false; // the one wrapped value
    bool operator==(const AdminStatus&) const = default;
};
// Without fields, the index carries the whole message.
struct PasswordChanged {
    bool operator==(const PasswordChanged&) const = default;
};
struct PasswordChangeFail {
    std::string reason;
    bool operator==(const PasswordChangeFail&) const = default;
};
struct AdminAccounts {
    std::vector<AdminAccountInfo> accounts;
    bool operator==(const AdminAccounts&) const = default;
};
// Which action failed is not in the message, so a receiver has to remember what it asked for.
struct AdminActionFail {
    std::string reason;
    bool operator==(const AdminActionFail&) const = default;
};
// Unlike LoginOk this has no is_admin, so taking over its contents says nothing about the admin
// flag.
struct CharacterList {
    std::vector<CharacterSummary> characters;
    std::uint32_t max_characters = 0;
    std::vector<std::string> unlocked_classes;
    bool operator==(const CharacterList&) const = default;
};
// Carries neither the new character nor a list; CharacterList is the alternative that brings
// those.
struct CharacterCreated {
    bool operator==(const CharacterCreated&) const = default;
};
struct CreateCharacterFail {
    std::string reason;
    bool operator==(const CreateCharacterFail&) const = default;
};
struct CharacterSelected {
    bool operator==(const CharacterSelected&) const = default;
};
struct SelectCharacterFail {
    std::string reason;
    bool operator==(const SelectCharacterFail&) const = default;
};
struct CharacterDeleted {
    bool operator==(const CharacterDeleted&) const = default;
};
struct DeleteCharacterFail {
    std::string reason;
    bool operator==(const DeleteCharacterFail&) const = default;
};
struct WorldState {
    WorldSnapshot data;
    bool operator==(const WorldState&) const = default;
};
struct Chat {
    std::string sender;
    std::string text;
    std::int64_t time = 0;   // seconds since the UNIX epoch
    bool is_private = false; // a line meant for this player only
    bool operator==(const Chat&) const = default;
};
// Attacker and target have members of the same types, and a brace initialiser fills them in
// declared order, so swapping the two sides compiles without complaint.
struct Attack {
    TargetType attacker_type = TargetType::None;
    std::string attacker_id;
    TargetType target_type = TargetType::None;
    std::string target_id;
    std::int32_t damage = 0;
    std::string weapon_image;
    GroundPos attacker_pos;
    GroundPos target_pos;
    bool operator==(const Attack&) const = default;
};
struct Heal {
    TargetType target_type = TargetType::None;
    std::string target_id;
    std::int32_t amount = 0;
    GroundPos target_pos;
    bool operator==(const Heal&) const = default;
};
// Has a position but no target type or id, unlike Heal, so the amount cannot be tied to an entity
// from this message alone.
struct Xp {
    std::int32_t amount = 0;
    GroundPos target_pos;
    bool operator==(const Xp&) const = default;
};
struct PlayerData {
    Inventory inventory;
    EquipmentMap equipment;
    Stats stats;
    std::int64_t coins = 0;
    bool operator==(const PlayerData&) const = default;
};
struct BuyItemFail {
    std::string reason;
    bool operator==(const BuyItemFail&) const = default;
};
// The defaulted == compares duration_secs exactly: durations that differ in the last bit make two
// messages unequal, and a NaN is unequal even to itself.
struct GatherStart {
    std::int32_t tx = 0;
    std::int32_t ty = 0;
    float duration_secs = 0.0f;
    bool operator==(const GatherStart&) const = default;
};
struct PlaceHouseFail {
    std::string reason;
    bool operator==(const PlaceHouseFail&) const = default;
};
struct DemolishHouseFail {
    std::string reason;
    bool operator==(const DemolishHouseFail&) const = default;
};
// An absent item is nullopt, which == keeps apart from an item with empty text. Nothing ties
// amount to item here, so test item before dereferencing it.
struct GatherEnd {
    std::optional<std::string> item;
    std::int32_t amount = 0;
    bool operator==(const GatherEnd&) const = default;
};
struct VendorStock {
    std::string npc_id;
    std::vector<StockEntry> stock;
    std::vector<BuybackEntry> buyback;
    bool operator==(const VendorStock&) const = default;
};
struct CorpseLoot {
    std::uint32_t corpse_id = 0;
    std::vector<ItemStack> items;
    std::int64_t coins = 0;
    bool operator==(const CorpseLoot&) const = default;
};
struct CorpseLootFail {
    std::string reason;
    bool operator==(const CorpseLootFail&) const = default;
};
struct HouseChest {
    std::int32_t tx = 0;
    std::int32_t ty = 0;
    Inventory items;
    std::int64_t coins = 0;
    bool operator==(const HouseChest&) const = default;
};
// Unlike HouseChest this has no tx and ty, so the message alone does not tell which chest the
// reason is about.
struct HouseChestFail {
    std::string reason;
    bool operator==(const HouseChestFail&) const = default;
};

} // namespace server_messages

// A message from the game server. The position of each alternative in Variant is its wire index, so
// the order below must never change.
struct ServerMessage {
    using ConnectOk = server_messages::ConnectOk;
    using ConnectFail = server_messages::ConnectFail;
    using LoginOk = server_messages::LoginOk;
    using LoginFail = server_messages::LoginFail;
    using CreateAccountOk = server_messages::CreateAccountOk;
    using CreateAccountFail = server_messages::CreateAccountFail;
    using AdminStatus = server_messages::AdminStatus;
    using PasswordChanged = server_messages::PasswordChanged;
    using PasswordChangeFail = server_messages::PasswordChangeFail;
    using AdminAccounts = server_messages::AdminAccounts;
    using AdminActionFail = server_messages::AdminActionFail;
    using CharacterList = server_messages::CharacterList;
    using CharacterCreated = server_messages::CharacterCreated;
    using CreateCharacterFail = server_messages::CreateCharacterFail;
    using CharacterSelected = server_messages::CharacterSelected;
    using SelectCharacterFail = server_messages::SelectCharacterFail;
    using CharacterDeleted = server_messages::CharacterDeleted;
    using DeleteCharacterFail = server_messages::DeleteCharacterFail;
    using WorldState = server_messages::WorldState;
    using Chat = server_messages::Chat;
    using Attack = server_messages::Attack;
    using Heal = server_messages::Heal;
    using Xp = server_messages::Xp;
    using PlayerData = server_messages::PlayerData;
    using BuyItemFail = server_messages::BuyItemFail;
    using GatherStart = server_messages::GatherStart;
    using PlaceHouseFail = server_messages::PlaceHouseFail;
    using DemolishHouseFail = server_messages::DemolishHouseFail;
    using GatherEnd = server_messages::GatherEnd;
    using VendorStock = server_messages::VendorStock;
    using CorpseLoot = server_messages::CorpseLoot;
    using CorpseLootFail = server_messages::CorpseLootFail;
    using HouseChest = server_messages::HouseChest;
    using HouseChestFail = server_messages::HouseChestFail;

    using Variant =
        std::variant<ConnectOk, ConnectFail, LoginOk, LoginFail, CreateAccountOk, CreateAccountFail,
                     AdminStatus, PasswordChanged, PasswordChangeFail, AdminAccounts, AdminActionFail,
                     CharacterList, CharacterCreated, CreateCharacterFail, CharacterSelected,
                     SelectCharacterFail, CharacterDeleted, DeleteCharacterFail, WorldState, Chat, Attack,
                     Heal, Xp, PlayerData, BuyItemFail, GatherStart, PlaceHouseFail, DemolishHouseFail,
                     GatherEnd, VendorStock, CorpseLoot, CorpseLootFail, HouseChest, HouseChestFail>;

    // A default-constructed message holds the first alternative, a ConnectOk with an empty
    // version, so index() is 0 both for a message nobody filled and for a real ConnectOk.
    Variant value;

    ServerMessage() = default;
    // Implicit, so an alternative can be passed or returned where a ServerMessage is expected. The
    // requires clause matters for copies: without it, copying a non-const ServerMessage would
    // prefer this template to the copy constructor and try to build the variant from a whole
    // message.
    template <class Alternative>
    requires std::is_constructible_v<Variant, Alternative&&> ServerMessage(Alternative&& alternative)
        : value(std::forward<Alternative>(alternative)) {}

    // The wire index of the message (0 to 33).
    [[nodiscard]] std::uint32_t index() const noexcept { return static_cast<std::uint32_t>(value.index()); }

    // Equal means the same alternative with equal fields: ConnectFail{"full"} and
    // LoginFail{"full"} differ, though each holds just that text.
    bool operator==(const ServerMessage&) const = default;
};

inline constexpr std::uint32_t kServerMessageCount = 34;
// Stops the build when an alternative is added or dropped without changing the count. It cannot
// see a swap: exchanging Heal and Xp still gives 34 alternatives, yet turns indices 21 and 22
// around.
static_assert(std::variant_size_v<ServerMessage::Variant> == kServerMessageCount);

} // namespace velmora::proto
