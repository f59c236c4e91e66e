/*
 * Checks how chat lines and world snapshots from the server end up in the client's resources. Each
 * test hands messages to a test client and then reads the log, the client's own extra lines or the
 * stored world. Chat reaches the log as single messages or as the history of a full snapshot,
 * which is merged with the extra lines. Snapshots replace one another, so several tests deliver
 * two or more in a row and compare what was carried over, cleared or reused.
 */
#include "support/client_app.hpp"

#include "proto/server_writer.hpp"

#include <gtest/gtest.h>

namespace velmora::client {
namespace {

using SM = proto::ServerMessage;
using testing::ClientApp;

SM::Chat chat(std::string text, std::int64_t time, bool is_private) {
    return SM::Chat{"ann", std::move(text), time, is_private};
}

// The loop sends i = 0 to 100, which is 101 lines, one more than a list holds. The oldest, p0, has
// to drop out of both lists, leaving p1 at the front and p100 at the back.
TEST(DispatchChat, PrivateLinesAreKeptTwiceAndBothListsStayAt100) {
    ClientApp client;
    std::vector<SM> messages;
    for (int i = 0; i < 101; ++i) {
        messages.push_back(chat("p" + std::to_string(i), i, true));
    }
    client.deliver(std::move(messages));
    const auto& log = client.res<ChatLog>().lines;
    const auto& extras = client.res<ChatExtras>().lines;
    ASSERT_EQ(log.size(), 100u);
    ASSERT_EQ(extras.size(), 100u);
    EXPECT_EQ(log.front().text, "p1");
    EXPECT_EQ(log.back().text, "p100");
    EXPECT_EQ(extras.front().text, "p1");
    EXPECT_EQ(extras.back(), (proto::ChatEntry{"ann", "p100", 100}));
}

// A refused purchase is turned into a notice in both lists, so it needs the same limit as real
// chat. Of 150 refusals numbered 0 to 149 the first 50 fall out, which leaves refusal 50 as the
// oldest.
TEST(DispatchChat, ServerNoticesAreBoundedLikeTheChat) {
    ClientApp client;
    std::vector<SM> messages;
    for (int i = 0; i < 150; ++i) {
        messages.push_back(SM::BuyItemFail{"refusal " + std::to_string(i)});
    }
    client.deliver(std::move(messages));
    const auto& log = client.res<ChatLog>().lines;
    const auto& extras = client.res<ChatExtras>().lines;
    ASSERT_EQ(log.size(), 100u);
    ASSERT_EQ(extras.size(), 100u);
    EXPECT_EQ(log.front().text, "refusal 50");
    EXPECT_EQ(extras.back().text, "refusal 149");
}

TEST(DispatchChat, PublicLinesGoToTheLogOnly) {
    ClientApp client;
    client.deliver({chat("hello", 7, false)});
    EXPECT_EQ(client.res<ChatLog>().lines, (std::vector<proto::ChatEntry>{{"ann", "hello", 7}}));
    EXPECT_TRUE(client.res<ChatExtras>().lines.empty());
}

TEST(DispatchChat, AFrameWithoutMessagesMarksNothingChanged) {
    ClientApp client;
    int log_changes = 0;
    // The probe runs after dispatch_net, so it sees a change in the same update that made it. A
    // log change adds 1 and a world change adds 100, which lets one number tell them apart.
    client.app.add_systems(Update,
                           system("probe",
                                  [&log_changes](Res<ChatLog> log, Res<WorldState> world) {
                                      log_changes +=
                                          (log.is_changed() ? 1 : 0) + (world.is_changed() ? 100 : 0);
                                  }),
                           after("dispatch_net"));
    client.app.update(); // first run: everything counts as changed
    log_changes = 0;
    client.app.update();
    client.app.update();
    EXPECT_EQ(log_changes, 0);
    client.deliver({chat("x", 1, false)});
    // A total of 1 means the log was marked once and the world not at all; touching the world as
    // well would have given 101.
    EXPECT_EQ(log_changes, 1);
}

proto::WorldSnapshot full_snapshot(std::vector<proto::ChatEntry> history) {
    proto::WorldSnapshot snapshot;
    snapshot.full = true;
    snapshot.chat = std::move(history);
    return snapshot;
}

TEST(DispatchSnapshot, FullSnapshotMergesTheClientLinesByTimeAndKeepsTheNewest100) {
    ClientApp client;
    std::vector<proto::ChatEntry> history;
    for (int i = 0; i < 90; ++i) {
        history.push_back({"s", "h" + std::to_string(i), 1000 + i});
    }
    auto& extras = client.res<ChatExtras>().lines;
    // The times rise in steps of two, from 1000 to 1038, so each of these lines ties with a
    // history entry: x4 and h8 both have 1008.
    for (int i = 0; i < 20; ++i) {
        extras.push_back({"[SERVER]", "x" + std::to_string(i), 1000 + 2 * i});
    }
    // The name above is a reference into the client, so a real copy is needed to tell later
    // whether the merge altered these lines.
    const auto extras_before = extras;
    client.deliver({SM::WorldState{full_snapshot(history)}});

    const auto& log = client.res<ChatLog>().lines;
    ASSERT_EQ(log.size(), 100u);
    // 110 entries sorted by time; the ten oldest go: h0 x0 h1 h2 x1 h3 h4 x2 h5 h6 (times 1000 to 1006,
    // the snapshot's entry first at each tie), so x3 of time 1006 is the oldest one kept.
    EXPECT_EQ(log.front(), (proto::ChatEntry{"[SERVER]", "x3", 1006}));
    EXPECT_EQ(log[1], (proto::ChatEntry{"s", "h7", 1007}));
    EXPECT_EQ(log[2], (proto::ChatEntry{"s", "h8", 1008}));
    EXPECT_EQ(log[3], (proto::ChatEntry{"[SERVER]", "x4", 1008})) << "equal times: snapshot entry first";
    EXPECT_EQ(log.back(), (proto::ChatEntry{"s", "h89", 1089}));
    for (std::size_t i = 1; i < log.size(); ++i) {
        EXPECT_LE(log[i - 1].time, log[i].time);
    }
    EXPECT_EQ(client.res<ChatExtras>().lines, extras_before) << "the client's own lines are kept";
    EXPECT_TRUE(client.res<WorldState>().snapshot.chat.empty()) << "the history moved into the log";
}

TEST(DispatchSnapshot, PartialSnapshotKeepsHousesAndChestWhoseRevisionDidNotChange) {
    ClientApp client;
    proto::WorldSnapshot first = full_snapshot({});
    first.houses = {
        proto::HouseSnapshot{4, 5, proto::HouseKind::Chapel, proto::Facing::Rotated, "ann", "ann"}};
    first.houses_rev = 3;
    first.chest = proto::ChestSnapshot{{1.0f, 2.0f}, {}, 50};
    first.chest_rev = 8;
    client.deliver({SM::WorldState{first}});
    client.res<ChatLog>().lines.push_back({"a", "kept", 1});

    struct Case {
        std::uint64_t houses_rev;
        std::uint64_t chest_rev;
        bool houses_kept;
        bool chest_kept;
    };
    // A revision equal to the stored one means the old value stays. A different one makes the
    // partial's own value count, and as that is empty here, the houses or the chest vanish. Each
    // part is judged by its own revision: 4/8 clears the houses but keeps the chest.
    for (const Case c : {Case{3, 8, true, true}, Case{4, 8, false, true}, Case{3, 9, true, false}}) {
        SCOPED_TRACE(std::to_string(c.houses_rev) + "/" + std::to_string(c.chest_rev));
        // A new client per case starts again from revisions 3 and 8 and lets the snapshot count
        // end at exactly 2.
        ClientApp again;
        again.deliver({SM::WorldState{first}});
        proto::WorldSnapshot partial;
        partial.houses_rev = c.houses_rev;
        partial.chest_rev = c.chest_rev;
        partial.chat = {{"b", "ignored", 2}};
        again.res<ChatLog>().lines = {{"a", "kept", 1}};
        again.deliver({SM::WorldState{partial}});
        const proto::WorldSnapshot& stored = again.res<WorldState>().snapshot;
        EXPECT_EQ(stored.houses, c.houses_kept ? first.houses : std::vector<proto::HouseSnapshot>{});
        EXPECT_EQ(stored.chest, c.chest_kept ? first.chest : std::nullopt);
        EXPECT_EQ(again.res<ChatLog>().lines, (std::vector<proto::ChatEntry>{{"a", "kept", 1}}))
            << "a partial snapshot leaves the chat alone";
        EXPECT_EQ(again.res<WorldState>().snapshot_count, 2u);
    }
}

TEST(DispatchSnapshot, DepletedNodesFollowTheLatestSnapshot) {
    ClientApp client;
    EXPECT_FALSE(client.res<WorldState>().received);
    proto::WorldSnapshot snapshot;
    snapshot.depleted = {{3, 4, 10.0f}, {-1, 7, 2.0f}};
    client.deliver({SM::WorldState{snapshot}});
    EXPECT_EQ(client.res<DepletedNodes>().tiles, (std::set<std::pair<int, int>>{{3, 4}, {-1, 7}}));
    EXPECT_TRUE(client.res<WorldState>().received);
    EXPECT_EQ(client.res<WorldState>().snapshot.depleted, snapshot.depleted)
        << "remaining times stay in the world";

    // An empty list clears the set, which shows that tiles are replaced by the new snapshot and
    // not added to the earlier ones.
    client.deliver({SM::WorldState{proto::WorldSnapshot{}}});
    EXPECT_TRUE(client.res<DepletedNodes>().tiles.empty());
    EXPECT_EQ(client.res<WorldState>().snapshot_count, 2u);
}

// A world with one character per name.
proto::WorldSnapshot world_of(std::initializer_list<const char*> names) {
    proto::WorldSnapshot world;
    for (const char* name : names) {
        proto::CharacterSnapshot character;
        character.id = std::string(name) + ":" + name;
        character.name = name;
        world.characters.insert_or_assign(character.id, std::move(character));
    }
    return world;
}

TEST(DispatchSnapshot, TheReplacedSnapshotIsKeptForTheNextToDecodeOver) {
    ClientApp client;
    const proto::WorldSnapshot first = world_of({"ann"});
    const proto::WorldSnapshot second = world_of({"bob", "cy"});

    client.deliver({SM::WorldState{first}});
    // Only the address is kept, as a mark to recognise the storage later; it is compared but not
    // read through once the snapshot has been replaced.
    const auto* first_entry = &*client.res<WorldState>().snapshot.characters.begin();
    client.deliver({SM::WorldState{second}});
    EXPECT_EQ(client.res<WorldState>().snapshot, second);
    ASSERT_TRUE(client.net().recycler.holds_snapshot()) << "the replaced snapshot is kept";

    const proto::WorldSnapshot third = world_of({"dee"});
    // The recycler decodes from bytes, so the third snapshot is first written in wire form. By now
    // the first snapshot is the spare, while the second is still the live world and must not be
    // overwritten.
    std::vector<std::uint8_t> payload;
    proto::write_server_message(SM::WorldState{third}, payload);
    auto decoded = client.net().recycler.decode(payload);
    ASSERT_TRUE(decoded.has_value());
    const auto& characters = std::get<SM::WorldState>(decoded->value).data.characters;
    EXPECT_EQ(&*characters.begin(), first_entry) << "decoded over the first snapshot's storage";
    client.deliver({std::move(*decoded)});
    // Reused storage must leave nothing behind: the world has to equal dee's snapshot, with no
    // trace of ann.
    EXPECT_EQ(client.res<WorldState>().snapshot, third);
    EXPECT_EQ(client.res<WorldState>().snapshot_count, 3u);
}

} // namespace
} // namespace velmora::client
