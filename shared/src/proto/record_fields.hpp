/*
 * Tells a visitor which members a record has, through one overload of fields() for each distinct
 * list of members. The overload is picked at compile time from the record's exact type, and the &&
 * chain inside it sets both the order of the visits and the early stop, so the result is true only
 * when the visitor accepted every field. Nested records, lists, maps and optionals are handed over
 * whole: the visitor has to know how to go into them, for nested records by calling fields()
 * again. Reordering a chain changes the format for reading and writing alike.
 */
#pragma once

#include "proto/client_message.hpp"
#include "proto/records.hpp"
#include "proto/server_message.hpp"

#include <concepts>
#include <type_traits>

// The wire order of every record and message variant, written once and used by both the readers and
// the writers: `fields(visit, record)` calls `visit` on each field in order and stops at the first
// that returns false. Always inlined, so that a reader keeps its read position in a register across the
// fields of a record.
namespace velmora::proto {

// Ignores const, so that one overload serves a reader filling an ItemStack and a writer passing a
// const ItemStack. The match is otherwise exact: a derived type is not accepted. The overloads
// share the signature fields(V&, R&), so this constraint is all that tells them apart, and a type
// named in two of them would make the call ambiguous.
template <class R, class T>
concept RecordOf = std::same_as<std::remove_const_t<R>, T>;

// Positions come with every entity: two floats.
template <class V, RecordOf<GroundPos> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // When the visitor refuses x, z is never visited and keeps the value it had; the same goes for
    // the later fields of each longer chain.
    return v(r.x) && v(r.z);
}
template <class V, RecordOf<ItemStack> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // amount and stack_size are both std::int32_t, so swapping them would still compile and
    // silently exchange their values.
    return v(r.name) && v(r.amount) && v(r.stack_size) && v(r.type);
}
template <class V, RecordOf<Inventory> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // The visitor gets the vector of optionals itself, so telling an empty slot from a filled one
    // is its job.
    return v(r.slots) && v(r.revision);
}
template <class V, RecordOf<Stats> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // The list `pairs` takes the fifth place, between value4 and value6. Its elements are
    // std::pair, which has no overload here, so the visitor must handle pairs itself.
    return v(r.value1) && v(r.value2) && v(r.value3) && v(r.value4) && v(r.pairs) && v(r.value6) &&
           v(r.value7);
}
template <class V, RecordOf<CharacterSnapshot> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // Neighbours of one type are easy to mix up here: four texts come first, pos and move_dir are
    // both GroundPos, and hp comes before max_hp. The level is unsigned while xp is signed, so the
    // visitor is called with different types for them.
    return v(r.id) && v(r.account) && v(r.name) && v(r.class_name) && v(r.level) && v(r.xp) && v(r.pos) &&
           v(r.move_dir) && v(r.yaw) && v(r.hp) && v(r.max_hp) && v(r.food_buff_until) && v(r.seated) &&
           v(r.campfire_buff) && v(r.equipment);
}
template <class V, RecordOf<MobSnapshot> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // The level comes last and is signed, unlike in characters and NPCs, where it is unsigned and
    // precedes the position.
    return v(r.id) && v(r.name) && v(r.kind) && v(r.pos) && v(r.yaw) && v(r.hp) && v(r.max_hp) && v(r.level);
}
template <class V, RecordOf<NpcSnapshot> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.id) && v(r.name) && v(r.level) && v(r.pos) && v(r.yaw) && v(r.flag);
}
template <class V, RecordOf<CorpseSnapshot> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // Here kind precedes name, the reverse of MobSnapshot, so the two chains can't be merged by
    // their common fields.
    return v(r.id) && v(r.kind) && v(r.name) && v(r.pos) && v(r.owner) && v(r.items) && v(r.coins);
}
template <class V, RecordOf<ChestSnapshot> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // These items are an Inventory, with empty slots and a revision of its own, whereas a corpse's
    // items are a bare list of ItemStack.
    return v(r.pos) && v(r.items) && v(r.coins);
}
template <class V, RecordOf<HouseSnapshot> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // The tile comes as tx then ty, two integers of the same type; each record or message with a
    // tile keeps this order.
    return v(r.tx) && v(r.ty) && v(r.kind) && v(r.facing) && v(r.owner) && v(r.placed_by);
}
template <class V, RecordOf<DepletedNode> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.tx) && v(r.ty) && v(r.remaining_secs);
}
template <class V, RecordOf<ChatEntry> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.sender) && v(r.text) && v(r.time);
}
template <class V, RecordOf<WorldSnapshot> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // The `full` flag follows the collections, so a reader has already decoded them when it learns
    // whether they are to replace what the client holds.
    return v(r.characters) && v(r.mobs) && v(r.npcs) && v(r.chat) && v(r.depleted) && v(r.houses) &&
           v(r.chest) && v(r.corpses) && v(r.full) && v(r.houses_rev) && v(r.chest_rev);
}
template <class V, RecordOf<CharacterSummary> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.name) && v(r.class_name) && v(r.level) && v(r.equipment);
}
template <class V, RecordOf<AdminAccountInfo> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.name) && v(r.is_admin) && v(r.character_count);
}
template <class V, RecordOf<StockEntry> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // The price is split: cost_copper comes second, and the list of further items closes the
    // record.
    return v(r.item_name) && v(r.cost_copper) && v(r.buyable) && v(r.cost_items);
}
template <class V, RecordOf<BuybackEntry> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.item_name) && v(r.amount) && v(r.cost_copper);
}

// Client messages.
template <class V, class R>
requires RecordOf<R, ClientMessage::Login> || RecordOf<R, ClientMessage::CreateAccount> ||
    RecordOf<R, ClientMessage::AdminCreateAccount>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // One overload serves the three messages because their members have the same names and order.
    // Giving one of them another field means taking it out of this list and writing its own
    // overload.
    return v(r.account_name) && v(r.password);
}
template <class V, RecordOf<ClientMessage::ChangePassword> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.old_password) && v(r.new_password);
}
template <class V, RecordOf<ClientMessage::SetAdmin> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.account_name) && v(r.is_admin);
}
template <class V, RecordOf<ClientMessage::CreateCharacter> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.character_name) && v(r.class_name);
}
template <class V, class R>
requires RecordOf<R, ClientMessage::SelectCharacter> || RecordOf<R, ClientMessage::DeleteCharacter>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // Selecting and deleting look the same here, so which of them is meant has to be known from
    // outside the record.
    return v(r.character_name);
}
template <class V, RecordOf<ClientMessage::Move> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.direction);
}
template <class V, RecordOf<ClientMessage::SendChat> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.text);
}
template <class V, RecordOf<ClientMessage::SetTarget> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // The type goes before the id because it decides how the id text is to be understood: a mob
    // number in decimal, say, or "tx,ty" for a node.
    return v(r.target_type) && v(r.target_id) && v(r.attack);
}
template <class V, RecordOf<ClientMessage::BuyItem> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.vendor_id) && v(r.item_name) && v(r.amount);
}
template <class V, class R>
requires RecordOf<R, ClientMessage::SellItem> || RecordOf<R, ClientMessage::BuybackItem>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.vendor_id) && v(r.index);
}
template <class V, RecordOf<ClientMessage::MoveItem> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.from_index) && v(r.to_index) && v(r.amount);
}
template <class V, RecordOf<ClientMessage::UseItem> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.index);
}
template <class V, class R>
requires RecordOf<R, ClientMessage::AdminGrantCoins> || RecordOf<R, ClientMessage::ChestPutCoins> ||
    RecordOf<R, ClientMessage::ChestTakeCoins>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.coins);
}
template <class V, RecordOf<ClientMessage::EquipItem> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.index) && v(r.equipment_slot);
}
template <class V, RecordOf<ClientMessage::UnequipItem> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.equipment_slot);
}
template <class V, RecordOf<ClientMessage::SwapEquipment> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.from_slot) && v(r.to_slot);
}
template <class V, RecordOf<ClientMessage::PlaceHouse> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // The same first four fields as HouseSnapshot, which adds owner and placed_by.
    return v(r.tx) && v(r.ty) && v(r.kind) && v(r.facing);
}
template <class V, class R>
requires RecordOf<R, ClientMessage::DemolishHouse> || RecordOf<R, ClientMessage::OpenHouseChest>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.tx) && v(r.ty);
}
template <class V, class R>
requires RecordOf<R, ClientMessage::ChestPutItem> || RecordOf<R, ClientMessage::ChestTakeItem>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.index) && v(r.amount);
}
template <class V, RecordOf<ClientMessage::OpenVendor> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.npc_id);
}
template <class V, RecordOf<ClientMessage::OpenCorpse> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.corpse_id);
}
template <class V, RecordOf<ClientMessage::LootCorpseItem> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.corpse_id) && v(r.index);
}
template <class V, class R>
requires RecordOf<R, ClientMessage::HouseChestPutItem> || RecordOf<R, ClientMessage::HouseChestTakeItem>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // The tile that names the house, then the same index and amount as the messages for the shared
    // chest.
    return v(r.tx) && v(r.ty) && v(r.index) && v(r.amount);
}
template <class V, class R>
requires RecordOf<R, ClientMessage::HouseChestPutCoins> || RecordOf<R, ClientMessage::HouseChestTakeCoins>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.tx) && v(r.ty) && v(r.coins);
}
template <class V, class R>
requires RecordOf<R, ClientMessage::ListAccounts> || RecordOf<R, ClientMessage::ListCharacters> ||
    RecordOf<R, ClientMessage::LeaveWorld> || RecordOf<R, ClientMessage::AttackTarget> ||
    RecordOf<R, ClientMessage::Logout>
[[gnu::always_inline]] inline bool fields(V&, R&) {
    // Nothing to visit, yet the result must be true: false would tell the caller that a field had
    // been refused.
    return true;
}

// Server messages.
template <class V, class R>
requires RecordOf<R, ServerMessage::ConnectFail> || RecordOf<R, ServerMessage::LoginFail> ||
    RecordOf<R, ServerMessage::CreateAccountFail> || RecordOf<R, ServerMessage::PasswordChangeFail> ||
    RecordOf<R, ServerMessage::AdminActionFail> || RecordOf<R, ServerMessage::CreateCharacterFail> ||
    RecordOf<R, ServerMessage::SelectCharacterFail> || RecordOf<R, ServerMessage::DeleteCharacterFail> ||
    RecordOf<R, ServerMessage::BuyItemFail> || RecordOf<R, ServerMessage::PlaceHouseFail> ||
    RecordOf<R, ServerMessage::DemolishHouseFail> || RecordOf<R, ServerMessage::CorpseLootFail> ||
    RecordOf<R, ServerMessage::HouseChestFail>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.reason);
}
template <class V, RecordOf<ServerMessage::ConnectOk> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.protocol_version) && v(r.account_creation_open);
}
template <class V, class R>
requires RecordOf<R, ServerMessage::LoginOk> || RecordOf<R, ServerMessage::CreateAccountOk>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // is_admin stands between the list and the limit; CharacterList below has no such flag and
    // ends with unlocked_classes instead.
    return v(r.characters) && v(r.is_admin) && v(r.max_characters);
}
template <class V, RecordOf<ServerMessage::AdminStatus> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.is_admin);
}
template <class V, RecordOf<ServerMessage::AdminAccounts> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.accounts);
}
template <class V, RecordOf<ServerMessage::CharacterList> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.characters) && v(r.max_characters) && v(r.unlocked_classes);
}
template <class V, RecordOf<ServerMessage::WorldState> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // The whole message is a single field, so the visitor descends from here into the snapshot.
    return v(r.data);
}
template <class V, RecordOf<ServerMessage::Chat> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // Starts like ChatEntry and adds is_private, which the chat lines inside a world snapshot
    // don't carry.
    return v(r.sender) && v(r.text) && v(r.time) && v(r.is_private);
}
template <class V, RecordOf<ServerMessage::Attack> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // Attacker and target each come as type then id, but their positions wait until the end, after
    // damage and weapon_image.
    return v(r.attacker_type) && v(r.attacker_id) && v(r.target_type) && v(r.target_id) && v(r.damage) &&
           v(r.weapon_image) && v(r.attacker_pos) && v(r.target_pos);
}
template <class V, RecordOf<ServerMessage::Heal> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.target_type) && v(r.target_id) && v(r.amount) && v(r.target_pos);
}
template <class V, RecordOf<ServerMessage::Xp> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.amount) && v(r.target_pos);
}
template <class V, RecordOf<ServerMessage::PlayerData> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.inventory) && v(r.equipment) && v(r.stats) && v(r.coins);
}
template <class V, RecordOf<ServerMessage::GatherStart> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.tx) && v(r.ty) && v(r.duration_secs);
}
template <class V, RecordOf<ServerMessage::GatherEnd> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.item) && v(r.amount);
}
template <class V, RecordOf<ServerMessage::VendorStock> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.npc_id) && v(r.stock) && v(r.buyback);
}
template <class V, RecordOf<ServerMessage::CorpseLoot> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    return v(r.corpse_id) && v(r.items) && v(r.coins);
}
template <class V, RecordOf<ServerMessage::HouseChest> R>
[[gnu::always_inline]] inline bool fields(V& v, R& r) {
    // Differs from CorpseLoot only in its key: a tile in place of a corpse id.
    return v(r.tx) && v(r.ty) && v(r.items) && v(r.coins);
}
template <class V, class R>
requires RecordOf<R, ServerMessage::PasswordChanged> || RecordOf<R, ServerMessage::CharacterCreated> ||
    RecordOf<R, ServerMessage::CharacterSelected> || RecordOf<R, ServerMessage::CharacterDeleted>
[[gnu::always_inline]] inline bool fields(V&, R&) {
    // These successes carry no data, so the arrival of the message is itself the answer; true lets
    // the caller go on.
    return true;
}

} // namespace velmora::proto
