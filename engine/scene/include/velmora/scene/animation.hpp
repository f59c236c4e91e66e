#pragma once

#include <velmora/asset/animation_clip.hpp>
#include <velmora/asset/handle.hpp>
#include <velmora/ecs/world.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmora {

using AnimationNodeIndex = std::uint32_t;

// The clips a player can play, one node per clip.
struct AnimationGraph {
    std::vector<Handle<AnimationClip>> clips;

    // One node per clip, in list order; returns the graph and the node indices.
    [[nodiscard]] static std::pair<AnimationGraph, std::vector<AnimationNodeIndex>>
    from_clips(std::vector<Handle<AnimationClip>> clips);
};

// Put on an entity with an `AnimationPlayer` to give the player its clips.
struct AnimationGraphHandle {
    Handle<AnimationGraph> graph;
};

enum class RepeatMode : std::uint8_t { Never, Forever };

// One playing graph node.
class ActiveAnimation {
  public:
    ActiveAnimation& repeat() { return set_repeat(RepeatMode::Forever); }
    ActiveAnimation& set_repeat(RepeatMode mode) {
        repeat_ = mode;
        return *this;
    }
    ActiveAnimation& set_speed(float speed) {
        speed_ = speed;
        return *this;
    }
    [[nodiscard]] RepeatMode repeat_mode() const { return repeat_; }
    [[nodiscard]] float speed() const { return speed_; }
    // Time into the clip, in seconds.
    [[nodiscard]] float seek_time() const { return seek_time_; }
    // A clip played once has reached its end (and holds its last pose).
    [[nodiscard]] bool is_finished() const { return finished_; }

    // Moves the time on by `seconds` (times the speed) for a clip of `duration`.
    void advance(float seconds, float duration);

  private:
    float seek_time_ = 0.0f;
    float speed_ = 1.0f;
    RepeatMode repeat_ = RepeatMode::Never;
    bool finished_ = false;
};

// Plays graph nodes on the node hierarchy below (and including) its entity. Clips find their
// target nodes by the names on the path from the hierarchy's root node, which is the entity
// carrying the player.
class AnimationPlayer {
  public:
    // Starts `node` from its beginning (restarting it when it was playing) with the default
    // settings: played once, speed 1.
    ActiveAnimation& play(AnimationNodeIndex node);
    void stop(AnimationNodeIndex node) { active_.erase(node); }
    void stop_all() { active_.clear(); }
    [[nodiscard]] bool is_playing(AnimationNodeIndex node) const { return active_.contains(node); }
    [[nodiscard]] const ActiveAnimation* animation(AnimationNodeIndex node) const;
    [[nodiscard]] ActiveAnimation* animation_mut(AnimationNodeIndex node);
    [[nodiscard]] const std::map<AnimationNodeIndex, ActiveAnimation>& playing() const { return active_; }
    [[nodiscard]] bool all_finished() const;

  private:
    friend void advance_animations(World& world, float seconds);
    std::map<AnimationNodeIndex, ActiveAnimation> active_;
    std::unordered_map<std::string, Entity> targets_; // name path -> node entity, found lazily
};

// Moves every player's animations on by `seconds` and writes the sampled poses into the
// `Transform`s of their target nodes. Nodes are applied in index order, so when two playing
// clips move the same property the higher node wins.
void advance_animations(World& world, float seconds);

} // namespace velmora
