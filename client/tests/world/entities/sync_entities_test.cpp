// Mirroring the snapshot: one entity per object, spawned, retargeted and despawned as the
// snapshot changes.
#include "map/map_queries.hpp"
#include "world/animation/anim_components.hpp"
#include "world/entities/corpse_components.hpp"
#include "world/entities/gear_attach.hpp"
#include "world/entities/mirror_harness.hpp"
#include "world/game_entity.hpp"
#include "world/mirror_components.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace velmora::client {
namespace {

using namespace testing;
using proto::MobKind;

// The expected height comes from the map itself, so the tests do not depend on the shape of the
// ground at the places they use.
glm::vec3 on_ground(float x, float z) {
    return {x, map::height_at(x, z), z};
}

void expect_near(const glm::vec3& got, const glm::vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

// A slot may hold no clip. It then reads "<empty>", so a test can check for a missing clip by text
// like for any other.
std::string clip_path(const AnimClips& clips, AnimSlot slot) {
    return clips[slot] ? clips[slot]->path() : std::string("<empty>");
}

TEST(SyncEntities, SpawnsEachObjectWithTheIdentityAndPartsOfItsKind) {
    MirrorApp m;
    auto& s = m.snapshot();
    // "ann:bo" is the key that the harness's account and character names lead to, so this
    // character is the player's own and "cid:eve" is someone else's.
    s.characters.insert_or_assign("ann:bo", character(101.5f, 102.25f, 0.7f, "Rogue"));
    // The builder does not set this field, so it is changed on the stored entry. The other
    // character keeps the default and serves as the contrast below.
    entry(s.characters, "ann:bo").seated = true;
    s.characters.insert_or_assign("cid:eve", character(110.0f, 95.0f, -1.2f, "Priest"));
    s.mobs.insert_or_assign(77u, mob(77, MobKind::StoneGolem, 120.0f, 130.0f, 2.0f));
    s.npcs.insert_or_assign("vendor_cloak", npc(90.0f, 91.0f, 1.1f));
    // The number lies above 2147483647, the largest signed 32-bit value, so an id that passed
    // through a signed type would no longer be found.
    s.corpses.insert_or_assign(4000000001u, corpse(4000000001u, MobKind::Lich, 60.0f, 61.0f));
    // A negative tile x, to show that the sign survives in the building's id.
    s.houses.push_back(house(-7, 40, proto::HouseKind::Tavern));
    m.update();

    const Entity own = m.find(EntityId::character("ann:bo"));
    const Entity other = m.find(EntityId::character("cid:eve"));
    const Entity golem = m.find(EntityId::mob(77));
    const Entity vendor = m.find(EntityId::npc("vendor_cloak"));
    const Entity body = m.find(EntityId::corpse(4000000001u));
    const Entity tavern = m.find(EntityId::house(TilePos{-7, 40}));
    // These two parts are common to all six objects, the corpse and the building included, so they
    // are checked in one loop.
    for (const Entity e : {own, other, golem, vendor, body, tavern}) {
        ASSERT_FALSE(e.is_null());
        EXPECT_TRUE(m.has<GameEntity>(e));
        EXPECT_TRUE(m.has<YawTarget>(e));
    }
    EXPECT_EQ(m.count(EntityIdKind::Node), 0u);
    EXPECT_EQ(m.count(EntityIdKind::Chest), 0u);

    // Targets stand on the ground; the model starts on its target, facing its heading.
    expect_near(m.get<RenderTarget>(own)->position, on_ground(101.5f, 102.25f));
    expect_near(m.get<Transform>(own)->translation, on_ground(101.5f, 102.25f));
    EXPECT_FLOAT_EQ(m.get<YawTarget>(own)->yaw, 0.7f);
    // For a heading of 0.7 about +y the quaternion's y is the sine of half the angle, sin(0.35).
    // The model is therefore already turned on its first frame and does not swing round from 0.
    EXPECT_NEAR(m.get<Transform>(own)->rotation.y, std::sin(0.35f), 1e-6f);
    EXPECT_FLOAT_EQ(m.get<YawTarget>(golem)->yaw, 2.0f);
    EXPECT_FLOAT_EQ(m.get<YawTarget>(vendor)->yaw, 1.1f);

    // Characters: class body and clips, sitting state, gear; the own one marked.
    EXPECT_EQ(m.model_of(own), "models/body_rogue.glb#Scene0");
    EXPECT_EQ(m.model_of(other), "models/body_priest.glb#Scene0");
    // The clip's number is its index in the class's set, so this also fixes that the slot is
    // filled from index 5, and from the Rogue's set and not another class's.
    EXPECT_EQ(clip_path(*m.get<AnimClips>(own), AnimSlot::TwoHandedIdle), "body_rogue#Animation5");
    EXPECT_TRUE(m.get<Seated>(own)->seated);
    EXPECT_FALSE(m.get<Seated>(other)->seated);
    EXPECT_TRUE(m.has<GearAttach>(own));
    EXPECT_TRUE(m.get<GearAttach>(other)->anchors.empty());
    EXPECT_FALSE(m.get<GearAttach>(other)->walked);
    EXPECT_TRUE(m.has<LocalPlayer>(own));
    EXPECT_FALSE(m.has<LocalPlayer>(other));
    // The spawn does not count as a move: the character appears standing, with no still time
    // gathered yet.
    EXPECT_EQ(m.get<Moving>(own)->still_time, 0.0f);
    EXPECT_FALSE(m.get<Moving>(own)->moving);
    EXPECT_TRUE(m.has<AnimCtl>(own));

    // Monsters: their kind's model and three clips, idle again as the sit clip; no gear, no seat.
    EXPECT_EQ(m.model_of(golem), "models/golem.glb#Scene0");
    const AnimClips& clips = *m.get<AnimClips>(golem);
    EXPECT_EQ(clip_path(clips, AnimSlot::Walk), "golem#Animation0");
    EXPECT_EQ(clip_path(clips, AnimSlot::Attack), "golem#Animation1");
    EXPECT_EQ(clip_path(clips, AnimSlot::Idle), "golem#Animation2");
    EXPECT_EQ(clip_path(clips, AnimSlot::Sit), "golem#Animation2");
    // A monster has three clips and none of them is for two-handed weapons, so these slots must
    // stay empty instead of borrowing another clip.
    EXPECT_EQ(clip_path(clips, AnimSlot::TwoHandedAttack), "<empty>");
    EXPECT_EQ(clip_path(clips, AnimSlot::TwoHandedIdle), "<empty>");
    EXPECT_TRUE(m.has<Moving>(golem) && m.has<AnimCtl>(golem));
    EXPECT_FALSE(m.has<Seated>(golem) || m.has<GearAttach>(golem) || m.has<LocalPlayer>(golem));

    // NPCs are never animated.
    EXPECT_EQ(m.model_of(vendor), "models/vendor_cloak.glb#Scene0");
    EXPECT_FALSE(m.has<AnimClips>(vendor) || m.has<AnimCtl>(vendor) || m.has<Moving>(vendor) ||
                 m.has<Seated>(vendor) || m.has<GearAttach>(vendor));

    // A corpse shows the dead monster's model, shrunk, resting on the ground height.
    EXPECT_EQ(m.model_of(body), "models/lich.glb#Scene0");
    EXPECT_EQ(m.get<Transform>(body)->scale, glm::vec3(0.9f));
    // The height is read from the corpse's own ground part and not from its transform, so this
    // check does not depend on how the lying body is placed.
    EXPECT_FLOAT_EQ(m.get<CorpseGround>(body)->ground_y, map::height_at(60.0f, 61.0f));
    EXPECT_FALSE(m.has<AnimClips>(body) || m.has<Moving>(body));

    EXPECT_EQ(m.model_of(tavern), "models/tavern.glb#Scene0");
    EXPECT_EQ(m.get<Transform>(tavern)->scale, glm::vec3(1.0f));
}

TEST(SyncEntities, OnlyTheCharacterWithTheExactOwnKeyIsThePlayer) {
    MirrorApp m;
    // The account name has a capital outside ASCII. It must be lowered too for the key to come out
    // as "åsa:bo".
    m.session().account_name = "ÅSA";
    m.session().character_name = "Bo";
    const std::string own = "åsa:bo";
    // Near misses of the own key: a capital in either half, a space at the end, a missing last
    // letter, and a plain "a" in place of "å". The last one ends in a zero byte: "å" takes two
    // bytes in UTF-8, so "åsa:bo" is 7 bytes long and length 8 keeps the zero. A comparison that
    // stops at a zero byte would take it for the own key.
    const std::string others[] = {"Åsa:bo", "åsa:Bo", "åsa:bo ",
                                  "åsa:b",  "asa:bo", std::string("åsa:bo\0", 8)};
    m.snapshot().characters.insert_or_assign(own, character(100.0f, 100.0f));
    float x = 101.0f;
    for (const std::string& key : others) {
        m.snapshot().characters.insert_or_assign(key, character(x, 100.0f));
        x += 1.0f;
    }
    m.update();
    EXPECT_TRUE(m.has<LocalPlayer>(m.find(EntityId::character(own))));
    for (const std::string& key : others) {
        SCOPED_TRACE(key);
        const Entity e = m.find(EntityId::character(key));
        // Each near miss must also have an entity of its own. If two keys were merged, the check
        // for the player mark would say nothing.
        ASSERT_FALSE(e.is_null());
        EXPECT_FALSE(m.has<LocalPlayer>(e));
    }
}

TEST(SyncEntities, NpcModelsFollowTheExactId) {
    MirrorApp m;
    struct Case {
        const char* id;
        const char* model;
    };
    // Ids are compared exactly, letter case included. An id that matches no known model gets the
    // plain vendor, so "VENDOR_PLATE" shows the same model as the unknown "old_sage".
    const Case cases[] = {{"timberwick", "timberwick"},
                          {"TimberWick", "vendor"},
                          {"vendor_plate", "vendor_plate"},
                          {"VENDOR_PLATE", "vendor"},
                          {"old_sage", "vendor"}};
    float x = 80.0f;
    for (const Case& c : cases) {
        m.snapshot().npcs.insert_or_assign(c.id, npc(x, 80.0f));
        // The NPCs are set 2 units apart, so no two of them share a place.
        x += 2.0f;
    }
    m.update();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(m.model_of(m.find(EntityId::npc(c.id))), std::string("models/") + c.model + ".glb#Scene0");
    }
}

TEST(SyncEntities, ExistingObjectsAreRetargetedInPlaceAndKeepTheirModel) {
    MirrorApp m;
    auto& s = m.snapshot();
    s.characters.insert_or_assign("ann:bo", character(100.0f, 100.0f, 0.5f, "Priest"));
    s.mobs.insert_or_assign(5u, mob(5, MobKind::Orc, 140.0f, 120.0f, 1.0f));
    s.npcs.insert_or_assign("timberwick", npc(95.0f, 96.0f, 0.2f));
    m.update();
    const Entity bo = m.find(EntityId::character("ann:bo"));
    const Entity orc = m.find(EntityId::mob(5));
    const Entity sage = m.find(EntityId::npc("timberwick"));

    // The class changes from Priest to Rogue along with the place and heading. Place and heading
    // must follow, while the model chosen at the spawn stays.
    entry(s.characters, "ann:bo") = character(100.75f, 99.5f, -2.5f, "Rogue");
    // This has to come after the line above, which replaces the whole entry and with it the seated
    // flag.
    entry(s.characters, "ann:bo").seated = true;
    // The mob keeps its number 5 but turns from an Orc into a Lich. The id does not hold the kind,
    // so it is still the same object to the mirroring.
    entry(s.mobs, 5u) = mob(5, MobKind::Lich, 141.0f, 121.5f, -0.25f);
    entry(s.npcs, "timberwick") = npc(94.0f, 97.0f, 3.0f);
    m.update();

    EXPECT_EQ(m.find(EntityId::character("ann:bo")), bo);
    EXPECT_EQ(m.find(EntityId::mob(5)), orc);
    EXPECT_EQ(m.find(EntityId::npc("timberwick")), sage);
    expect_near(m.get<RenderTarget>(bo)->position, on_ground(100.75f, 99.5f));
    expect_near(m.get<RenderTarget>(orc)->position, on_ground(141.0f, 121.5f));
    expect_near(m.get<RenderTarget>(sage)->position, on_ground(94.0f, 97.0f));
    EXPECT_FLOAT_EQ(m.get<YawTarget>(bo)->yaw, -2.5f);
    EXPECT_FLOAT_EQ(m.get<YawTarget>(orc)->yaw, -0.25f);
    EXPECT_FLOAT_EQ(m.get<YawTarget>(sage)->yaw, 3.0f);
    EXPECT_TRUE(m.get<Seated>(bo)->seated);
    // The target went by 0.75 in x and -0.5 in z, and the walking flag must be on in the same
    // update.
    EXPECT_TRUE(m.get<Moving>(bo)->moving);
    // The body is still the Priest's and, below, the monster still the Orc. Buildings behave
    // differently: a change of kind gives them a new entity.
    EXPECT_EQ(m.model_of(bo), "models/body_priest.glb#Scene0");
    EXPECT_EQ(m.model_of(orc), "models/orc.glb#Scene0");
}

TEST(SyncEntities, ObjectsThatLeaveTheSnapshotAreDespawnedWithTheirChildrenButTheChestStays) {
    MirrorApp m;
    auto& s = m.snapshot();
    s.characters.insert_or_assign("ann:bo", character(100.0f, 100.0f));
    s.characters.insert_or_assign("cid:eve", character(103.0f, 100.0f));
    s.mobs.insert_or_assign(1u, mob(1, MobKind::Goblin, 130.0f, 130.0f));
    s.mobs.insert_or_assign(2u, mob(2, MobKind::Troll, 150.0f, 130.0f));
    s.npcs.insert_or_assign("vendor_chain", npc(90.0f, 90.0f));
    s.corpses.insert_or_assign(9u, corpse(9, MobKind::Orc, 70.0f, 70.0f));
    s.houses.push_back(house(20, 30, proto::HouseKind::House));
    // The chest is spawned by the test and has no entry in the snapshot. Removing what the
    // snapshot lacks must therefore be limited to the kinds that are mirrored from it, or the
    // chest would vanish on the first update.
    const Entity chest =
        m.world().spawn(EntityId::chest(), RenderTarget{{5.0f, 1.0f, 6.0f}}, Transform{}, GameEntity{});
    m.update();
    const Entity eve = m.find(EntityId::character("cid:eve"));
    // A child hung on the character by hand, in the place of the parts a shown model has below it.
    // It has no id of its own, so it can only go together with its parent.
    const Entity part = m.world().spawn(Transform{});
    m.world().set_parent(part, eve);

    // One of two characters leaves while the other lists are emptied completely, so both a partial
    // and a total loss are covered.
    erase_key(s.characters, std::string("cid:eve"));
    s.mobs.clear();
    s.npcs.clear();
    s.corpses.clear();
    s.houses.clear();
    m.update();

    EXPECT_FALSE(m.find(EntityId::character("ann:bo")).is_null());
    // Eve's old entity is asked for directly. A search by id would also come up empty if the
    // entity had merely lost its id.
    EXPECT_FALSE(m.world().is_alive(eve));
    EXPECT_FALSE(m.world().is_alive(part));
    for (const EntityIdKind kind :
         {EntityIdKind::Mob, EntityIdKind::Npc, EntityIdKind::Corpse, EntityIdKind::House}) {
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_EQ(m.count(kind), 0u);
    }
    EXPECT_TRUE(m.world().is_alive(chest));

    // An object that comes back gets a new entity.
    s.characters.insert_or_assign("cid:eve", character(103.0f, 100.0f));
    m.update();
    const Entity again = m.find(EntityId::character("cid:eve"));
    EXPECT_FALSE(again.is_null());
    // The old entity value must not come to stand for the returned character, or code that still
    // holds it would take the two for one.
    EXPECT_NE(again, eve);
}

TEST(SyncEntities, NothingHappensWithoutAssetsOrBeforeTheFirstSnapshot) {
    {
        // The harness marks the snapshot as received, so the missing assets are the one thing that
        // holds the spawn back here.
        MirrorApp m(1.0 / 60.0, /*with_assets=*/false);
        m.snapshot().mobs.insert_or_assign(3u, mob(3, MobKind::Orc, 130.0f, 130.0f));
        m.update(2);
        EXPECT_EQ(m.count(EntityIdKind::Mob), 0u);
    }
    MirrorApp m;
    m.snapshot().mobs.insert_or_assign(3u, mob(3, MobKind::Orc, 130.0f, 130.0f));
    // The opposite case: the assets are present and the mob is listed, but the flag is off.
    m.world_state().received = false;
    m.update(2);
    EXPECT_EQ(m.count(EntityIdKind::Mob), 0u);
    m.world_state().received = true;
    // The mob has been waiting in the snapshot, and the first update with the flag on must spawn
    // it without a further edit.
    m.update();
    EXPECT_EQ(m.count(EntityIdKind::Mob), 1u);
}

TEST(SyncEntities, NothingRunsOutsideTheGameState) {
    MirrorApp m;
    // This queues the change of state; the update that follows carries it out.
    m.app.world().resource_mut<NextState<AppState>>()->set(AppState::Characters);
    m.update();
    // Added after the state has changed, so the mob is not seen by a frame that still belongs to
    // the Game state. Assets and flag are in place, which leaves the state as the sole reason for
    // the zero below.
    m.snapshot().mobs.insert_or_assign(3u, mob(3, MobKind::Orc, 130.0f, 130.0f));
    m.update(2);
    EXPECT_EQ(m.count(EntityIdKind::Mob), 0u);
}

} // namespace
} // namespace velmora::client
