// The animation state machine: which clip plays when, how attacks hold and restart, and that a
// running loop is never started again while its state holds.
#include "world/animation/anim_state_machine.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace velmora::client {
namespace {

// What the state machine asked of the player, in order.
struct Call {
    // For a stop, the node and mode mean nothing and stay at their defaults, so that two stops
    // compare equal.
    bool stop = false;
    AnimationNodeIndex node = 0;
    RepeatMode mode = RepeatMode::Never;
    // Compares all three fields, so a clip played with the wrong repeat mode fails the test just
    // as a wrong node does.
    bool operator==(const Call&) const = default;
};
const Call STOP{true, 0, RepeatMode::Never};
Call loop(AnimationNodeIndex node) {
    return {false, node, RepeatMode::Forever};
}
Call once(AnimationNodeIndex node) {
    return {false, node, RepeatMode::Never};
}

// GoogleTest prints values through this operator, so a failed comparison reads \"play(10, loop)\"
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Call& call) {
    if (call.stop) {
        return out << "stop_all";
    }
    return out << "play(" << call.node << (call.mode == RepeatMode::Forever ? ", loop)" : ", once)");
}

// Stands in for the real player and only writes down what it is asked to do. The state machine can
// thus be tested without a world, a scene or a loaded clip.
class RecordingPlayer final : public AnimPlayerOps {
  public:
    void stop_all() override { calls.push_back(STOP); }
    void play(AnimationNodeIndex node, RepeatMode mode) override { calls.push_back({false, node, mode}); }
    // The calls since the last take.
    std::vector<Call> take() { return std::exchange(calls, {}); }
    // take() empties this list, so each check sees just the calls made since the previous one.
    std::vector<Call> calls;
};

// Node numbers that tell the slots apart: walk 10, attack 11, idle 12, sit 13, two-handed attack
// 14, two-handed idle 15.
constexpr AnimationNodeIndex WALK = 10, ATTACK = 11, IDLE = 12, SIT = 13, ATTACK_2H = 14, IDLE_2H = 15;

// The nodes follow the slot order, so every state has its own clip and no fallback comes into
// play. The player entity is a placeholder, as the calls go to the RecordingPlayer passed to
// step_animation().
AnimCtl full_ctl() {
    AnimCtl ctl;
    ctl.nodes = {WALK, ATTACK, IDLE, SIT, ATTACK_2H, IDLE_2H};
    ctl.player = Entity{3, 1};
    return ctl;
}

// The path is all that is filled in: building the graph needs handles, not loaded clips.
Handle<AnimationClip> clip(const std::string& path) {
    auto slot = std::make_shared<AssetSlot<AnimationClip>>();
    slot->path = path;
    return Handle<AnimationClip>(std::move(slot));
}

// Each entry of nodes is an index into graph.clips. Looking up the clip through it must give back
// the handle of the same slot, which would fail if two slots were swapped.
TEST(AnimGraph, SixClipsGiveOneNodePerSlotInSlotOrder) {
    AnimClips clips;
    for (std::size_t i = 0; i < ANIM_SLOT_COUNT; ++i) {
        clips.slots[i] = clip("body#Animation" + std::to_string(i));
    }
    const auto [graph, nodes] = build_anim_graph(clips);
    ASSERT_EQ(graph.clips.size(), ANIM_SLOT_COUNT);
    for (std::size_t i = 0; i < ANIM_SLOT_COUNT; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(nodes[i].has_value());
        EXPECT_EQ(graph.clips[*nodes[i]], *clips.slots[i]);
    }
}

// A monster (or a body without two-handed clips) plays its one-handed attack and idle in the
// two-handed slots; a slot without a clip and without a fallback gets no node.
TEST(AnimGraph, TwoHandedSlotsFallBackToTheOneHandedClips) {
    AnimClips clips;
    clips.slots[0] = clip("orc#walk");
    clips.slots[1] = clip("orc#attack");
    clips.slots[2] = clip("orc#idle");
    const auto [graph, nodes] = build_anim_graph(clips);
    const auto clip_at = [&](AnimSlot slot) {
        // at() throws on an index outside the graph, so a bad node number shows up as a test
        // failure and not as a read past the end.
        const auto& node = nodes[static_cast<std::size_t>(slot)];
        return node ? graph.clips.at(*node).path() : std::string("<none>");
    };
    EXPECT_EQ(clip_at(AnimSlot::Walk), "orc#walk");
    EXPECT_EQ(clip_at(AnimSlot::Attack), "orc#attack");
    EXPECT_EQ(clip_at(AnimSlot::Idle), "orc#idle");
    EXPECT_EQ(clip_at(AnimSlot::Sit), "<none>");
    EXPECT_EQ(clip_at(AnimSlot::TwoHandedAttack), "orc#attack");
    EXPECT_EQ(clip_at(AnimSlot::TwoHandedIdle), "orc#idle");
    // Three clips give five nodes: walk, attack and idle, plus one node each for the two fallback
    // slots, which do not share the node of the clip they borrow. Sit adds none.
    EXPECT_EQ(graph.clips.size(), 5u);
}

// Seated comes before walking, and walking before the two-handed idle. The weapon only matters to
// a model that stands still: walking with a two-handed weapon is plain Walking.
TEST(AnimStateMachine, WantedLoopByPriority) {
    struct Case {
        bool walking, seated, two_handed;
        AnimState wanted;
    };
    const Case cases[] = {
        {false, false, false, AnimState::Idle},         {true, false, false, AnimState::Walking},
        {false, false, true, AnimState::IdleTwoHanded}, {true, false, true, AnimState::Walking},
        {false, true, false, AnimState::Seated},        {true, true, true, AnimState::Seated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "walking " << c.walking << " seated " << c.seated << " two-handed " << c.two_handed);
        EXPECT_EQ(wanted_state({c.walking, c.seated, c.two_handed}), c.wanted);
    }
}

// Looks up the node for a given state without stepping the machine, so only the nodes of the
// control matter here.
TEST(AnimStateMachine, EachStateFallsBackToTheClipsTheModelHas) {
    using Nodes = std::array<std::optional<AnimationNodeIndex>, ANIM_SLOT_COUNT>;
    const std::optional<AnimationNodeIndex> none;
    struct Case {
        const char* name;
        Nodes nodes;
        AnimState state;
        bool two_handed;
        std::optional<AnimationNodeIndex> node;
    };
    const Nodes full{WALK, ATTACK, IDLE, SIT, ATTACK_2H, IDLE_2H};
    const Nodes walk_only{WALK, none, none, none, none, none};
    const Nodes no_sit_no_2h{WALK, ATTACK, IDLE, none, none, none};
    // Loops fall back until something moves: two-handed idle goes 15, 12, 10 and seated goes 13,
    // 12, 10. An attack goes from 14 to 11 and then to nothing, never to a loop, since a walk
    // played as an attack would be wrong.
    const Case cases[] = {
        {"idle", full, AnimState::Idle, false, IDLE},
        {"idle without an idle clip walks", walk_only, AnimState::Idle, false, WALK},
        {"two-handed idle", full, AnimState::IdleTwoHanded, true, IDLE_2H},
        {"two-handed idle falls back to idle", no_sit_no_2h, AnimState::IdleTwoHanded, true, IDLE},
        {"two-handed idle falls back to walk", walk_only, AnimState::IdleTwoHanded, true, WALK},
        {"walking", full, AnimState::Walking, false, WALK},
        {"seated", full, AnimState::Seated, false, SIT},
        {"seated without a sit clip idles", no_sit_no_2h, AnimState::Seated, false, IDLE},
        {"seated with only a walk clip walks", walk_only, AnimState::Seated, false, WALK},
        {"one-handed attack", full, AnimState::Attacking, false, ATTACK},
        {"two-handed attack", full, AnimState::Attacking, true, ATTACK_2H},
        {"two-handed attack without its clip", no_sit_no_2h, AnimState::Attacking, true, ATTACK},
        {"no attack clip: no attack", walk_only, AnimState::Attacking, true, none},
        {"none plays nothing", full, AnimState::None, false, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimCtl ctl;
        ctl.nodes = c.nodes;
        EXPECT_EQ(state_node(ctl, c.state, c.two_handed), c.node);
    }
}

// A fresh model starts its loop at once; switches stop everything and start the new loop; a state
// that holds never restarts its loop (a clip that never loads is not asked for again either).
TEST(AnimStateMachine, LoopsStartOnceAndSwitchWithTheInputs) {
    // The rows form one sequence and share a single control, so each depends on the state the row
    // before it left behind and cannot be reordered freely.
    struct Step {
        const char* name;
        AnimInputs inputs;
        std::vector<Call> calls;
        AnimState state;
    };
    const Step steps[] = {
        {"fresh and standing: idle", {}, {STOP, loop(IDLE)}, AnimState::Idle},
        {"still standing: the loop runs on", {}, {}, AnimState::Idle},
        {"and on", {}, {}, AnimState::Idle},
        {"walks", {true, false, false}, {STOP, loop(WALK)}, AnimState::Walking},
        {"keeps walking", {true, false, false}, {}, AnimState::Walking},
        {"sits down while walking: seated wins", {true, true, false}, {STOP, loop(SIT)}, AnimState::Seated},
        {"stands up holding a two-handed weapon",
         {false, false, true},
         {STOP, loop(IDLE_2H)},
         AnimState::IdleTwoHanded},
        {"puts it away", {}, {STOP, loop(IDLE)}, AnimState::Idle},
    };
    // A new control is not in the Idle state yet, which is why the first row already expects a
    // stop and a play although the model just stands there.
    AnimCtl ctl = full_ctl();
    RecordingPlayer player;
    double now = 10.0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        step_animation(ctl, s.inputs, now, player);
        // An empty list is the real check in the rows where nothing changes: a repeated play call
        // would start the loop over on every frame.
        EXPECT_EQ(player.take(), s.calls);
        EXPECT_EQ(ctl.state, s.state);
        // The clock moves on so that a loop restarting with time would be noticed.
        now += 0.1;
    }
}

// A walking model that attacks plays the attack once, holds it for 0.45 s while it keeps walking,
// then walks again in the frame the hold ends.
TEST(AnimStateMachine, AnAttackHoldsThenReturnsToTheWantedLoop) {
    AnimCtl ctl = full_ctl();
    RecordingPlayer player;
    const AnimInputs walking{true, false, false};
    step_animation(ctl, walking, 100.0, player);
    // Throws away the calls that started the walk, so the next check sees the attack alone.
    player.take();

    // The flag is a request: the next step consumes it, plays the clip and sets the end of the
    // hold to now + 0.45.
    ctl.attack_pending = true;
    step_animation(ctl, walking, 100.0, player);
    EXPECT_EQ(player.take(), (std::vector<Call>{STOP, once(ATTACK)}));
    EXPECT_EQ(ctl.state, AnimState::Attacking);
    EXPECT_FALSE(ctl.attack_pending);
    EXPECT_DOUBLE_EQ(ctl.attack_until, 100.45);

    // The last time lies just short of 100.45, to pin down the edge of the hold from below.
    for (const double now : {100.1, 100.3, 100.4499}) {
        SCOPED_TRACE(now);
        step_animation(ctl, walking, now, player);
        EXPECT_TRUE(player.take().empty());
        EXPECT_EQ(ctl.state, AnimState::Attacking);
    }
    // The end itself no longer belongs to the hold, so the walk is back in this very step and not
    // one frame later.
    step_animation(ctl, walking, 100.45, player);
    EXPECT_EQ(player.take(), (std::vector<Call>{STOP, loop(WALK)}));
    EXPECT_EQ(ctl.state, AnimState::Walking);
}

// A second hit during an attack restarts the clip and the hold at once.
TEST(AnimStateMachine, ANewHitRestartsTheAttackAndItsHold) {
    AnimCtl ctl = full_ctl();
    RecordingPlayer player;
    step_animation(ctl, {}, 5.0, player);
    ctl.attack_pending = true;
    step_animation(ctl, {}, 5.0, player);
    // Drops the calls for both the idle loop and the first attack.
    player.take();

    ctl.attack_pending = true;
    step_animation(ctl, {}, 5.3, player);
    EXPECT_EQ(player.take(), (std::vector<Call>{STOP, once(ATTACK)}));
    // The hold counts from the new hit: 5.3 + 0.45 = 5.75, where the first would have ended at
    // 5.45.
    EXPECT_DOUBLE_EQ(ctl.attack_until, 5.75);
    step_animation(ctl, {}, 5.6, player); // past the first hold, inside the second
    EXPECT_TRUE(player.take().empty());
    step_animation(ctl, {}, 5.75, player);
    EXPECT_EQ(player.take(), (std::vector<Call>{STOP, loop(IDLE)}));
}

// The weapon picks the attack slot, and a model without the two-handed node uses its one-handed
// attack instead.
TEST(AnimStateMachine, TheAttackClipFollowsTheWeaponAndTheModel) {
    struct Case {
        const char* name;
        bool two_handed;
        bool has_two_handed_attack;
        std::vector<Call> calls;
        AnimState state_after;
    };
    const Case cases[] = {
        {"one-handed", false, true, {STOP, once(ATTACK)}, AnimState::Attacking},
        {"two-handed", true, true, {STOP, once(ATTACK_2H)}, AnimState::Attacking},
        {"two-handed without its own clip", true, false, {STOP, once(ATTACK)}, AnimState::Attacking},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimCtl ctl = full_ctl();
        if (!c.has_two_handed_attack) {
            // Emptied by hand, because build_anim_graph() already fills this slot from the
            // one-handed attack clip. This exercises the second fallback, the one made when the
            // state is looked up.
            ctl.nodes[static_cast<std::size_t>(AnimSlot::TwoHandedAttack)].reset();
        }
        // Puts the model in the loop its weapon calls for, as if that were already playing.
        ctl.state = c.two_handed ? AnimState::IdleTwoHanded : AnimState::Idle;
        ctl.attack_pending = true;
        RecordingPlayer player;
        step_animation(ctl, {false, false, c.two_handed}, 1.0, player);
        EXPECT_EQ(player.take(), c.calls);
        EXPECT_EQ(ctl.state, c.state_after);
    }
}

// Without an attack clip a hit is dropped: the running loop goes on untouched.
TEST(AnimStateMachine, AHitOnAModelWithoutAnAttackClipChangesNothing) {
    AnimCtl ctl = full_ctl();
    // The two-handed attack node stays in place. With a one-handed weapon it must not be used, so
    // the fallback runs only from two-handed to one-handed.
    ctl.nodes[static_cast<std::size_t>(AnimSlot::Attack)].reset();
    // The state already matches the walking input, so any recorded call would come from the hit.
    ctl.state = AnimState::Walking;
    ctl.attack_pending = true;
    RecordingPlayer player;
    step_animation(ctl, {true, false, false}, 1.0, player);
    EXPECT_TRUE(player.take().empty());
    EXPECT_EQ(ctl.state, AnimState::Walking);
    // The request is used up even though nothing was played; left set, the dropped hit would be
    // tried again on each later step.
    EXPECT_FALSE(ctl.attack_pending);
}

} // namespace
} // namespace velmora::client
