/*
 * Makes the entity world match the latest world snapshot, once per frame. Existing entities are
 * indexed by identity, then each snapshot list is walked: a known object is marked seen and, if
 * living, gets new targets, while an unknown one is spawned. Whatever stays unmarked is despawned
 * at the end. Monsters have to be walked before corpses, since a body tips over only if a monster
 * near it has gone unmarked. Spawns and despawns are queued as commands, whereas targets, headings
 * and walking state are written straight into the components.
 */
#include "world/entities/sync_entities.hpp"

#include "map/map_queries.hpp"
#include "world/animation/anim_components.hpp"
#include "world/animation/class_clips.hpp"
#include "world/asset_picks.hpp"
#include "world/entities/corpse_components.hpp"
#include "world/entities/entity_pose.hpp"
#include "world/entities/gear_attach.hpp"
#include "world/entities/mirror_index.hpp"
#include "world/entities/moving_rule.hpp"
#include "world/game_entity.hpp"

#include <velmora/app/log.hpp>
#include <velmora/scene/gltf_scene.hpp>

#include <glm/gtx/norm.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace velmora::client {
namespace {

// A body this close to a monster that vanished in the same frame is that monster falling.
constexpr float TUMBLE_RANGE_SQ = 9.0f;
constexpr float CORPSE_SCALE = 0.9f;

// What a new living entity looks like: its model and, for animated ones, its clips.
struct Look {
    Handle<GltfScene> model;
    std::optional<AnimClips> clips;
};

// Monsters walk, attack and idle; they sit with the idle clip and have no two-handed clips.
AnimClips mob_clips(const MobClipSet& set) {
    AnimClips clips;
    clips.slots[static_cast<std::size_t>(AnimSlot::Walk)] = set[0];
    clips.slots[static_cast<std::size_t>(AnimSlot::Attack)] = set[1];
    clips.slots[static_cast<std::size_t>(AnimSlot::Idle)] = set[2];
    clips.slots[static_cast<std::size_t>(AnimSlot::Sit)] = set[2];
    return clips;
}

std::string describe(const EntityId& id) {
    static constexpr const char* kinds[] = {"character", "mob", "npc", "node", "house", "chest", "corpse"};
    // The kind's numeric value is the index into the table, so the names have to follow the enum's
    // order. Tile ids get no suffix; a number gives text such as "mob 12".
    const auto kind = static_cast<std::size_t>(id.kind);
    std::string out = kind < std::size(kinds) ? kinds[kind] : "object";
    if (const auto* text = std::get_if<std::string>(&id.payload)) {
        out += " '" + *text + "'";
    } else if (const auto* number = std::get_if<std::uint32_t>(&id.payload)) {
        out += " " + std::to_string(*number);
    }
    return out;
}

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// One frame of mirroring: the index of the existing entities, which of them this snapshot still
// holds, and the deferred changes.
class MirrorFrame {
  public:
    // Everything but the key and the frame time is held by reference, so the caller's assets,
    // commands, index and reports have to outlive this object.
    MirrorFrame(const WorldAssets& assets, std::string own_key, float dt, Commands& commands,
                FrameIndex<MirroredEntity>& index, NonFiniteReports& reports)
        : assets_(assets), own_key_(std::move(own_key)), dt_(dt), commands_(commands), index_(index),
          reports_(reports) {}

    void index(const MirroredEntities& entities, std::size_t expected) {
        index_.reset(expected);
        entities.each([&](Entity e, const EntityId& id, RenderTarget& target, YawTarget& yaw,
                          const Transform& transform, Moving* moving, Seated* seated,
                          const HouseLook* house) {
            // The entry points into the entity's components, so later steps write through it. It
            // is meant for this frame only, and the next reset discards it.
            index_.insert(key_of(id), MirroredEntity{e, &target, &yaw, &transform, moving, seated, house});
        });
    }

    void characters(const proto::WorldSnapshot& snapshot) {
        for (const auto& [key, character] : snapshot.characters) {
            // Identity and look are passed as callables so that they are built only when needed:
            // an entity that already exists and has finite values costs no id string and no asset
            // lookup.
            spawn_living_entity(
                text_key(EntityIdKind::Character, key), character.pos, character.yaw, character.seated,
                [&] { return EntityId::character(key); },
                [&] {
                    ClassAssets body = pick_class_assets(assets_, character.class_name);
                    return Look{std::move(body.scene), class_anim_clips(body.clips)};
                });
        }
    }

    void mobs(const proto::WorldSnapshot& snapshot) {
        for (const auto& [number, mob] : snapshot.mobs) {
            spawn_living_entity(
                number_key(EntityIdKind::Mob, number), mob.pos, mob.yaw, std::nullopt,
                [&] { return EntityId::mob(number); },
                [&] {
                    return Look{pick_kind_asset(assets_, mob.kind),
                                mob_clips(pick_kind_clips(assets_, mob.kind))};
                });
        }
    }

    void npcs(const proto::WorldSnapshot& snapshot) {
        for (const auto& [npc_id, npc] : snapshot.npcs) {
            spawn_living_entity(
                text_key(EntityIdKind::Npc, npc_id), npc.pos, npc.yaw, std::nullopt,
                [&] { return EntityId::npc(npc_id); },
                [&] {
                    return Look{pick_npc_scene(assets_, npc_id), std::nullopt};
                });
        }
    }

    // Bodies are placed once. Every monster of the snapshot must be marked seen by now, so that
    // the monsters that have just vanished can be told apart.
    void corpses(const proto::WorldSnapshot& snapshot) {
        for (const auto& [number, corpse] : snapshot.corpses) {
            if (MirroredEntity* existing = index_.find(number_key(EntityIdKind::Corpse, number))) {
                // An existing body is left alone, its position not even read, because the tumble
                // and ground systems handle its pose from here on.
                existing->seen = true;
                continue;
            }
            const std::optional<glm::vec3> target =
                ground_target(corpse.pos, [&] { return EntityId::corpse(number); });
            if (!target) {
                continue;
            }
            const float yaw = corpse_yaw(number);
            const bool falls = monster_vanished_near(*target);
            // A falling body starts upright, and the tumble system rotates it to the same lying
            // pose the other bodies get at once. With no monster known before, as on the first
            // snapshot, bodies appear already lying.
            const glm::quat rotation = falls ? yaw_rotation(yaw) : corpse_lying_rotation(yaw);
            auto entity =
                spawn_root(EntityId::corpse(number), *target, yaw, pick_kind_asset(assets_, corpse.kind),
                           Transform{*target, rotation, glm::vec3(CORPSE_SCALE)});
            // Kept apart from the transform, whose height the ground system changes.
            entity.insert(CorpseGround{target->y});
            if (falls) {
                entity.insert(CorpseTumble{});
            }
        }
    }

    // Buildings are placed once; a different building at the same tile replaces the old one. Of
    // two buildings listed at one tile the first counts.
    void houses(const proto::WorldSnapshot& snapshot) {
        TileSet listed;
        for (const proto::HouseSnapshot& house : snapshot.houses) {
            const TilePos tile{house.tx, house.ty};
            if (!listed.insert(tile).second) {
                continue;
            }
            const HouseLook look{house.kind, house.facing};
            if (MirroredEntity* existing = index_.find(tile_key(EntityIdKind::House, tile))) {
                // Marked even when it is about to be replaced, so that despawn_missing does not
                // despawn the old entity a second time.
                existing->seen = true;
                // An entity without a HouseLook cannot be compared, so it is replaced as well.
                if (existing->house != nullptr && *existing->house == look) {
                    continue;
                }
                commands_.entity(existing->entity).despawn();
            }
            const HousePlacement place = house_placement(house);
            const glm::vec3 target{place.centre_x, map::height_at(place.centre_x, place.centre_z),
                                   place.centre_z};
            spawn_root(EntityId::house(tile), target, place.heading, pick_house_scene(assets_, house.kind),
                       Transform{target, yaw_rotation(place.heading), glm::vec3(1.0f)})
                .insert(look);
        }
    }

    void despawn_missing(const proto::WorldSnapshot& snapshot) {
        index_.for_each([&](const IdKey&, const MirroredEntity& m) {
            // Has to run after every list has been walked; an earlier call would remove objects
            // not reached yet. Entities spawned this frame are not in the index and so are not
            // touched.
            if (!m.seen) {
                commands_.entity(m.entity).despawn();
            }
        });
        // Forget the reports of objects that have gone, so a returning one is reported again.
        std::erase_if(reports_.reported, [&](const EntityId& id) { return !listed_in(snapshot, id); });
    }

  private:
    // A character, monster or NPC: updated in place when it has an entity, else spawned with the
    // identity that `make_id` gives and the look that `make_look` gives.
    template <class MakeId, class MakeLook>
    void spawn_living_entity(const IdKey& key, const proto::GroundPos& pos, float yaw,
                             std::optional<bool> seated, MakeId&& make_id, MakeLook&& make_look) {
        // Worked out before the lookup, so a bad position is reported for known and new entities
        // alike.
        const std::optional<glm::vec3> target = ground_target(pos, make_id);
        std::optional<float> heading;
        if (std::isfinite(yaw)) {
            heading = yaw;
        } else {
            report(make_id(), "heading");
        }
        if (MirroredEntity* existing = index_.find(key)) {
            // Set whatever the values were: a listed object with a bad position or heading stays
            // alive and keeps its last good one.
            existing->seen = true;
            update_living(*existing, target, heading, seated);
            return;
        }
        // Nowhere to put it yet: it is spawned once the server sends a usable position.
        if (!target) {
            return;
        }
        // A bad heading does not hold up the spawn; it starts at 0 and the next finite one
        // replaces it.
        spawn_new_living(make_id(), *target, heading.value_or(0.0f), seated, make_look());
    }

    void update_living(const MirroredEntity& m, const std::optional<glm::vec3>& target,
                       std::optional<float> yaw, std::optional<bool> seated) {
        // Without a usable position the old target is kept, which counts as a shift of 0, so the
        // walk can time out.
        const glm::vec3 next = target.value_or(m.target->position);
        if (m.moving != nullptr) {
            // Has to run before the target is overwritten below: it compares the new target with
            // the old one, and the old one with the model. A target going from x = 2.0 to 2.1
            // gives a squared shift of about 0.01, above the 1e-6 threshold, and restarts the
            // still time.
            update_moving(*m.moving, glm::distance2(next, m.target->position),
                          glm::distance2(m.target->position, m.transform->translation), dt_);
        }
        if (seated && m.seated != nullptr) {
            m.seated->seated = *seated;
        }
        m.target->position = next;
        if (yaw) {
            m.yaw->yaw = *yaw;
        }
    }

    void spawn_new_living(EntityId id, const glm::vec3& target, float yaw, std::optional<bool> seated,
                          Look look) {
        // Both flags are read before the id is moved into the spawn. The kind test comes first
        // because std::get throws when the payload holds no string.
        const bool character = id.kind == EntityIdKind::Character;
        const bool own = character && std::get<std::string>(id.payload) == own_key_;
        auto entity = spawn_root(std::move(id), target, yaw, std::move(look.model),
                                 Transform{target, yaw_rotation(yaw), glm::vec3(1.0f)});
        if (look.clips) {
            // Clips, their control and the walking state are added together, so an entity spawned
            // without clips has no Moving for update_living to update.
            entity.insert(std::move(*look.clips), AnimCtl{}, Moving{});
        }
        if (seated) {
            entity.insert(Seated{*seated});
        }
        if (character) {
            entity.insert(GearAttach{});
        }
        if (own) {
            entity.insert(LocalPlayer{});
        }
    }

    EntityCommands spawn_root(EntityId id, const glm::vec3& target, float yaw, Handle<GltfScene> model,
                              const Transform& transform) {
        return commands_.spawn(std::move(id), RenderTarget{target}, YawTarget{yaw}, GameEntity{},
                               SceneRoot{std::move(model)}, transform, GlobalTransform{transform.matrix()},
                               Visibility::Inherited, InheritedVisibility{});
    }

    // The place on the ground of a server position; none (and reported) when it is not finite.
    template <class MakeId>
    std::optional<glm::vec3> ground_target(const proto::GroundPos& pos, MakeId&& make_id) {
        const glm::vec3 target{pos.x, map::height_at(pos.x, pos.z), pos.z};
        // Tests the looked-up height as well as the server's x and z.
        if (!finite(target)) {
            report(make_id(), "position");
            return std::nullopt;
        }
        return target;
    }

    void report(EntityId id, const char* what) {
        // Described first, because the id is moved into the set on the next line. The set lets one
        // warning through per object, however many frames or values are bad, until despawn_missing
        // forgets it.
        const std::string name = describe(id);
        if (reports_.reported.insert(std::move(id)).second) {
            log::logger("client::world")->warn("ignoring a non-finite {} from the server for {}", what, name);
        }
    }

    static bool listed_in(const proto::WorldSnapshot& snapshot, const EntityId& id) {
        const auto* text = std::get_if<std::string>(&id.payload);
        const auto* number = std::get_if<std::uint32_t>(&id.payload);
        switch (id.kind) {
        case EntityIdKind::Character:
            return text != nullptr && snapshot.characters.contains(*text);
        case EntityIdKind::Npc:
            return text != nullptr && snapshot.npcs.contains(*text);
        case EntityIdKind::Mob:
            return number != nullptr && snapshot.mobs.contains(*number);
        case EntityIdKind::Corpse:
            return number != nullptr && snapshot.corpses.contains(*number);
        default:
            return false;
        }
    }

    bool monster_vanished_near(const glm::vec3& place) {
        // The list is built at the first new corpse and reused for the rest of the frame, so
        // monsters must not be marked seen after that.
        if (!vanished_) {
            vanished_.emplace();
            index_.for_each([&](const IdKey& key, const MirroredEntity& m) {
                if (key.kind == EntityIdKind::Mob && !m.seen) {
                    // The last target, not the drawn position, which may lag behind it.
                    vanished_->push_back(m.target->position);
                }
            });
        }
        for (const glm::vec3& last : *vanished_) {
            // In squared units, 9 means nearer than 3 units, height included. A gap of 2 in x and
            // 2 in z gives 8 and matches; 3 in x alone gives 9 and does not.
            if (glm::distance2(last, place) < TUMBLE_RANGE_SQ) {
                return true;
            }
        }
        return false;
    }

    const WorldAssets& assets_;
    std::string own_key_;
    float dt_;
    Commands& commands_;
    FrameIndex<MirroredEntity>& index_;
    NonFiniteReports& reports_;
    // The last targets of the monsters that left the snapshot this frame; found on first need.
    std::optional<std::vector<glm::vec3>> vanished_;
};

} // namespace

void sync_entities(Opt<Res<WorldAssets>> assets, Res<WorldState> world, Res<Session> session, Res<Time> time,
                   MirroredEntities entities, Commands commands, Local<MirrorScratch> scratch) {
    // Until the assets exist and a first snapshot has arrived nothing is touched; mirroring an
    // empty snapshot would despawn every indexed entity.
    if (!assets || !world->received) {
        return;
    }
    const proto::WorldSnapshot& snapshot = world->snapshot;
    MirrorFrame frame(**assets, character_key(*session), static_cast<float>(time->delta_seconds), commands,
                      scratch->index, scratch->reports);
    frame.index(entities, snapshot.characters.size() + snapshot.mobs.size() + snapshot.npcs.size() +
                              snapshot.corpses.size() + snapshot.houses.size());
    frame.characters(snapshot);
    frame.mobs(snapshot);
    frame.npcs(snapshot);
    frame.corpses(snapshot);
    frame.houses(snapshot);
    frame.despawn_missing(snapshot);
}

} // namespace velmora::client
