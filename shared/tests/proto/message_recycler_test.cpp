// Decoding through the recycler: the same messages and errors as a fresh decode, and a snapshot decoded
// over the storage of the one applied before it.
#include "proto/frame.hpp"
#include "proto/message_recycler.hpp"
#include "proto/server_reader.hpp"
#include "proto/server_writer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::proto {
namespace {

using SM = ServerMessage;

// Sizes and texts follow `n`, so that two snapshots differ in every collection and text length.
WorldSnapshot snapshot_of(int n) {
    WorldSnapshot w;
    for (int i = 0; i < n * 5; ++i) {
        CharacterSnapshot c;
        // Multiples of n keep the ids distinct, and the ids serve as map keys, so n = 6 gives 30
        // characters and n = 2 gives 10.
        c.id = "id" + std::to_string(i * n);
        c.name = std::string(static_cast<std::size_t>(1 + (i * n) % 25), 'h');
        for (int s = 0; s < (i + n) % 5; ++s) {
            c.equipment.insert_or_assign("Slot" + std::to_string(s),
                                         std::string(static_cast<std::size_t>(s * n), 'x'));
        }
        std::string key = c.id; // before c is moved from
        w.characters.insert_or_assign(std::move(key), std::move(c));
    }
    for (int i = 0; i < n * 3; ++i) {
        const auto id = static_cast<std::uint32_t>(i * n);
        // Only the id and the name are filled in; the other fields keep their defaults.
        MobSnapshot mob;
        mob.id = id;
        mob.name = std::string(static_cast<std::size_t>(i % 20), 'm');
        w.mobs.insert_or_assign(id, std::move(mob));
    }
    w.chat.push_back(ChatEntry{"s", std::string(static_cast<std::size_t>(n * 7), 't'), n});
    w.houses_rev = static_cast<std::uint64_t>(n);
    return w;
}

std::vector<std::uint8_t> payload_of(const ServerMessage& message) {
    std::vector<std::uint8_t> out;
    write_server_message(message, out);
    return out;
}

TEST(MessageRecycler, GivesWhatAFreshDecodeGives) {
    const std::vector<std::uint8_t> big = payload_of(SM::WorldState{snapshot_of(6)});
    const std::vector<std::uint8_t> small = payload_of(SM::WorldState{snapshot_of(2)});
    // Half of a valid snapshot, so the decode begins well and fails when the bytes run out.
    const std::vector<std::uint8_t> cut(big.begin(),
                                        big.begin() + static_cast<std::ptrdiff_t>(big.size() / 2));
    const std::vector<std::uint8_t> chat = payload_of(SM::Chat{"someone", std::string(30, 'c'), 3, true});
    struct Step {
        const char* name;
        const std::vector<std::uint8_t>* payload;
    };
    // The order matters, because each step meets what the one before left in the recycler. The
    // chat leaves the kept snapshot alone, so "bigger again" is decoded over the smaller one, and
    // the step after the cut payload starts from whatever the failure left behind.
    const Step steps[] = {{"first snapshot", &big},
                          {"smaller snapshot", &small},
                          {"chat", &chat},
                          {"bigger again", &big},
                          {"cut short", &cut},
                          {"after an error", &small},
                          {"the same again", &small},
                          {"odd", &big}};
    MessageRecycler recycler;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        auto decoded = recycler.decode(*step.payload);
        const auto fresh = read_server_message(*step.payload);
        ASSERT_EQ(decoded.has_value(), fresh.has_value());
        if (!fresh) {
            // A failed decode gives no message to hand back, so the step ends once the errors have
            // been compared.
            EXPECT_EQ(decoded.error(), fresh.error());
            continue;
        }
        EXPECT_EQ(*decoded, *fresh);
        // Map equality ignores order, so the bytes are compared too. Both checks must come before
        // the message is moved into the recycler below.
        EXPECT_EQ(payload_of(*decoded), *step.payload) << "same entries in the same order";
        recycler.recycle(std::move(*decoded));
    }
}

TEST(MessageRecycler, DecodesASnapshotOverTheOneRecycledBefore) {
    MessageRecycler recycler;
    auto first = recycler.decode(payload_of(SM::WorldState{snapshot_of(4)}));
    ASSERT_TRUE(first.has_value());
    // Remembers where the first entry lies in memory. The address is only compared later and never
    // followed, as the message it belongs to is moved in between.
    const auto* first_entry = &*std::get<SM::WorldState>(first->value).data.characters.begin();

    recycler.recycle(SM::Chat{"a", "b", 1, false});
    EXPECT_FALSE(recycler.holds_snapshot()) << "only snapshots are kept";
    // Moving hands over the storage itself. A copy would put the entries at other addresses and
    // the comparison at the end would fail.
    recycler.recycle(std::move(*first));
    ASSERT_TRUE(recycler.holds_snapshot());

    const std::vector<std::uint8_t> chat = payload_of(SM::Chat{"a", "b", 2, false});
    ASSERT_TRUE(recycler.decode(chat).has_value());
    EXPECT_TRUE(recycler.holds_snapshot()) << "another kind leaves the kept snapshot alone";

    // 15 characters take the place of 20, so the kept entries are enough and the storage has no
    // need to grow and move.
    auto second = recycler.decode(payload_of(SM::WorldState{snapshot_of(3)}));
    ASSERT_TRUE(second.has_value());
    // The kept snapshot went into the decoded message, so the recycler has nothing more to give
    // until another one is recycled.
    EXPECT_FALSE(recycler.holds_snapshot());
    const auto& characters = std::get<SM::WorldState>(second->value).data.characters;
    EXPECT_EQ(&*characters.begin(), first_entry) << "decoded over the kept entries";
    EXPECT_EQ(characters.size(), 15u);
}

TEST(MessageRecycler, SplittingFramesThroughItGivesTheSameMessages) {
    std::vector<std::uint8_t> bytes;
    for (const SM& message : {SM{SM::WorldState{snapshot_of(5)}}, SM{SM::Chat{"x", "y", 1, false}},
                              SM{SM::WorldState{snapshot_of(2)}}, SM{SM::WorldState{snapshot_of(3)}}}) {
        const auto frame = encode_server_frame(message);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    // Splitting takes the frames off its buffer, so each of the two runs needs its own copy of the
    // bytes.
    std::vector<std::uint8_t> plain_buffer = bytes;
    const auto plain = split_frames(plain_buffer);
    ASSERT_TRUE(plain.has_value());

    MessageRecycler recycler;
    // Puts a larger snapshot in first, so that even the first frame is decoded over used storage.
    recycler.recycle(SM::WorldState{snapshot_of(7)});
    std::vector<std::uint8_t> buffer = bytes;
    std::vector<SM> recycled;
    while (!buffer.empty()) {
        // One frame per call, so each message can be recycled before the next is decoded. Taking
        // all of them at once would leave no chance to hand a snapshot back in between.
        auto part = split_frames(buffer, 1, recycler);
        ASSERT_TRUE(part.has_value()) << part.error();
        ASSERT_EQ(part->size(), 1u);
        // This has to be a copy, since the next line moves the same message into the recycler,
        // where its storage is written over by a later snapshot.
        recycled.push_back(part->front());
        recycler.recycle(std::move(part->front()));
    }
    EXPECT_EQ(recycled, *plain);
}

} // namespace
} // namespace velmora::proto
