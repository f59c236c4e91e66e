#pragma once

#include "proto/records.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Resources shared by the client's systems: the screen state and the records that the network
// dispatcher fills from server messages. Plain data; readers compare the revision counters with the
// value they last used and rebuild their view when it differs.
namespace velmora::client {

// The screen the client shows. Comparisons such as "at Login or later" use the numeric order.
enum class AppState : std::uint8_t {
    Intro = 0,
    JoinServer = 1,
    Login = 2,
    Characters = 3,
    CreateCharacter = 4,
    Settings = 5,
    Info = 6,
    Accounts = 7,
    Game = 8,
};

// Where the settings screen goes back to when it is left.
struct SettingsReturn {
    AppState state = AppState::Intro;
};

// Account-level state from the server and the menu screens.
struct Session {
    std::string server_addr;
    std::string account_name;
    std::string character_name;
    std::vector<proto::CharacterSummary> characters; // in server order
    std::string status;                              // the menu status line; empty shows none
    std::vector<std::string> unlocked_classes;
    std::string selected_class;          // empty: the creation screen's default
    std::optional<std::size_t> selected; // index into `characters`
    std::uint64_t characters_rev = 0;    // +1 each time `characters` is replaced
    std::uint32_t max_characters = 0;    // 4294967295 means no limit
    bool account_creation_open = false;
    bool is_admin = false;
};

// The own character's key in the world snapshot: "account:character", each lower-cased with the full
// Unicode mapping.
[[nodiscard]] std::string character_key(const Session& session);

// The latest world snapshot after the merge rules of the dispatcher.
struct WorldState {
    proto::WorldSnapshot snapshot;
    std::uint64_t snapshot_count = 0; // +1 per snapshot stored
    bool received = false;            // true once any snapshot has been stored
};

// The own character's sheet from the last ServerMessage::PlayerData.
struct PlayerData {
    proto::Stats stats;
    std::optional<proto::Inventory> inventory; // none before the first message
    proto::EquipmentMap equipment;
    std::int64_t coins = 0;
    bool loaded = false;  // set by the first message
    bool changed = false; // set by every message; the HUD clears it after rebuilding its windows
};

// The selected target; TargetType::None with an empty id means no target.
struct CurrentTarget {
    std::string id;
    proto::TargetType kind = proto::TargetType::None;
};

// A gather action in progress.
struct Gathering {
    std::chrono::steady_clock::time_point started;
    std::int32_t tx = 0;
    std::int32_t ty = 0;
    float duration_secs = 0.0f;
};

struct GatherProgress {
    std::optional<Gathering> active;
};

// Tiles (tx, ty) whose resource node is depleted, rebuilt from every world snapshot.
struct DepletedNodes {
    std::set<std::pair<std::int32_t, std::int32_t>> tiles;
};

// The account list shown to admins.
struct AdminAccounts {
    std::vector<proto::AdminAccountInfo> accounts;
    std::uint64_t revision = 0;
};

// The vendor pane.
struct VendorShop {
    std::string npc_id;
    std::vector<proto::StockEntry> stock;
    std::vector<proto::BuybackEntry> buyback;
    std::uint64_t revision = 0;
};

// The corpse-loot pane.
struct CorpseLootState {
    std::vector<proto::ItemStack> items;
    std::optional<std::uint32_t> corpse_id;
    std::int64_t coins = 0;
    std::uint64_t revision = 0;
};

// The house-chest pane.
struct HouseChestState {
    std::optional<proto::Inventory> items; // none before the first message
    std::int64_t coins = 0;
    std::uint64_t revision = 0;
    std::optional<std::pair<std::int32_t, std::int32_t>> tile; // (tx, ty) of the house
};

// The building selected in the world, by its tile (tx, ty).
struct SelectedHouse {
    std::optional<std::pair<std::int32_t, std::int32_t>> tile;
};

} // namespace velmora::client
