/*
 * Plays animation clips on entity trees. A frame step takes the entities that have both a player
 * and an available graph, moves the clock of their active nodes, samples the clip's curves at the
 * new time and writes the result to the local Transform that a curve's name path leads to. Path
 * lookups are cached in the player. World matrices are not touched here, so transform propagation
 * has to run afterwards.
 */
#include <velmora/scene/animation.hpp>
#include <velmora/scene/transform.hpp>

#include <cmath>

namespace velmora {

std::pair<AnimationGraph, std::vector<AnimationNodeIndex>>
AnimationGraph::from_clips(std::vector<Handle<AnimationClip>> clips) {
    // Node i stands for clip i, which is how advance_animations later indexes `clips`. The size is
    // read before the vector is moved from.
    std::vector<AnimationNodeIndex> nodes(clips.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        nodes[i] = static_cast<AnimationNodeIndex>(i);
    }
    return {AnimationGraph{std::move(clips)}, std::move(nodes)};
}

void ActiveAnimation::advance(float seconds, float duration) {
    if (finished_ || !std::isfinite(seconds)) {
        return;
    }
    seek_time_ += seconds * speed_;
    // A clip without length, or a time that overflowed, cannot be wrapped or clamped. The clock
    // returns to 0 and a one-shot ends at once, while a repeating one stays active.
    if (!std::isfinite(seek_time_) || duration <= 0.0f) {
        seek_time_ = 0.0f;
        finished_ = repeat_ == RepeatMode::Never;
        return;
    }
    if (repeat_ == RepeatMode::Forever) {
        seek_time_ = std::fmod(seek_time_, duration);
        // fmod keeps the sign of the time, so playing backwards needs a shift: with duration 2, a
        // time of -0.25 becomes 1.75.
        if (seek_time_ < 0.0f) {
            seek_time_ += duration;
        }
    } else if (seek_time_ >= duration) {
        seek_time_ = duration;
        finished_ = true;
    } else if (seek_time_ < 0.0f) {
        seek_time_ = 0.0f;
        finished_ = true;
    }
}

ActiveAnimation& AnimationPlayer::play(AnimationNodeIndex node) {
    ActiveAnimation& a = active_[node];
    // Playing a node that is already active restarts it with default settings, so set speed and
    // repeat through the returned reference after this call.
    a = ActiveAnimation{};
    return a;
}

const ActiveAnimation* AnimationPlayer::animation(AnimationNodeIndex node) const {
    const auto it = active_.find(node);
    return it == active_.end() ? nullptr : &it->second;
}

ActiveAnimation* AnimationPlayer::animation_mut(AnimationNodeIndex node) {
    const auto it = active_.find(node);
    return it == active_.end() ? nullptr : &it->second;
}

// True for a player with nothing active. A node whose clip has not arrived is never advanced, so
// it keeps this false.
bool AnimationPlayer::all_finished() const {
    for (const auto& [node, a] : active_) {
        if (!a.is_finished()) {
            return false;
        }
    }
    return true;
}

namespace {

bool name_matches(const World& world, Entity e, const std::string& name) {
    const Name* n = world.get<Name>(e);
    return n == nullptr ? name.empty() : n->value == name;
}

// Walks the name path from the player's entity, which stands for the path's first entry.
Entity resolve(const World& world, Entity player, const std::vector<std::string>& path) {
    if (path.empty() || !name_matches(world, player, path.front())) {
        return Entity::null();
    }
    Entity at = player;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Children* kids = world.get<Children>(at);
        Entity next = Entity::null();
        if (kids != nullptr) {
            for (const Entity child : kids->entities) {
                // The first matching child is taken without backtracking: if two siblings share a
                // name, the path continues below the first one.
                if (name_matches(world, child, path[i])) {
                    next = child;
                    break;
                }
            }
        }
        if (next.is_null()) {
            return Entity::null();
        }
        at = next;
    }
    return at;
}

std::string path_key(const std::vector<std::string>& path) {
    std::string key;
    for (const std::string& part : path) {
        key += part;
        // The separator keeps different paths apart: {"a", "bc"} and {"ab", "c"} would otherwise
        // both give "abc".
        key += '\x1f';
    }
    return key;
}

} // namespace

void advance_animations(World& world, float seconds) {
    auto* players = world.find_storage<AnimationPlayer>();
    if (players == nullptr) {
        return;
    }
    for (std::uint32_t d = 0; d < players->size(); ++d) {
        const Entity e = players->entity_at(d);
        AnimationPlayer& player = players->at(d);
        const AnimationGraphHandle* graph_handle = world.get<AnimationGraphHandle>(e);
        const AnimationGraph* graph = graph_handle ? graph_handle->graph.get() : nullptr;
        if (graph == nullptr || player.active_.empty()) {
            continue;
        }
        for (auto& [node, active] : player.active_) {
            if (node >= graph->clips.size()) {
                continue;
            }
            const AnimationClip* clip = graph->clips[node].get();
            if (clip == nullptr) {
                continue; // still loading (or failed): the clip waits at its start
            }
            active.advance(seconds, clip->duration);
            for (std::size_t c = 0; c < clip->curves.size(); ++c) {
                const std::vector<std::string>& path = clip->curves[c].path;
                const std::string key = path_key(path);
                auto it = player.targets_.find(key);
                if (it == player.targets_.end() || !world.is_alive(it->second)) {
                    // The key may already exist with a dead entity, for instance after a scene was
                    // replaced, so the entry has to be overwritten and not just inserted.
                    it = player.targets_.insert_or_assign(key, resolve(world, e, path)).first;
                }
                if (it->second.is_null()) {
                    continue;
                }
                Transform* t = world.get_mut<Transform>(it->second);
                if (t == nullptr) {
                    continue;
                }
                const AnimationClip::Pose pose = clip->sample(c, active.seek_time());
                // Parts the curve does not drive keep their current value. Nothing is blended: if
                // two active nodes drive the same part, the one visited last wins.
                if (pose.translation) {
                    t->translation = *pose.translation;
                }
                if (pose.rotation) {
                    t->rotation = *pose.rotation;
                }
                if (pose.scale) {
                    t->scale = *pose.scale;
                }
            }
        }
    }
}

} // namespace velmora
