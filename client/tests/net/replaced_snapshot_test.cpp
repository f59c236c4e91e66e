/*
 * Checks what thin_replaced_snapshot leaves of a world snapshot that a later one replaces before
 * it was dispatched. A filled earlier snapshot is thinned against a later one that differs in its
 * full flag or revisions, and the result is compared as a whole with a hand-built expectation. The
 * storage taken out has to end up in the recycler.
 */
#include "net/replaced_snapshot.hpp"

#include <gtest/gtest.h>

namespace velmora::client {
namespace {

using SM = proto::ServerMessage;

// A snapshot holding something of every kind, so that what is dropped and what is kept both show.
proto::WorldSnapshot everything(bool full) {
    proto::WorldSnapshot s;
    s.full = full;
    s.houses_rev = 4;
    s.chest_rev = 9;
    s.characters.insert_or_assign("a:ann", proto::CharacterSnapshot{});
    s.mobs.insert_or_assign(3u, proto::MobSnapshot{});
    s.npcs.insert_or_assign("smith", proto::NpcSnapshot{});
    s.corpses.insert_or_assign(8u, proto::CorpseSnapshot{});
    s.depleted = {{1, 2, 3.0f}};
    s.chat = {{"s", "history", 10}};
    s.houses = {proto::HouseSnapshot{4, 5, proto::HouseKind::Chapel, proto::Facing::Rotated, "ann", "ann"}};
    s.chest = proto::ChestSnapshot{{1.0f, 2.0f}, {}, 50};
    return s;
}

TEST(ReplacedSnapshot, KeepsOnlyWhatTheDispatcherStillUses) {
    struct Case {
        const char* name;
        bool earlier_full;
        bool later_full;
        std::uint64_t later_houses_rev;
        std::uint64_t later_chest_rev;
        bool chat_kept;
        bool houses_kept;
        bool chest_kept;
    };
    // A full later snapshot makes all three parts needless. Before a partial one, houses and chest
    // stay only while their revision is unchanged (4 and 9), and chat stays only if the earlier
    // snapshot was full.
    const Case cases[] = {
        {"full, then partial of the same revisions", true, false, 4, 9, true, true, true},
        {"full, then partial with new houses", true, false, 5, 9, true, false, true},
        {"full, then partial with a new chest", true, false, 4, 10, true, true, false},
        {"full, then full", true, true, 4, 9, false, false, false},
        {"partial, then partial of the same revisions", false, false, 4, 9, false, true, true},
        {"partial, then full", false, true, 4, 9, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const proto::WorldSnapshot original = everything(c.earlier_full);
        SM earlier{SM::WorldState{original}};
        // Only the flag and the two revisions are set, so the choice has to come from these and
        // not from the later contents.
        proto::WorldSnapshot later;
        later.full = c.later_full;
        later.houses_rev = c.later_houses_rev;
        later.chest_rev = c.later_chest_rev;
        proto::MessageRecycler recycler;

        thin_replaced_snapshot(earlier, later, recycler);

        // Characters, mobs, npcs, corpses and depleted stay empty here: they are dropped in every
        // case. The flag and revisions of the earlier snapshot must survive unchanged.
        proto::WorldSnapshot expected;
        expected.full = c.earlier_full;
        expected.houses_rev = 4;
        expected.chest_rev = 9;
        if (c.chat_kept) {
            expected.chat = original.chat;
        }
        if (c.houses_kept) {
            expected.houses = original.houses;
        }
        if (c.chest_kept) {
            expected.chest = original.chest;
        }
        EXPECT_EQ(std::get<SM::WorldState>(earlier.value).data, expected);
        EXPECT_TRUE(recycler.holds_snapshot()) << "the dropped storage is kept for the next snapshot";
    }
}

} // namespace
} // namespace velmora::client
