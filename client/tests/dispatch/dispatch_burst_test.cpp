// Several world snapshots in one frame: only the newest is stored, and what the replaced ones carry
// (chat history, houses and chest) and every other message of the frame still take effect, in order.
#include "support/client_app.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora::client {
namespace {

using SM = proto::ServerMessage;
using testing::ClientApp;

// The id has the same "name:name" form as the key under which snapshot() files the character.
proto::CharacterSnapshot character(const std::string& name) {
    proto::CharacterSnapshot c;
    c.id = name + ":" + name;
    c.name = name;
    return c;
}

// Leaves houses, chest, chat and depleted tiles unset. A test fills in what its snapshot should
// carry; a partial snapshot that repeats a revision without its data relies on what came before.
proto::WorldSnapshot snapshot(bool full, std::uint64_t houses_rev, std::uint64_t chest_rev,
                              std::initializer_list<const char*> names) {
    proto::WorldSnapshot s;
    s.full = full;
    s.houses_rev = houses_rev;
    s.chest_rev = chest_rev;
    for (const char* name : names) {
        s.characters.insert_or_assign(std::string(name) + ":" + name, character(name));
    }
    return s;
}

// The owner fills both text fields, so tx and owner are enough to tell two houses apart.
proto::HouseSnapshot house(std::int32_t tx, const char* owner) {
    return proto::HouseSnapshot{tx, 5, proto::HouseKind::Chapel, proto::Facing::Rotated, owner, owner};
}

SM chat(const char* text, std::int64_t time, bool is_private) {
    return SM::Chat{"s", text, time, is_private};
}

// The world a session starts from: a full snapshot with a house list and a chest.
proto::WorldSnapshot starting_world() {
    // Both revisions start at 1. Cases that bring new houses or a new chest use higher numbers,
    // and a snapshot that repeats 1 keeps these.
    proto::WorldSnapshot s = snapshot(true, 1, 1, {"zed"});
    s.houses = {house(1, "old")};
    s.chest = proto::ChestSnapshot{{1.0f, 1.0f}, {}, 10};
    s.chat = {{"s", "start", 50}};
    return s;
}

// What dispatch leaves behind, everything a frame's messages may change.
struct Outcome {
    proto::WorldSnapshot world;
    bool received = false;
    std::set<std::pair<int, int>> depleted;
    std::vector<proto::ChatEntry> chat_log;
    std::vector<proto::ChatEntry> chat_extras;
    // Collected by FxSeen over all frames of a run, not read from the client at the end.
    std::vector<FxEvent> fx;
    std::optional<std::uint32_t> corpse;
    std::uint64_t corpse_revision = 0;
    std::string status;
    std::optional<std::string> reason;
    // Compares every field, so one check covers the whole outcome. A new field takes part by
    // itself, but outcome_of must fill it.
    bool operator==(const Outcome&) const = default;
};

// The values are listed in the order of the fields of Outcome and have to move along with them.
Outcome outcome_of(ClientApp& client, std::vector<FxEvent> fx) {
    return Outcome{client.res<WorldState>().snapshot,
                   client.res<WorldState>().received,
                   client.res<DepletedNodes>().tiles,
                   client.res<ChatLog>().lines,
                   client.res<ChatExtras>().lines,
                   std::move(fx),
                   client.res<CorpseLootState>().corpse_id,
                   client.res<CorpseLootState>().revision,
                   client.session().status,
                   client.net().reason};
}

// The effect requests written since the last call, each once.
class FxSeen {
  public:
    // Starts at the end of the queue, so effects written before, such as during started(), are not
    // counted.
    explicit FxSeen(ClientApp& client) : client_(client), next_(queue().next()) {}
    std::vector<FxEvent> take() {
        std::vector<FxEvent> out;
        // The queue may have dropped messages since the last call. Reading then starts at the
        // oldest one left: with next_ at 3 and oldest() at 5, numbers 3 and 4 are lost.
        for (std::uint64_t seq = std::max(next_, queue().oldest()); seq < queue().next(); ++seq) {
            out.push_back(queue().at(seq));
        }
        next_ = queue().next();
        return out;
    }

  private:
    const Messages<FxEvent>& queue() { return *client_.app.world().resource<Messages<FxEvent>>(); }
    // Has to be declared before next_, because the constructor sets next_ through queue(), which
    // uses this reference.
    ClientApp& client_;
    std::uint64_t next_;
};

// The client's own chat line is in place before the first snapshot arrives. Its time, 60, is later
// than the 50 of "start", so it comes last in the chat log.
ClientApp& started(ClientApp& client) {
    client.go_to(AppState::Game);
    client.res<ChatExtras>().lines = {{"[SERVER]", "own line", 60}};
    client.deliver({SM::WorldState{starting_world()}});
    return client;
}

// The reference: every message in a frame of its own, each snapshot stored in turn.
Outcome one_per_frame(const std::vector<SM>& messages) {
    ClientApp client;
    started(client);
    FxSeen seen(client);
    std::vector<FxEvent> fx;
    for (const SM& message : messages) {
        client.deliver({message});
        // Taken after each frame and not once at the end, since old messages can leave the queue
        // as frames pass.
        for (FxEvent& event : seen.take()) {
            fx.push_back(std::move(event));
        }
    }
    return outcome_of(client, std::move(fx));
}

// Each burst runs twice, in one frame and with one message per frame, and both must end the same.
// The number of stored snapshots differs between the two runs by design, so it is not part of
// Outcome and is checked separately.
TEST(DispatchBurst, OnlyTheNewestSnapshotIsStoredAndNothingElseOfTheFrameIsLost) {
    proto::WorldSnapshot full_b = snapshot(true, 2, 2, {"ann"});
    full_b.chat = {{"s", "history 1", 100}, {"s", "history 2", 105}};
    full_b.houses = {house(2, "new")};
    full_b.chest = proto::ChestSnapshot{{2.0f, 2.0f}, {}, 20};
    full_b.depleted = {{7, 7, 1.0f}};

    // Repeats houses revision 2 without a list, so the houses have to come from full_b even when
    // that is never stored itself. The chest revision rises to 3 and brings its chest along.
    proto::WorldSnapshot chest_changed = snapshot(false, 2, 3, {"ann", "bob"});
    chest_changed.chest = proto::ChestSnapshot{{3.0f, 3.0f}, {}, 30};
    chest_changed.chat = {{"s", "ignored in a partial snapshot", 107}};

    // Brings neither list. At the end of the first case its houses come from full_b and its chest
    // from chest_changed, both replaced within the same frame.
    proto::WorldSnapshot last_partial = snapshot(false, 2, 3, {"bob", "cy"});
    last_partial.depleted = {{3, 4, 2.0f}, {-1, 6, 1.0f}};

    // Houses revision 4 here and 2 in last_partial: when that one follows, the "fresh" houses must
    // not be carried into it.
    proto::WorldSnapshot houses_changed = snapshot(false, 4, 3, {"dee"});
    houses_changed.houses = {house(4, "fresh"), house(9, "fresh")};

    // A full snapshot brings a new chat history, so "history 3" takes the place of the two lines
    // from full_b.
    proto::WorldSnapshot full_c = snapshot(true, 2, 3, {"eve"});
    full_c.chat = {{"s", "history 3", 120}};

    struct Case {
        std::string name;
        std::vector<SM> burst;
        std::size_t stored; // snapshots stored by the burst's frame
    };
    const std::vector<Case> cases = {
        {"full, then partial ones keeping its houses and then its new chest",
         {SM::WorldState{full_b}, chat("c1", 110, false), SM::Xp{5, {1.0f, 2.0f}},
          SM::WorldState{chest_changed}, chat("p1", 111, true), SM::Heal{proto::TargetType::Mob, "t", 6, {}},
          SM::CorpseLoot{42, {}, 7}, SM::WorldState{last_partial}, chat("c2", 112, false)},
         1},
        {"the chat of a replaced full snapshot comes before the lines after it",
         {chat("early", 90, false), SM::WorldState{full_b}, chat("late", 91, false),
          SM::WorldState{last_partial}},
         1},
        {"a later full snapshot replaces the chat again",
         {SM::WorldState{full_b}, chat("c1", 110, true), SM::WorldState{full_c}, chat("c2", 121, false)},
         1},
        {"houses from a replaced snapshot stay only while the revision stays",
         {SM::WorldState{chest_changed}, SM::WorldState{houses_changed}, SM::WorldState{last_partial}},
         1},
        {"a refusal and an effect between snapshots",
         {SM::WorldState{last_partial}, SM::BuyItemFail{"too poor"}, SM::LoginFail{"no"},
          SM::Attack{proto::TargetType::Character,
                     "a:a",
                     proto::TargetType::Mob,
                     "9",
                     3,
                     "sword",
                     {1.0f, 1.0f},
                     {2.0f, 2.0f}},
          SM::WorldState{full_c}},
         1},
        {"a single snapshot", {SM::WorldState{full_b}}, 1},
        {"no snapshot", {chat("c1", 110, false)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClientApp client;
        started(client);
        // started() has already stored a snapshot, so the check looks at the increase and not at
        // the total.
        const std::uint64_t count_before = client.res<WorldState>().snapshot_count;
        FxSeen seen(client);
        client.deliver(c.burst);
        EXPECT_EQ(outcome_of(client, seen.take()), one_per_frame(c.burst));
        EXPECT_EQ(client.res<WorldState>().snapshot_count, count_before + c.stored);
    }
}

TEST(DispatchBurst, ASnapshotBeforeAVersionMismatchIsStoredAndTheOnesAfterItAreDropped) {
    ClientApp client;
    started(client);
    const proto::WorldSnapshot before = snapshot(false, 1, 1, {"ann"});
    client.deliver({SM::WorldState{before}, SM::ConnectOk{"0.18.0", true},
                    SM::WorldState{snapshot(true, 1, 1, {"bob"})}, chat("after", 200, false)});
    // The snapshot repeats revision 1 for houses and chest without sending them, so the stored one
    // keeps those of the starting world.
    proto::WorldSnapshot expected = before;
    expected.houses = starting_world().houses;
    expected.chest = starting_world().chest;
    EXPECT_EQ(client.res<WorldState>().snapshot, expected);
    // Had the line with time 200 been taken, it would now be the last one instead of the client's
    // own.
    EXPECT_EQ(client.res<ChatLog>().lines.back().text, "own line")
        << "the line after the mismatch is dropped";
    EXPECT_TRUE(client.net().reason) << "reported on the next frame";
}

// The storage of the replaced snapshots goes back to the receive path, so a burst costs no more
// allocations than one snapshot on the next frame.
TEST(DispatchBurst, AReplacedSnapshotIsKeptForTheNextToDecodeOver) {
    ClientApp client;
    started(client);
    // Two snapshots in one frame: the second replaces the first, whose storage the recycler must
    // then hold.
    client.deliver(
        {SM::WorldState{snapshot(false, 1, 1, {"ann"})}, SM::WorldState{snapshot(false, 1, 1, {"bob"})}});
    EXPECT_TRUE(client.net().recycler.holds_snapshot());
}

} // namespace
} // namespace velmora::client
