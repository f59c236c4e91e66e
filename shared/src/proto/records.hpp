#pragma once

#include "proto/hash_map.hpp"
#include "proto/text_map.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Records and enumerations carried by the messages. Plain data: the wire order of each record's fields
// is the order of its members (see record_fields.hpp).
namespace velmora::proto {

// Enumerations: the in-memory value equals the wire index.

enum class MobKind : std::uint8_t {
    Skeleton = 0,
    Goblin = 1,
    Orc = 2,
    Ghoul = 3,
    Troll = 4,
    StoneGolem = 5,
    Banshee = 6,
    ShadowStalker = 7,
    Minotaur = 8,
    DeathKnight = 9,
    FrostGiant = 10,
    Lich = 11,
};

// The kind of a target or attacker; it decides the form of the id text that goes with it.
enum class TargetType : std::uint8_t {
    Character = 0, // id: the character_key
    Mob = 1,       // id: the mob number in decimal
    Npc = 2,       // id: the NPC's key in WorldSnapshot::npcs
    None = 3,      // no target, empty id
    Node = 4,      // id: "tx,ty" of the resource node's tile
    Corpse = 5,    // id: the corpse number in decimal
};

enum class HouseKind : std::uint8_t {
    House = 0,
    Chapel = 1,
    Tavern = 2,
};

enum class Facing : std::uint8_t {
    Unrotated = 0,
    Rotated = 1, // turned a quarter turn
};

// Number of values of each enumeration; wire indices at or above it are refused.
template <class E>
inline constexpr std::uint32_t enum_count = 0;
template <>
inline constexpr std::uint32_t enum_count<MobKind> = 12;
template <>
inline constexpr std::uint32_t enum_count<TargetType> = 6;
template <>
inline constexpr std::uint32_t enum_count<HouseKind> = 3;
template <>
inline constexpr std::uint32_t enum_count<Facing> = 2;

// Display names as the game shows them ("Stone Golem", "Chapel").
[[nodiscard]] std::string_view display_name(MobKind kind) noexcept;
[[nodiscard]] std::string_view display_name(HouseKind kind) noexcept;

// A point on the ground plane in world units.
struct GroundPos {
    float x = 0.0f;
    float z = 0.0f;
    bool operator==(const GroundPos&) const = default;
};

struct ItemStack {
    std::string name; // key in the item table
    std::int32_t amount = 0;
    std::int32_t stack_size = 0;
    std::string type; // the item's kind as text, e.g. "Equipment"
    bool operator==(const ItemStack&) const = default;
};

// Item slots of the player's inventory, the shared chest or a house chest; an empty slot is nullopt.
// A slot's position is the `index` that client messages use.
struct Inventory {
    std::vector<std::optional<ItemStack>> slots;
    std::uint64_t revision = 0;
    bool operator==(const Inventory&) const = default;
};

// The own character's stats; the client shows the record as received without naming its fields.
struct Stats {
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    std::int32_t value3 = 0;
    std::int32_t value4 = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    std::int32_t value6 = 0;
    float value7 = 0.0f;
    bool operator==(const Stats&) const = default;
};

// Equipment slot name to item name.
using EquipmentMap = TextMap;

struct CharacterSnapshot {
    std::string id;
    std::string account;
    std::string name;
    std::string class_name; // "Warrior", "Priest" or "Rogue"
    std::uint32_t level = 0;
    std::int32_t xp = 0;
    GroundPos pos;
    GroundPos move_dir;
    float yaw = 0.0f;
    std::int32_t hp = 0;
    std::int32_t max_hp = 0;
    std::optional<double> food_buff_until; // seconds since the UNIX epoch
    bool seated = false;
    bool campfire_buff = false;
    EquipmentMap equipment;
    bool operator==(const CharacterSnapshot&) const = default;
};

struct MobSnapshot {
    std::uint32_t id = 0;
    std::string name;
    MobKind kind = MobKind::Skeleton;
    GroundPos pos;
    float yaw = 0.0f;
    std::int32_t hp = 0;
    std::int32_t max_hp = 0;
    std::int32_t level = 0;
    bool operator==(const MobSnapshot&) const = default;
};

struct NpcSnapshot {
    std::string id;
    std::string name;
    std::uint32_t level = 0;
    GroundPos pos;
    float yaw = 0.0f;
    bool flag = false;
    bool operator==(const NpcSnapshot&) const = default;
};

struct CorpseSnapshot {
    std::uint32_t id = 0;
    MobKind kind = MobKind::Skeleton;
    std::string name;
    GroundPos pos;
    std::string owner;
    std::vector<ItemStack> items;
    std::int64_t coins = 0;
    bool operator==(const CorpseSnapshot&) const = default;
};

struct ChestSnapshot {
    GroundPos pos;
    Inventory items;
    std::int64_t coins = 0;
    bool operator==(const ChestSnapshot&) const = default;
};

struct HouseSnapshot {
    std::int32_t tx = 0;
    std::int32_t ty = 0;
    HouseKind kind = HouseKind::House;
    Facing facing = Facing::Unrotated;
    std::string owner;
    std::string placed_by;
    bool operator==(const HouseSnapshot&) const = default;
};

struct DepletedNode {
    std::int32_t tx = 0;
    std::int32_t ty = 0;
    float remaining_secs = 0.0f;
    bool operator==(const DepletedNode&) const = default;
};

struct ChatEntry {
    std::string sender;
    std::string text;
    std::int64_t time = 0; // seconds since the UNIX epoch
    bool operator==(const ChatEntry&) const = default;
};

struct WorldSnapshot {
    HashMap<std::string, CharacterSnapshot> characters; // keyed by character_key
    HashMap<std::uint32_t, MobSnapshot> mobs;
    HashMap<std::string, NpcSnapshot> npcs;
    std::vector<ChatEntry> chat;
    std::vector<DepletedNode> depleted;
    std::vector<HouseSnapshot> houses;
    std::optional<ChestSnapshot> chest;
    HashMap<std::uint32_t, CorpseSnapshot> corpses;
    bool full = false; // a complete snapshot: its chat, houses and chest replace what the client holds
    std::uint64_t houses_rev = 0;
    std::uint64_t chest_rev = 0;
    bool operator==(const WorldSnapshot&) const = default;
};

struct CharacterSummary {
    std::string name;
    std::string class_name;
    std::uint32_t level = 0;
    EquipmentMap equipment;
    bool operator==(const CharacterSummary&) const = default;
};

struct AdminAccountInfo {
    std::string name;
    bool is_admin = false;
    std::uint64_t character_count = 0;
    bool operator==(const AdminAccountInfo&) const = default;
};

struct StockEntry {
    std::string item_name;
    std::int32_t cost_copper = 0;
    bool buyable = true;
    std::vector<std::pair<std::string, std::int32_t>> cost_items; // further items the price asks for
    bool operator==(const StockEntry&) const = default;
};

struct BuybackEntry {
    std::string item_name;
    std::int32_t amount = 0;
    std::int32_t cost_copper = 0;
    bool operator==(const BuybackEntry&) const = default;
};

// The key of a character in WorldSnapshot::characters and its target id: the account name and the
// character name, each lower-cased with the full Unicode lower-case mapping, joined by ":".
[[nodiscard]] std::string character_key(std::string_view account_name, std::string_view character_name);

} // namespace velmora::proto
