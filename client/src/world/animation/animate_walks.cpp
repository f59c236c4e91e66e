/*
 * Connects the animation state machine to the engine's entities. Each frame, a model without a
 * known player searches its descendants for one and gives it a graph; a model with a player and a
 * walk node is then stepped. All of this works on a copy of the controller, which is written back
 * at the end only if it differs.
 */
#include "world/animation/animate_walks.hpp"

#include "world/animation/anim_state_machine.hpp"

#include <vector>

namespace velmora::client {
namespace {

// The engine's player behind the state machine's operations; marks it changed only when used.
class EnginePlayer final : public AnimPlayerOps {
  public:
    explicit EnginePlayer(Mut<AnimationPlayer> player) : player_(player) {}
    void stop_all() override { player_->stop_all(); }
    void play(AnimationNodeIndex node, RepeatMode mode) override { player_->play(node).set_repeat(mode); }

  private:
    Mut<AnimationPlayer> player_;
};

// Gives the found player a graph of the model's clips and remembers both.
void attach_graph(AnimCtl& ctl, Entity player, const AnimClips& clips, Commands& commands,
                  Assets<AnimationGraph>& graphs) {
    auto [graph, nodes] = build_anim_graph(clips);
    commands.entity(player).insert(AnimationGraphHandle{graphs.add(std::move(graph))});
    ctl.nodes = nodes;
    ctl.player = player;
}

} // namespace

std::optional<Entity> find_animation_player(Entity root, const Query<const Children&>& children,
                                            const Query<Mut<AnimationPlayer>>& players) {
    // Holds entities still to be tested. The search starts with the root's children, so a player
    // on the root itself is not found.
    std::vector<Entity> stack;
    if (const auto kids = children.get(root)) {
        stack = std::get<0>(*kids).entities;
    }
    while (!stack.empty()) {
        const Entity at = stack.back();
        stack.pop_back();
        if (players.contains(at)) {
            return at;
        }
        if (const auto kids = children.get(at)) {
            const std::vector<Entity>& below = std::get<0>(*kids).entities;
            // Children go on top of the stack, so a whole subtree is searched before the siblings
            // that were already waiting.
            stack.insert(stack.end(), below.begin(), below.end());
        }
    }
    return std::nullopt;
}

void animate_walks(Commands commands, ResMut<Assets<AnimationGraph>> graphs, Res<Time> time,
                   AnimatedModels models, Query<const Children&> children,
                   Query<Mut<AnimationPlayer>> players) {
    const double now = time->elapsed_seconds;
    models.each([&](Entity model, Mut<AnimCtl> ctl_ref, const AnimClips& clips, const Moving& moving,
                    const Seated* seated, bool two_handed) {
        // Changing the copy leaves the component untouched, so a model whose loop simply continues
        // is not reported as changed each frame.
        AnimCtl ctl = ctl_ref.get();
        if (!ctl.player) {
            const auto found = find_animation_player(model, children, players);
            if (!found) {
                return; // the scene has not spawned yet: look again next frame
            }
            // Fills the copy's player and nodes, so the code below can already use them in this
            // frame.
            attach_graph(ctl, *found, clips, commands, *graphs);
        }
        const auto player = players.get(*ctl.player);
        // When the player entity no longer matches or the model has no walk node, the step is
        // skipped and a pending attack stays pending.
        if (player && ctl.node(AnimSlot::Walk)) {
            EnginePlayer ops(std::get<0>(*player));
            // The seated component is optional; a model without one counts as standing.
            const AnimInputs inputs{moving.moving, seated != nullptr && seated->seated, two_handed};
            step_animation(ctl, inputs, now, ops);
        }
        ctl_ref.set_if_neq(ctl);
    });
}

} // namespace velmora::client
