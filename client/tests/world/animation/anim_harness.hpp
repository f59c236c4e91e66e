#pragma once
// A headless app with the animation systems, and animated models whose scene (a chain of nodes
// with the animation player at its end) can be spawned later, as a loading glTF scene would be.
#include "state/fx_event.hpp"
#include "state/state.hpp"
#include "world/animation/anim_components.hpp"
#include "world/animation/animation_systems.hpp"
#include "world/entity_id.hpp"
#include "world/mirror_components.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/scene/animation.hpp>
#include <velmora/scene/transform.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace velmora::client::testing {

// A clip handle named `path` that is still loading (or has failed, with `failed`).
inline Handle<AnimationClip> clip_handle(const std::string& path, bool failed = false) {
    auto slot = std::make_shared<AssetSlot<AnimationClip>>();
    slot->path = path;
    slot->state = failed ? LoadState::Failed : LoadState::Loading;
    return Handle<AnimationClip>(std::move(slot));
}

// A character body's six clips, each named "<body>#<slot>".
inline AnimClips body_clips(const std::string& body) {
    static const char* names[] = {"walk", "attack", "idle", "sit", "attack2h", "idle2h"};
    AnimClips clips;
    for (std::size_t i = 0; i < ANIM_SLOT_COUNT; ++i) {
        clips.slots[i] = clip_handle(body + "#" + names[i]);
    }
    return clips;
}

// A monster's three clips: walk, attack and idle, idle again for sitting, nothing two-handed.
inline AnimClips mob_clips(const std::string& kind) {
    AnimClips clips;
    clips.slots[0] = clip_handle(kind + "#walk");
    clips.slots[1] = clip_handle(kind + "#attack");
    clips.slots[2] = clip_handle(kind + "#idle");
    clips.slots[3] = clips.slots[2];
    return clips;
}

class AnimApp {
  public:
    explicit AnimApp(AppState state = AppState::Game) {
        app.set_strict(true);
        app.insert_resource(ManualTimeStep{0.1});
        app.init_state(state);
        add_animation_systems(app);
    }

    World& world() { return app.world(); }
    void update(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            app.update();
        }
    }
    void go_to(AppState state) {
        world().resource_mut<NextState<AppState>>()->set(state);
        app.update();
    }

    // A model root as the mirroring spawns it, before its scene has spawned.
    Entity spawn_model(EntityId id, AnimClips clips) {
        return world().spawn(std::move(id), std::move(clips), AnimCtl{}, Moving{}, Transform{});
    }
    // The model's scene: `depth` nested nodes below the root, the deepest carrying the player.
    Entity spawn_scene(Entity root, int depth = 3) {
        Entity parent = root;
        for (int level = 0; level < depth; ++level) {
            const Entity node = world().spawn(Name{"node" + std::to_string(level)}, Transform{});
            EXPECT_TRUE(world().set_parent(node, parent));
            parent = node;
        }
        world().insert(parent, AnimationPlayer{});
        return parent;
    }

    void swing(std::string attacker_id, proto::TargetType type) {
        FxEvent::Swing swing;
        swing.attacker_id = std::move(attacker_id);
        swing.attacker_type = type;
        swing.damage = 7;
        world().resource_mut<Messages<FxEvent>>()->write(FxEvent{swing});
    }
    void write(FxEvent event) { world().resource_mut<Messages<FxEvent>>()->write(std::move(event)); }

    const AnimCtl& ctl(Entity model) { return *world().get<AnimCtl>(model); }
    AnimationPlayer& player(Entity at) { return *world().get_mut<AnimationPlayer>(at); }
    // The node of `slot` on `model`, which must have found its player.
    AnimationNodeIndex node(Entity model, AnimSlot slot) {
        const auto& n = ctl(model).node(slot);
        EXPECT_TRUE(n.has_value());
        return n.value_or(999);
    }
    // The clip behind the single node that `at`'s player plays, with its repeat mode, as
    // "<clip path> loop|once"; "<nothing>" or "<several>" otherwise.
    std::string playing(Entity at) {
        const AnimationPlayer& p = *world().get<AnimationPlayer>(at);
        if (p.playing().size() != 1) {
            return p.playing().empty() ? "<nothing>" : "<several>";
        }
        const auto& [node, active] = *p.playing().begin();
        const auto* handle = world().get<AnimationGraphHandle>(at);
        const AnimationGraph* graph = handle != nullptr ? handle->graph.get() : nullptr;
        if (graph == nullptr || node >= graph->clips.size()) {
            return "<no graph>";
        }
        return graph->clips[node].path() + (active.repeat_mode() == RepeatMode::Forever ? " loop" : " once");
    }

    App app;
};

} // namespace velmora::client::testing
