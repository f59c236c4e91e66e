// Decoding a busy world snapshot, beside a plain copy of the same bytes.
#include "proto/frame.hpp"
#include "proto/server_reader.hpp"
#include "proto/server_writer.hpp"

#include <benchmark/benchmark.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace velmora::proto;

const char* const kClasses[] = {"Warrior", "Priest", "Rogue"};
// Eight slots in the same order as both item tables, so one index below 8 fits all three arrays.
const char* const kSlots[] = {"MainHand", "OffHand", "Head", "Chest", "Legs", "Feet", "Hands", "Back"};
// Named like the game's item table.
const char* const kItems[] = {"Sword_12",        "Shield_12",       "Studded_Head_12",  "Studded_Chest_12",
                              "Studded_Legs_12", "Studded_Feet_12", "Studded_Hands_12", "Cloak_12"};
const char* const kOtherItems[] = {"Axe_13",        "Buckler_13",    "Plate_Head_13",  "Plate_Chest_13",
                                   "Plate_Legs_13", "Plate_Feet_13", "Plate_Hands_13", "Cape_13"};

// The item names of a world variant.
const char* const* items_of(int variant) {
    return variant == 0 ? kItems : kOtherItems;
}

// Builds a stack from a running number, which must not be negative because it indexes the table
// through i % 8. For i = 9 and variant 0 this gives Shield_12, a count of 1 + 4 = 5 and
// "Equipment", as 9 is odd.
ItemStack stack(int i, int variant) {
    return ItemStack{items_of(variant)[i % 8], 1 + i % 5, 20, i % 2 ? "Equipment" : "Material"};
}

// Several hundred characters, monsters and corpses, dozens of houses, a full chat history. A second
// variant holds as many entities with other texts in every one of them: other names, items and lines.
WorldSnapshot busy_world(int variant = 0) {
    // Goes into ids, accounts and names, so character 5 is "char5" in variant 0 and "charx5" in
    // the other. The character keys differ between variants as well.
    const std::string mark = variant == 0 ? "" : "x";
    const char* const* items = items_of(variant);
    WorldSnapshot w;
    for (int i = 0; i < 300; ++i) {
        CharacterSnapshot c;
        c.id = "char" + mark + std::to_string(i);
        c.account = "acct" + mark + std::to_string(i);
        c.name = "Hero" + mark + std::to_string(i);
        c.class_name = kClasses[i % 3];
        c.level = static_cast<std::uint32_t>(1 + i % 40);
        c.xp = i * 137;
        // The integer division lays the characters out in rows of 50. Number 137 stands at x =
        // 160.5 + 37 and z = 288.25 + 2.
        c.pos = {160.5f + i % 50, 288.25f + i / 50};
        c.move_dir = {0.7f, -0.7f};
        c.yaw = 0.01f * i;
        c.hp = 80 + i % 20;
        c.max_hp = 100;
        if (i % 4 == 0) {
            c.food_buff_until = 1.8e9 + i;
        }
        c.seated = i % 7 == 0;
        c.campfire_buff = i % 5 == 0;
        // Gives each character two to seven pieces, so s stays inside kSlots and its last entry is
        // not used here.
        for (int s = 0; s < 2 + i % 6; ++s) {
            // The item is shifted by the character's number, so it need not suit the slot: for i =
            // 3 the MainHand holds entry 3, a chest piece. This varies the texts between
            // characters.
            c.equipment.insert_or_assign(kSlots[s], items[(s + i) % 8]);
        }
        std::string key = character_key(c.account, c.name); // before c is moved from
        w.characters.insert_or_assign(std::move(key), std::move(c));
    }
    for (std::uint32_t i = 0; i < 400; ++i) {
        // The ids run from 1000 to 1399, and each map key equals the id stored in its entry.
        w.mobs.insert_or_assign(1000 + i, MobSnapshot{1000 + i,
                                                      variant == 0 ? "Goblin Scout" : "Goblin Archer",
                                                      static_cast<MobKind>(i % 12),
                                                      {10.0f + i % 300, 20.0f + i / 3},
                                                      1.5f,
                                                      30,
                                                      40,
                                                      static_cast<std::int32_t>(i % 30)});
    }
    for (int i = 0; i < 10; ++i) {
        const std::string key = "vendor" + std::to_string(i);
        w.npcs.insert_or_assign(key, NpcSnapshot{key, "Merchant", 1, {150.0f + i, 280.0f}, 0.0f, false});
    }
    for (int i = 0; i < 100; ++i) {
        w.chat.push_back(ChatEntry{"Hero" + mark + std::to_string(i),
                                   variant == 0 ? "anyone selling iron ore near the bridge?"
                                                : "wts copper bars, whisper me",
                                   1'800'000'000 + i});
    }
    for (int i = 0; i < 50; ++i) {
        w.depleted.push_back(DepletedNode{i * 3, 100 + i, 42.5f});
    }
    for (int i = 0; i < 80; ++i) {
        w.houses.push_back(HouseSnapshot{100 + i * 3, 400 + i % 7, static_cast<HouseKind>(i % 3),
                                         static_cast<Facing>(i % 2), "acct" + mark + std::to_string(i),
                                         "Hero" + mark + std::to_string(i)});
    }
    ChestSnapshot chest{{158.5f, 290.5f}, {}, 123'456};
    for (int i = 0; i < 40; ++i) {
        // Every third slot, starting with the first, is empty. That makes 14 empty and 26 filled
        // slots, so the decoder meets both cases.
        chest.items.slots.push_back(i % 3 ? std::optional<ItemStack>(stack(i, variant)) : std::nullopt);
    }
    w.chest = chest;
    for (std::uint32_t i = 0; i < 150; ++i) {
        // Corpse ids start at 5000, clear of the mob ids above, and also serve as the map keys.
        CorpseSnapshot corpse{
            5000 + i, static_cast<MobKind>(i % 12), "Orc Brute", {30.0f + i, 60.0f}, "Hero7" + mark, {}, 250};
        // Corpses hold zero to three stacks in turn, so empty item lists are decoded as well.
        for (std::uint32_t k = 0; k < i % 4; ++k) {
            corpse.items.push_back(stack(static_cast<int>(i + k), variant));
        }
        w.corpses.insert_or_assign(corpse.id, std::move(corpse));
    }
    w.full = true;
    w.houses_rev = 17;
    w.chest_rev = 99;
    return w;
}

// Encodes the world once, on the first call, and hands out the same bytes afterwards. The
// benchmarks call this before their timed loops, so building and encoding stay out of the results,
// and references or spans into the frame stay valid while they run.
const std::vector<std::uint8_t>& snapshot_frame() {
    static const std::vector<std::uint8_t> frame =
        encode_server_frame(ServerMessage::WorldState{busy_world()});
    return frame;
}

const std::vector<std::uint8_t>& other_snapshot_frame() {
    static const std::vector<std::uint8_t> frame =
        encode_server_frame(ServerMessage::WorldState{busy_world(1)});
    return frame;
}

// Views a frame's bytes after its header without copying them. The frame must outlive the span and
// hold at least kFrameHeaderSize bytes, or the unsigned subtraction wraps round.
std::span<const std::uint8_t> payload_of(const std::vector<std::uint8_t>& frame) {
    return {frame.data() + kFrameHeaderSize, frame.size() - kFrameHeaderSize};
}

// Decodes into a new message on every pass, so creating and destroying its storage is part of the
// time. This is the figure to compare with the variants that reuse storage.
void BM_DecodeWorldSnapshot(benchmark::State& state) {
    const auto& frame = snapshot_frame();
    const std::span<const std::uint8_t> payload(frame.data() + kFrameHeaderSize,
                                                frame.size() - kFrameHeaderSize);
    for (auto _ : state) {
        auto message = read_server_message(payload);
        benchmark::DoNotOptimize(message);
        if (!message) {
            state.SkipWithError("decode failed");
        }
    }
    // Throughput counts the payload alone, as the header is never given to the reader. The split
    // and memcpy benchmarks below count the whole frame.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
    state.counters["frame_bytes"] = static_cast<double>(frame.size());
}
BENCHMARK(BM_DecodeWorldSnapshot);

// Decoding each snapshot over the previous one, whose storage it reuses.
void BM_DecodeWorldSnapshotReusingStorage(benchmark::State& state) {
    const auto& frame = snapshot_frame();
    const std::span<const std::uint8_t> payload(frame.data() + kFrameHeaderSize,
                                                frame.size() - kFrameHeaderSize);
    // Lives outside the loop so that its storage carries over. Only the first pass decodes into an
    // empty message.
    ServerMessage message;
    for (auto _ : state) {
        const auto error = read_server_message_into(payload, message);
        benchmark::DoNotOptimize(message);
        if (error) {
            state.SkipWithError("decode failed");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(BM_DecodeWorldSnapshotReusingStorage);

// The same with two snapshots in turn that differ in every text, so that each decode rewrites the texts,
// equipment and keys that the one before left.
void BM_DecodeWorldSnapshotReusingStorageTextsChanging(benchmark::State& state) {
    const std::span<const std::uint8_t> payloads[] = {payload_of(snapshot_frame()),
                                                      payload_of(other_snapshot_frame())};
    ServerMessage message;
    std::size_t turn = 0;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const auto payload = payloads[turn];
        // Flips between 0 and 1, so each decode lands on what the other snapshot left.
        turn ^= 1;
        const auto error = read_server_message_into(payload, message);
        benchmark::DoNotOptimize(message);
        if (error) {
            state.SkipWithError("decode failed");
        }
        // Added up pass by pass because the two payloads may differ in size and an odd number of
        // passes uses the first once more than the second.
        bytes += static_cast<std::int64_t>(payload.size());
    }
    state.SetBytesProcessed(bytes);
    state.counters["other_frame_bytes"] = static_cast<double>(other_snapshot_frame().size());
}
BENCHMARK(BM_DecodeWorldSnapshotReusingStorageTextsChanging);

// The network client's path: the frame lands in the receive buffer and is split off.
void BM_SplitWorldSnapshotFrame(benchmark::State& state) {
    const auto& frame = snapshot_frame();
    std::vector<std::uint8_t> buffer;
    buffer.reserve(frame.size());
    for (auto _ : state) {
        // Splitting takes the frame out of the buffer, so every pass has to fill it again. That
        // copy is part of the measured time, and the memcpy benchmark below shows roughly what it
        // costs alone.
        buffer.assign(frame.begin(), frame.end());
        auto messages = split_frames(buffer);
        benchmark::DoNotOptimize(messages);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_SplitWorldSnapshotFrame);

// The baseline for the decoding figures: the same frame copied into storage allocated before the
// loop, with no parsing and no allocation.
void BM_MemcpyWorldSnapshotFrame(benchmark::State& state) {
    const auto& frame = snapshot_frame();
    std::vector<std::uint8_t> copy(frame.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.data(), frame.size());
        benchmark::DoNotOptimize(copy.data());
        // Makes the compiler treat the copied bytes as read, so that it cannot drop the memcpy as
        // a dead store.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_MemcpyWorldSnapshotFrame);

} // namespace
