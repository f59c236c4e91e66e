/*
 * Runs the entity systems in a small app whose frame time is a fixed step and whose asset handles
 * carry nothing but a path. A test edits the snapshot through a reference into the world's
 * resources, calls update so that the systems see the edit, then looks the entity up by its id and
 * reads its components. Models and clips are told apart by comparing paths, so the path built for
 * an asset and the path a test expects must have the same form. The snapshot builders fill in what
 * the test passes and leave the other fields at their defaults.
 */
#pragma once
// A headless app with the world's entity systems in the Game state, stand-in assets whose handles
// tell apart by their paths, and helpers to edit the snapshot and find the mirrored entities.
#include "state/state.hpp"
#include "world/entities/entity_systems.hpp"
#include "world/entity_id.hpp"
#include "world/mirror_components.hpp"
#include "world/world_assets.hpp"

#include <velmora/app/app.hpp>
#include <velmora/scene/gltf_scene.hpp>
#include <velmora/scene/transform.hpp>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::client::testing {

// A handle that never loads, named by `path`.
template <class T>
Handle<T> named_handle(const std::string& path) {
    auto slot = std::make_shared<AssetSlot<T>>();
    slot->path = path;
    return Handle<T>(std::move(slot));
}

inline ClipSet clip_set(const std::string& body) {
    ClipSet clips;
    // The number in the path is the index in the set, so index 5 of body_rogue reads
    // "body_rogue#Animation5". Tests use this to see which index an animation slot was filled
    // from.
    for (std::size_t i = 0; i < clips.size(); ++i) {
        clips[i] = named_handle<AnimationClip>(body + "#Animation" + std::to_string(i));
    }
    return clips;
}

// The position in this list is the numeric mob kind, because stand_in_assets copies entry i to mob
// scene i. The order must therefore follow the enum, or tests would expect the wrong model for a
// kind.
inline const std::array<const char*, MOB_KIND_COUNT> MOB_MODEL_NAMES = {
    "skeleton", "goblin",        "orc",      "ghoul",       "troll",      "golem",
    "banshee",  "shadowstalker", "minotaur", "deathknight", "frostgiant", "lich"};

// Each name serves twice in stand_in_assets: as the key of the vendor scene and as the model name
// in its path.
inline const std::array<const char*, 9> VENDOR_VARIANTS = {
    "vendor_cloth", "vendor_leather", "vendor_studded", "vendor_chain",  "vendor_splint",
    "vendor_plate", "vendor_shield",  "vendor_cloak",   "vendor_weapons"};

inline Handle<GltfScene> scene_of(const std::string& name) {
    return named_handle<GltfScene>("models/" + name + ".glb#Scene0");
}

// Every model and clip the mirroring picks from, each with its own path.
inline WorldAssets stand_in_assets() {
    WorldAssets a;
    a.player_scene = scene_of("player");
    a.warrior_body = scene_of("body_warrior");
    a.rogue_body = scene_of("body_rogue");
    a.priest_body = scene_of("body_priest");
    a.warrior_clips = clip_set("body_warrior");
    a.rogue_clips = clip_set("body_rogue");
    a.priest_clips = clip_set("body_priest");
    for (std::size_t kind = 0; kind < MOB_KIND_COUNT; ++kind) {
        a.mob_scenes[kind] = scene_of(MOB_MODEL_NAMES[kind]);
        // Monsters have three clips, and the spawning test expects 0 to be the walk, 1 the attack
        // and 2 the idle.
        for (std::size_t clip = 0; clip < 3; ++clip) {
            a.mob_clips[kind][clip] = named_handle<AnimationClip>(std::string(MOB_MODEL_NAMES[kind]) +
                                                                  "#Animation" + std::to_string(clip));
        }
    }
    a.vendor_scene = scene_of("vendor");
    for (const char* name : VENDOR_VARIANTS) {
        a.vendor_scenes.emplace(name, scene_of(name));
    }
    a.campfire_scene = scene_of("campfire");
    a.house_small_scene = scene_of("house_small");
    a.chapel_scene = scene_of("chapel");
    a.tavern_scene = scene_of("tavern");
    a.timberwick_scene = scene_of("timberwick");
    return a;
}

class MirrorApp {
  public:
    explicit MirrorApp(double step_seconds = 1.0 / 60.0, bool with_assets = true) {
        app.set_strict(true);
        // Frame time comes from this step and not from the clock, so tests can work out how far a
        // model gets in a given number of updates. The first update passes no time; the step
        // counts from the second.
        app.insert_resource(ManualTimeStep{step_seconds});
        app.init_state(AppState::Game).init_resource<WorldState>().init_resource<Session>();
        // Leaving the assets out lets a test check that objects are not spawned while the resource
        // is missing.
        if (with_assets) {
            app.insert_resource(stand_in_assets());
        }
        add_entity_systems(app);
        // These two names make "ann:bo" the key of the player's own character, in lower case with
        // a colon between them.
        session().account_name = "Ann";
        session().character_name = "Bo";
        // The mirroring waits for this flag. It is set here so that most tests can fill the
        // snapshot and update at once.
        world_state().received = true;
    }

    WorldState& world_state() { return *app.world().resource_mut<WorldState>(); }
    // Tests hold references to the lists inside this snapshot across updates, so edits must change
    // the lists in place.
    proto::WorldSnapshot& snapshot() { return world_state().snapshot; }
    Session& session() { return *app.world().resource_mut<Session>(); }
    World& world() { return app.world(); }
    void update(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            app.update();
        }
    }

    // The entity mirroring `id`; null when there is none. Fails the test when there are several.
    Entity find(const EntityId& id) {
        // A default entity is null, which is what comes back when nothing matches. The loop does
        // not stop at the first match, since it has to count duplicates; with several, the last
        // one met is returned.
        Entity found;
        int count = 0;
        for (auto [e, eid] : query<Entity, const EntityId&>(app.world())) {
            if (eid == id) {
                found = e;
                ++count;
            }
        }
        // An EXPECT is used because the ASSERT macros return without a value and so do not compile
        // in a function that returns one.
        EXPECT_LE(count, 1) << "one entity per object";
        return found;
    }
    std::size_t count(EntityIdKind kind) {
        std::size_t n = 0;
        for (auto [e, eid] : query<Entity, const EntityId&>(app.world())) {
            n += eid.kind == kind ? 1 : 0;
        }
        return n;
    }
    template <class T>
    const T* get(Entity e) {
        return app.world().get<T>(e);
    }
    template <class T>
    bool has(Entity e) {
        return app.world().has<T>(e);
    }
    // The path of the model an entity shows.
    std::string model_of(Entity e) {
        const SceneRoot* root = get<SceneRoot>(e);
        // An entity without a scene gives a readable text, so the comparison in the test fails
        // with a message instead of reading through a null pointer.
        return root != nullptr ? root->scene.path() : std::string("<none>");
    }

    // Public so that a test can reach what the helpers do not cover, such as queuing another app
    // state.
    App app;
};

// The value stored under `key`, which must be there.
template <class K, class V, class Key>
V& entry(proto::HashMap<K, V>& map, const Key& key) {
    const auto it = map.find(key);
    EXPECT_NE(it, map.end());
    return it->second;
}

// The map without `key`, entries otherwise in their order.
template <class K, class V, class Key>
void erase_key(proto::HashMap<K, V>& map, const Key& key) {
    proto::HashMap<K, V> kept;
    for (auto& [k, v] : map) {
        if (!(k == key)) {
            kept.insert_or_assign(k, v);
        }
    }
    // The contents are replaced but the map object stays, so references a test took to it remain
    // valid. When the key is absent the result has the same entries as before.
    map = std::move(kept);
}

inline proto::CharacterSnapshot character(float x, float z, float yaw = 0.0f,
                                          std::string class_name = "Warrior") {
    proto::CharacterSnapshot c;
    c.pos = {x, z};
    c.yaw = yaw;
    c.class_name = std::move(class_name);
    return c;
}

// The number goes into the snapshot's own id field. The caller also uses it as the map key, and
// the two should agree.
inline proto::MobSnapshot mob(std::uint32_t number, proto::MobKind kind, float x, float z, float yaw = 0.0f) {
    proto::MobSnapshot m;
    m.id = number;
    m.kind = kind;
    m.pos = {x, z};
    m.yaw = yaw;
    return m;
}

inline proto::NpcSnapshot npc(float x, float z, float yaw = 0.0f) {
    proto::NpcSnapshot n;
    n.pos = {x, z};
    n.yaw = yaw;
    return n;
}

inline proto::CorpseSnapshot corpse(std::uint32_t number, proto::MobKind kind, float x, float z) {
    proto::CorpseSnapshot c;
    c.id = number;
    c.kind = kind;
    c.pos = {x, z};
    return c;
}

// The tile's ty runs along the world's z axis: a building at ty = 20 gets its centre_z from 20.
inline proto::HouseSnapshot house(std::int32_t tx, std::int32_t ty, proto::HouseKind kind,
                                  proto::Facing facing = proto::Facing::Unrotated) {
    proto::HouseSnapshot h;
    h.tx = tx;
    h.ty = ty;
    h.kind = kind;
    h.facing = facing;
    return h;
}

} // namespace velmora::client::testing
