/*
 * Defines the requests a client can send, as one plain struct per request and a ClientMessage that
 * holds exactly one of them in a variant. The struct's position in that variant is the number
 * index() returns, so the type of the held struct, not a separate tag field, says which request it
 * is. The structs only carry and compare data; ranges, names and ownership are not checked here.
 * Defaulted equality lets whole messages be compared field by field.
 */
#pragma once

#include "proto/records.hpp"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace velmora::proto {

// The alternatives of ClientMessage, one per wire index; use them by their names ClientMessage::Name.
namespace client_messages {

// First in the variant, so a default-constructed ClientMessage is a Login with two empty strings.
struct Login {
    std::string account_name;
    std::string password;
    bool operator==(const Login&) const = default;
};
// Has the same fields as Login and AdminCreateAccount. They must remain separate types, because
// the type is what selects the wire index: 0, 1 and 4.
struct CreateAccount {
    std::string account_name;
    std::string password;
    bool operator==(const CreateAccount&) const = default;
};
// Both fields are strings, so swapping them in an initializer still compiles; the old password
// comes first. The message does not name the account.
struct ChangePassword {
    std::string old_password;
    std::string new_password;
    bool operator==(const ChangePassword&) const = default;
};
// Carries no data: the index alone is the request, and two of these always compare equal.
struct ListAccounts {
    bool operator==(const ListAccounts&) const = default;
};
struct AdminCreateAccount {
    std::string account_name;
    std::string password;
    bool operator==(const AdminCreateAccount&) const = default;
};
// With the flag left at its default the message asks for no admin rights, so granting them has to
// be spelled out.
struct SetAdmin {
    std::string account_name;
    bool is_admin = false;
    bool operator==(const SetAdmin&) const = default;
};
struct ListCharacters {
    bool operator==(const ListCharacters&) const = default;
};
// The class travels as text, and this type accepts any string, including an empty one.
struct CreateCharacter {
    std::string character_name;
    std::string class_name; // "Warrior", "Priest" or "Rogue"
    bool operator==(const CreateCharacter&) const = default;
};
struct SelectCharacter {
    std::string character_name;
    bool operator==(const SelectCharacter&) const = default;
};
// Separate from Logout, which has its own index at the end of the list.
struct LeaveWorld {
    bool operator==(const LeaveWorld&) const = default;
};
struct DeleteCharacter {
    std::string character_name;
    bool operator==(const DeleteCharacter&) const = default;
};
// Carries a direction rather than a destination or the client's own position.
struct Move {
    GroundPos direction; // wanted walking direction (x, z)
    bool operator==(const Move&) const = default;
};
struct SendChat {
    std::string text;
    bool operator==(const SendChat&) const = default;
};
// The defaults describe having no target: type None, an empty id and no attack.
struct SetTarget {
    TargetType target_type = TargetType::None;
    std::string target_id;
    bool attack = false;
    bool operator==(const SetTarget&) const = default;
};
// Does not say what to attack; SetTarget is the message that carries a target.
struct AttackTarget {
    bool operator==(const AttackTarget&) const = default;
};
// Buying names the item by text, while selling and buying back give an index. The amount is
// signed, so zero and negative values can be represented and have to be handled by whoever
// processes the message.
struct BuyItem {
    std::string vendor_id;
    std::string item_name;
    std::int32_t amount = 0;
    bool operator==(const BuyItem&) const = default;
};
// There is no amount field, so the message identifies an entry by index and says nothing about how
// many pieces to sell.
struct SellItem {
    std::string vendor_id;
    std::uint64_t index = 0;
    bool operator==(const SellItem&) const = default;
};
struct BuybackItem {
    std::string vendor_id;
    std::uint64_t index = 0;
    bool operator==(const BuybackItem&) const = default;
};
// Indices are unsigned 64-bit and the amount signed 32-bit. Nothing here stops both indices from
// being equal.
struct MoveItem {
    std::uint64_t from_index = 0;
    std::uint64_t to_index = 0;
    std::int32_t amount = 0;
    bool operator==(const MoveItem&) const = default;
};
struct UseItem {
    std::uint64_t index = 0;
    bool operator==(const UseItem&) const = default;
};
// Coins are signed 64-bit throughout these messages, wider than the 32-bit item amounts.
struct AdminGrantCoins {
    std::int64_t coins = 0;
    bool operator==(const AdminGrantCoins&) const = default;
};
// Pairs an item index with the name of a slot, whereas UnequipItem needs just the slot name.
struct EquipItem {
    std::uint64_t index = 0;
    std::string equipment_slot;
    bool operator==(const EquipItem&) const = default;
};
struct UnequipItem {
    std::string equipment_slot;
    bool operator==(const UnequipItem&) const = default;
};
// Both ends are slot names, so no item index is involved.
struct SwapEquipment {
    std::string from_slot;
    std::string to_slot;
    bool operator==(const SwapEquipment&) const = default;
};
// Sends kind and facing but no size, which house_footprint derives. A rotated Tavern at tx 100, ty
// 400 is 4 x 7 and covers x 100..103 and z 400..406.
struct PlaceHouse {
    std::int32_t tx = 0;
    std::int32_t ty = 0;
    HouseKind kind = HouseKind::House;
    Facing facing = Facing::Unrotated;
    bool operator==(const PlaceHouse&) const = default;
};
// Identifies the house by tile alone, without its kind or facing.
struct DemolishHouse {
    std::int32_t tx = 0;
    std::int32_t ty = 0;
    bool operator==(const DemolishHouse&) const = default;
};
// Has no field saying which chest is meant, unlike the HouseChest messages, which carry a tile.
struct ChestPutItem {
    std::uint64_t index = 0;
    std::int32_t amount = 0;
    bool operator==(const ChestPutItem&) const = default;
};
struct ChestTakeItem {
    std::uint64_t index = 0;
    std::int32_t amount = 0;
    bool operator==(const ChestTakeItem&) const = default;
};
struct ChestPutCoins {
    std::int64_t coins = 0;
    bool operator==(const ChestPutCoins&) const = default;
};
struct ChestTakeCoins {
    std::int64_t coins = 0;
    bool operator==(const ChestTakeCoins&) const = default;
};
// The id field is called npc_id here but vendor_id in the buy, sell and buyback messages.
struct OpenVendor {
    std::string npc_id;
    bool operator==(const OpenVendor&) const = default;
};
struct OpenCorpse {
    std::uint32_t corpse_id = 0;
    bool operator==(const OpenCorpse&) const = default;
};
// Repeats the corpse id next to the item index, so the request names its corpse without relying on
// an earlier OpenCorpse.
struct LootCorpseItem {
    std::uint32_t corpse_id = 0;
    std::uint64_t index = 0;
    bool operator==(const LootCorpseItem&) const = default;
};
// tx and ty tell which house is meant, and the four HouseChest messages below repeat them for the
// same reason.
struct OpenHouseChest {
    std::int32_t tx = 0;
    std::int32_t ty = 0;
    bool operator==(const OpenHouseChest&) const = default;
};
struct HouseChestPutItem {
    std::int32_t tx = 0;
    std::int32_t ty = 0;
    std::uint64_t index = 0;
    std::int32_t amount = 0;
    bool operator==(const HouseChestPutItem&) const = default;
};
struct HouseChestTakeItem {
    std::int32_t tx = 0;
    std::int32_t ty = 0;
    std::uint64_t index = 0;
    std::int32_t amount = 0;
    bool operator==(const HouseChestTakeItem&) const = default;
};
// Differs from ChestPutCoins only by the house tile; the coin field has the same type in both.
struct HouseChestPutCoins {
    std::int32_t tx = 0;
    std::int32_t ty = 0;
    std::int64_t coins = 0;
    bool operator==(const HouseChestPutCoins&) const = default;
};
struct HouseChestTakeCoins {
    std::int32_t tx = 0;
    std::int32_t ty = 0;
    std::int64_t coins = 0;
    bool operator==(const HouseChestTakeCoins&) const = default;
};
// Last alternative, index 38. A new message has to go after it in the variant: inserting one
// before it would move Logout to 39 and change what 38 means.
struct Logout {
    bool operator==(const Logout&) const = default;
};

} // namespace client_messages

// A request from the client to the game server. The position of each alternative in Variant is its
// wire index, so the order below must never change.
struct ClientMessage {
    using Login = client_messages::Login;
    using CreateAccount = client_messages::CreateAccount;
    using ChangePassword = client_messages::ChangePassword;
    using ListAccounts = client_messages::ListAccounts;
    using AdminCreateAccount = client_messages::AdminCreateAccount;
    using SetAdmin = client_messages::SetAdmin;
    using ListCharacters = client_messages::ListCharacters;
    using CreateCharacter = client_messages::CreateCharacter;
    using SelectCharacter = client_messages::SelectCharacter;
    using LeaveWorld = client_messages::LeaveWorld;
    using DeleteCharacter = client_messages::DeleteCharacter;
    using Move = client_messages::Move;
    using SendChat = client_messages::SendChat;
    using SetTarget = client_messages::SetTarget;
    using AttackTarget = client_messages::AttackTarget;
    using BuyItem = client_messages::BuyItem;
    using SellItem = client_messages::SellItem;
    using BuybackItem = client_messages::BuybackItem;
    using MoveItem = client_messages::MoveItem;
    using UseItem = client_messages::UseItem;
    using AdminGrantCoins = client_messages::AdminGrantCoins;
    using EquipItem = client_messages::EquipItem;
    using UnequipItem = client_messages::UnequipItem;
    using SwapEquipment = client_messages::SwapEquipment;
    using PlaceHouse = client_messages::PlaceHouse;
    using DemolishHouse = client_messages::DemolishHouse;
    using ChestPutItem = client_messages::ChestPutItem;
    using ChestTakeItem = client_messages::ChestTakeItem;
    using ChestPutCoins = client_messages::ChestPutCoins;
    using ChestTakeCoins = client_messages::ChestTakeCoins;
    using OpenVendor = client_messages::OpenVendor;
    using OpenCorpse = client_messages::OpenCorpse;
    using LootCorpseItem = client_messages::LootCorpseItem;
    using OpenHouseChest = client_messages::OpenHouseChest;
    using HouseChestPutItem = client_messages::HouseChestPutItem;
    using HouseChestTakeItem = client_messages::HouseChestTakeItem;
    using HouseChestPutCoins = client_messages::HouseChestPutCoins;
    using HouseChestTakeCoins = client_messages::HouseChestTakeCoins;
    using Logout = client_messages::Logout;

    using Variant =
        std::variant<Login, CreateAccount, ChangePassword, ListAccounts, AdminCreateAccount, SetAdmin,
                     ListCharacters, CreateCharacter, SelectCharacter, LeaveWorld, DeleteCharacter, Move,
                     SendChat, SetTarget, AttackTarget, BuyItem, SellItem, BuybackItem, MoveItem, UseItem,
                     AdminGrantCoins, EquipItem, UnequipItem, SwapEquipment, PlaceHouse, DemolishHouse,
                     ChestPutItem, ChestTakeItem, ChestPutCoins, ChestTakeCoins, OpenVendor, OpenCorpse,
                     LootCorpseItem, OpenHouseChest, HouseChestPutItem, HouseChestTakeItem,
                     HouseChestPutCoins, HouseChestTakeCoins, Logout>;

    // Holds the request itself; the wire index is derived from it, so the two cannot disagree.
    Variant value;

    ClientMessage() = default;
    // Implicit from any alternative, so that `send_message(net, ClientMessage::Logout{})` reads naturally.
    template <class Alternative>
    requires std::is_constructible_v<Variant, Alternative&&> ClientMessage(Alternative&& alternative)
        : value(std::forward<Alternative>(alternative)) {}

    // The wire index of the message (0 to 38).
    [[nodiscard]] std::uint32_t index() const noexcept { return static_cast<std::uint32_t>(value.index()); }

    // Compares the alternative first and then its fields, so a Login and a CreateAccount with
    // identical strings are not equal.
    bool operator==(const ClientMessage&) const = default;
};

inline constexpr std::uint32_t kClientMessageCount = 39;
// Fails the build when an alternative is added or removed without updating the count. It cannot
// notice two alternatives trading places, which would change their wire indices just the same.
static_assert(std::variant_size_v<ClientMessage::Variant> == kClientMessageCount);

} // namespace velmora::proto
