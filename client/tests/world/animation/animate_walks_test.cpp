// The per-frame animation step on models in the app: finding the scene's player, giving it the
// graph, playing the loops and the attacks, and the states it runs in.
#include "world/animation/anim_harness.hpp"
#include "world/two_handed.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace velmora::client {
namespace {

using namespace testing;

TEST(AnimateWalks, AModelWithoutAPlayerIsSearchedEveryFrameAndAnimatedOnceItsSceneSpawns) {
    AnimApp a;
    const Entity model = a.spawn_model(EntityId::character("ann:bo"), body_clips("warrior"));
    // A scene without a player: nodes only.
    const Entity bare = a.world().spawn(Name{"mesh"}, Transform{});
    ASSERT_TRUE(a.world().set_parent(bare, model));
    a.update(3);
    EXPECT_EQ(a.ctl(model), AnimCtl{});

    const Entity player = a.spawn_scene(bare, 3);
    a.update();
    EXPECT_EQ(a.ctl(model).player, player);
    const auto* handle = a.world().get<AnimationGraphHandle>(player);
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(handle->graph.get(), nullptr);
    EXPECT_EQ(handle->graph.get()->clips.size(), ANIM_SLOT_COUNT);
    // Standing: the idle loop starts in the frame the player is found.
    EXPECT_EQ(a.playing(player), "warrior#idle loop");
    EXPECT_EQ(a.ctl(model).state, AnimState::Idle);
}

// The search takes the last child first, and goes down before it goes sideways.
TEST(AnimateWalks, ThePlayerSearchGoesDepthFirstFromTheLastChild) {
    AnimApp a;
    const Entity model = a.spawn_model(EntityId::mob(4), mob_clips("orc"));
    const Entity first = a.world().spawn(Name{"first"}, Transform{}, AnimationPlayer{});
    const Entity second = a.world().spawn(Name{"second"}, Transform{});
    ASSERT_TRUE(a.world().set_parent(first, model));
    ASSERT_TRUE(a.world().set_parent(second, model));
    const Entity deep = a.spawn_scene(second, 2);
    a.update();
    EXPECT_EQ(a.ctl(model).player, deep);
    EXPECT_FALSE(a.world().has<AnimationGraphHandle>(first));
}

TEST(AnimateWalks, PlaysTheLoopTheModelsComponentsCallFor) {
    AnimApp a;
    const Entity model = a.spawn_model(EntityId::character("ann:bo"), body_clips("rogue"));
    a.world().insert(model, Seated{false});
    const Entity player = a.spawn_scene(model);
    struct Step {
        const char* name;
        bool walking;
        bool seated;
        bool two_handed;
        const char* playing;
    };
    const Step steps[] = {
        {"standing", false, false, false, "rogue#idle loop"},
        {"walking", true, false, false, "rogue#walk loop"},
        {"seated beats walking", true, true, false, "rogue#sit loop"},
        {"two-handed, standing", false, false, true, "rogue#idle2h loop"},
        {"two-handed, walking", true, false, true, "rogue#walk loop"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        a.world().get_mut<Moving>(model)->moving = s.walking;
        a.world().get_mut<Seated>(model)->seated = s.seated;
        if (s.two_handed) {
            a.world().insert(model, TwoHanded{});
        } else {
            a.world().remove<TwoHanded>(model);
        }
        a.update();
        EXPECT_EQ(a.playing(player), s.playing);
    }
}

// Staying in a state never restarts its loop: the clip keeps its time, even when its asset never
// loads (the model then keeps the pose it had).
TEST(AnimateWalks, ARunningLoopIsNotStartedAgainEvenWhenItsClipNeverLoads) {
    AnimApp a;
    AnimClips clips = body_clips("priest");
    clips.slots[static_cast<std::size_t>(AnimSlot::Idle)] = clip_handle("priest#idle", /*failed=*/true);
    const Entity model = a.spawn_model(EntityId::character("cy:di"), clips);
    const Entity player = a.spawn_scene(model);
    a.world().get_mut<Transform>(player)->translation = {0.5f, 1.5f, -2.0f};
    a.update();
    const AnimationNodeIndex idle = a.node(model, AnimSlot::Idle);
    ASSERT_TRUE(a.player(player).is_playing(idle));
    a.player(player).animation_mut(idle)->advance(0.3f, 10.0f);

    for (int frame = 0; frame < 5; ++frame) {
        a.update();
        advance_animations(a.world(), 0.1f);
    }
    ASSERT_NE(a.player(player).animation(idle), nullptr);
    EXPECT_FLOAT_EQ(a.player(player).animation(idle)->seek_time(), 0.3f);
    EXPECT_EQ(a.world().get<Transform>(player)->translation, glm::vec3(0.5f, 1.5f, -2.0f));
}

TEST(AnimateWalks, AHitPlaysTheAttackOnceHoldsItAndReturnsToTheWalk) {
    AnimApp a; // 0.1 s per frame
    const Entity model = a.spawn_model(EntityId::mob(12), mob_clips("troll"));
    const Entity player = a.spawn_scene(model);
    a.world().get_mut<Moving>(model)->moving = true;
    a.update();
    ASSERT_EQ(a.playing(player), "troll#walk loop");

    a.swing("12", proto::TargetType::Mob);
    a.update();
    EXPECT_EQ(a.playing(player), "troll#attack once");
    const AnimationNodeIndex attack = a.node(model, AnimSlot::Attack);
    a.player(player).animation_mut(attack)->advance(0.05f, 1.0f);
    // The same swing is not taken again in the next frames (the clip keeps its time), and the
    // walk waits until 0.45 s have passed: frames at 0.1 to 0.4 s after the hit still attack.
    a.update(4);
    EXPECT_EQ(a.playing(player), "troll#attack once");
    EXPECT_FLOAT_EQ(a.player(player).animation(attack)->seek_time(), 0.05f);
    a.update(); // 0.5 s after the hit
    EXPECT_EQ(a.playing(player), "troll#walk loop");
}

TEST(AnimateWalks, ATwoHandedCharacterSwingsItsTwoHandedClip) {
    AnimApp a;
    const Entity model = a.spawn_model(EntityId::character("ann:bo"), body_clips("warrior"));
    a.world().insert(model, TwoHanded{});
    const Entity player = a.spawn_scene(model);
    a.update();
    a.swing("ann:bo", proto::TargetType::Character);
    a.update();
    EXPECT_EQ(a.playing(player), "warrior#attack2h once");
}

// Only the named attacker swings: the id must be the mob's number or the character's key, of the
// matching kind; every model of that id swings.
TEST(TriggerAttackAnims, MarksEveryModelOfTheAttackerAndNoOther) {
    struct Case {
        const char* attacker_id;
        proto::TargetType type;
        std::vector<const char*> swinging;
    };
    const Case cases[] = {
        {"12", proto::TargetType::Mob, {"mob 12", "mob 12 again"}},
        {"+12", proto::TargetType::Mob, {"mob 12", "mob 12 again"}},
        {"012", proto::TargetType::Mob, {"mob 12", "mob 12 again"}},
        {"12a", proto::TargetType::Mob, {}},
        {"-12", proto::TargetType::Mob, {}},
        {"", proto::TargetType::Mob, {}},
        {"4294967308", proto::TargetType::Mob, {}}, // 12 past the 32-bit range
        {"4294967295", proto::TargetType::Mob, {"mob 4294967295"}},
        {"13", proto::TargetType::Mob, {"mob 13"}},
        {"12", proto::TargetType::Character, {"character 12"}},
        {"ann:bo", proto::TargetType::Character, {"character ann:bo"}},
        {"Ann:Bo", proto::TargetType::Character, {}},
        {"12", proto::TargetType::Npc, {}},
        {"12", proto::TargetType::Node, {}},
        {"12", proto::TargetType::Corpse, {}},
        {"12", proto::TargetType::None, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "'" << c.attacker_id << "' type " << static_cast<int>(c.type));
        AnimApp a;
        const std::pair<const char*, Entity> models[] = {
            {"mob 12", a.spawn_model(EntityId::mob(12), mob_clips("orc"))},
            {"mob 12 again", a.spawn_model(EntityId::mob(12), mob_clips("orc"))},
            {"mob 13", a.spawn_model(EntityId::mob(13), mob_clips("orc"))},
            {"mob 4294967295", a.spawn_model(EntityId::mob(4294967295u), mob_clips("orc"))},
            {"corpse 12", a.spawn_model(EntityId::corpse(12), mob_clips("orc"))},
            {"character 12", a.spawn_model(EntityId::character("12"), body_clips("warrior"))},
            {"character ann:bo", a.spawn_model(EntityId::character("ann:bo"), body_clips("warrior"))},
            {"npc 12", a.spawn_model(EntityId::npc("12"), body_clips("warrior"))},
        };
        // No scenes: the marks stay pending, so they show what was hit.
        a.swing(c.attacker_id, c.type);
        a.update();
        for (const auto& [name, model] : models) {
            SCOPED_TRACE(name);
            const bool expected = std::find_if(c.swinging.begin(), c.swinging.end(), [&](const char* s) {
                                      return std::string(s) == name;
                                  }) != c.swinging.end();
            EXPECT_EQ(a.ctl(model).attack_pending, expected);
        }
    }
}

TEST(TriggerAttackAnims, HealsAndExperienceSwingNothingAndTheEffectsStillSeeEveryEvent) {
    AnimApp a;
    std::size_t seen_by_effects = 0;
    a.app.add_systems(
        Update,
        system("count_fx",
               [&seen_by_effects](MessageReader<FxEvent> fx) { seen_by_effects += fx.read().size(); }),
        after("animate_walks"));
    const Entity model = a.spawn_model(EntityId::mob(12), mob_clips("orc"));
    a.write(FxEvent{FxEvent::Heal{{1.0f, 2.0f}, 12}});
    a.write(FxEvent{FxEvent::Xp{{1.0f, 2.0f}, 12}});
    a.update();
    EXPECT_FALSE(a.ctl(model).attack_pending);
    a.swing("12", proto::TargetType::Mob);
    a.update();
    EXPECT_TRUE(a.ctl(model).attack_pending);
    EXPECT_EQ(seen_by_effects, 3u);
}

// The preview model on the character screen idles; attacks are for the game only, and swings
// from another screen are not replayed once they have left the message queue.
TEST(AnimationSystems, RunOnlyInTheirStates) {
    AnimApp a(AppState::Characters);
    const Entity preview = a.spawn_model(EntityId::character("ann:bo"), body_clips("warrior"));
    const Entity player = a.spawn_scene(preview);
    a.swing("ann:bo", proto::TargetType::Character);
    a.update();
    EXPECT_EQ(a.playing(player), "warrior#idle loop");
    EXPECT_FALSE(a.ctl(preview).attack_pending);

    a.go_to(AppState::Login);
    a.world().get_mut<Moving>(preview)->moving = true;
    a.update(3);
    EXPECT_EQ(a.playing(player), "warrior#idle loop");

    a.go_to(AppState::Game);
    a.update();
    EXPECT_EQ(a.playing(player), "warrior#walk loop");
    EXPECT_FALSE(a.ctl(preview).attack_pending);
}

// The graph is built once: it survives a change of clips, and a model whose player went away is
// left alone.
TEST(AnimateWalks, TheGraphIsBuiltOnceAndAVanishedPlayerIsSkipped) {
    AnimApp a;
    const Entity model = a.spawn_model(EntityId::mob(5), mob_clips("golem"));
    const Entity player = a.spawn_scene(model);
    a.update();
    const Handle<AnimationGraph> graph = a.world().get<AnimationGraphHandle>(player)->graph;
    *a.world().get_mut<AnimClips>(model) = mob_clips("lich");
    a.world().get_mut<Moving>(model)->moving = true;
    a.update();
    EXPECT_EQ(a.world().get<AnimationGraphHandle>(player)->graph, graph);
    EXPECT_EQ(a.playing(player), "golem#walk loop");

    ASSERT_TRUE(a.world().despawn(player));
    a.world().get_mut<Moving>(model)->moving = false;
    a.swing("5", proto::TargetType::Mob);
    a.update(2);
    EXPECT_EQ(a.ctl(model).player, player);
    EXPECT_EQ(a.ctl(model).state, AnimState::Walking);
}

} // namespace
} // namespace velmora::client
