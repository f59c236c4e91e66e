/*
 * Builds the world that the scripted server shows after login, and predicts where something in it
 * appears on screen. The script logs in the same account and character that the snapshot places on
 * the square, so the client finds its own character there. The projection repeats the client's
 * follow camera around that character, which lets a test turn a ground position into a pixel to
 * point at.
 */
#include "e2e/town_square.hpp"

#include "dev/dev_switches.hpp"
#include "e2e/e2e_fixture.hpp"
#include "map/map_queries.hpp"
#include "proto/protocol_version.hpp"
#include "world/camera/camera_pose.hpp"
#include "world/input/pick_math.hpp"

#include <velmora/render/scene3d/camera.hpp>

#include <gtest/gtest.h>

namespace velmora::client::testing {

namespace {

using proto::ClientMessage;
using proto::GroundPos;
using proto::ServerMessage;

proto::MobSnapshot monster(std::uint32_t id, proto::MobKind kind, GroundPos at, float yaw) {
    proto::MobSnapshot m;
    m.id = id;
    m.name = "mob";
    m.kind = kind;
    m.pos = at;
    m.yaw = yaw;
    m.hp = 30;
    m.max_hp = 30;
    m.level = 2;
    return m;
}

} // namespace

// The id is derived from account and name, so the same pair gives the same key wherever it is
// needed.
proto::CharacterSnapshot character(const std::string& account, const std::string& name,
                                   const std::string& class_name, GroundPos at, GroundPos walking) {
    proto::CharacterSnapshot c;
    c.id = proto::character_key(account, name);
    c.account = account;
    c.name = name;
    c.class_name = class_name;
    c.level = 3;
    c.pos = at;
    c.move_dir = walking;
    c.hp = 40;
    c.max_hp = 40;
    return c;
}

proto::WorldSnapshot square(GroundPos own, GroundPos walking) {
    proto::WorldSnapshot s;
    s.full = true;
    // Account and name must match the login and the character selection in enter_square.
    const proto::CharacterSnapshot hero = character("ann", "Hero", "Warrior", own, walking);
    const proto::CharacterSnapshot other = character("bea", "Cy", "Priest", {159.5f, 495.5f});
    s.characters.insert_or_assign(hero.id, hero);
    s.characters.insert_or_assign(other.id, other);
    s.mobs.insert_or_assign(kMonster, monster(kMonster, proto::MobKind::Skeleton, {152.5f, 492.0f}, 0.8f));
    // Mobs are keyed by id and insert_or_assign replaces an existing entry, so 17 must differ from
    // kMonster for both to appear.
    s.mobs.insert_or_assign(17, monster(17, proto::MobKind::Orc, {157.5f, 491.0f}, -0.6f));
    proto::NpcSnapshot vendor;
    vendor.id = kVendorId;
    vendor.name = "Smith";
    vendor.level = 10;
    vendor.pos = kVendorAt;
    vendor.yaw = 1.2f;
    s.npcs.insert_or_assign(vendor.id, vendor);
    proto::CorpseSnapshot corpse;
    corpse.id = kCorpseId;
    corpse.kind = proto::MobKind::Goblin;
    corpse.name = "Goblin";
    corpse.pos = kCorpseAt;
    s.corpses.insert_or_assign(corpse.id, corpse);
    proto::HouseSnapshot house;
    house.tx = 146;
    house.ty = 489;
    house.kind = proto::HouseKind::House;
    // The house refers to its owner by the hero's id, which makes it the player's own.
    house.owner = hero.id;
    s.houses.push_back(house);
    return s;
}

// Login is expected before the account failure is sent, so the client must send both requests
// without waiting for the first answer. The script ends with the world state; a test appends the
// messages it expects afterwards.
script::Script enter_square() {
    return {
        script::send(ServerMessage::ConnectOk{std::string(proto::kProtocolVersion), true}),
        expect(ClientMessage::CreateAccount{"ann", "pw-9x"}),
        expect(ClientMessage::Login{"ann", "pw-9x"}),
        script::send(ServerMessage::CreateAccountFail{"Account exists"}),
        script::send(ServerMessage::LoginOk{{proto::CharacterSummary{"Hero", "Warrior", 3, {}}}, false, 3}),
        expect(ClientMessage::ListCharacters{}),
        expect(ClientMessage::SelectCharacter{"Hero"}),
        script::send(ServerMessage::CharacterSelected{}),
        script::send(ServerMessage::WorldState{square(kStart, {})}),
    };
}

// The camera offset is read from this process's environment, so the result fits the program only
// when both use the same VELMORA_CAM_OFF.
glm::vec2 shown_on_screen(GroundPos own, GroundPos thing) {
    const glm::vec3 focus(own.x, map::height_at(own.x, own.z), own.z);
    const Transform camera = follow_camera_transform(
        Transform{}, focus, parse_camera_offset(process_env("VELMORA_CAM_OFF")), 1.0f);
    const auto shown = world_to_viewport(Camera3d{}, GlobalTransform{camera.matrix()},
                                         glm::vec2(kScreenWidth, kScreenHeight),
                                         glm::vec3(thing.x, kEntityPickHeight, thing.z));
    // A point that cannot be projected records a test failure but does not stop the test; the
    // caller then gets (-1, -1), which lies outside the screen.
    EXPECT_TRUE(shown.has_value());
    return shown.value_or(glm::vec2(-1.0f));
}

} // namespace velmora::client::testing
