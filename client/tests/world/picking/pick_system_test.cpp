// World clicks through the Game-state systems: what a click picks, the target and building it
// selects, the `SetTarget` it sends, and the clicks it leaves alone.
#include "fixed_camera.hpp"
#include "map/map_queries.hpp"
#include "support/world_harness.hpp"
#include "ui/hud/ui_hover.hpp"
#include "world/camera/game_camera.hpp"
#include "world/input/input_resources.hpp"
#include "world/input/input_systems.hpp"
#include "world/input/pick_math.hpp"
#include "world/mirror_components.hpp"
#include "world/placement/placing_deed.hpp"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace velmora::client {
namespace {

using proto::ClientMessage;
using testing::camera_looking_at;
using testing::shown_at;

// A resource-node tile on the map and a clear stretch of ground beside it.
TilePos first_node_tile() {
    // Goes row by row and takes the first hit. Starting at x = 30 keeps tiles up to 27 to the west
    // at x = 3 or more, which the reach cases of the node test rely on.
    for (std::int32_t z = 0; z < 4096; ++z) {
        for (std::int32_t x = 30; x < 4096; ++x) {
            if (map::tile_node(x, z) != map::NodeKind::None) {
                return {x, z};
            }
        }
    }
    // Records the failure without leaving the function. The fatal assertions return void and
    // cannot be used in a function that returns a value.
    ADD_FAILURE() << "the map has no resource node";
    return {};
}

class PickSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        add_ui_hover_system(h.app);
        add_world_input_systems(h.app);
        h.connect();
        h.enter_game();
        // The same size as kViewport, at scale 1, so a pixel from shown_at() can be used as a
        // pointer position unchanged.
        Window& window = h.res<Window>();
        window.drawable_width = 800;
        window.drawable_height = 600;
        window.scale_factor = 1.0;
        // The two names from which character_key() makes the key of the player's own character.
        Session& session = h.res<Session>();
        session.account_name = "ann";
        session.character_name = "Bo";
        aim_camera_at({50.0f, kEntityPickHeight, 50.0f});
    }

    // Spawns the camera on the first call and moves that same entity afterwards. A second
    // GameCamera would make the systems ignore every click.
    void aim_camera_at(const glm::vec3& focus) {
        if (camera_.is_null()) {
            camera_ = h.app.world().spawn(GameCamera{}, Camera3d{}, camera_looking_at(focus));
        } else {
            *h.app.world().get_mut<GlobalTransform>(camera_) = camera_looking_at(focus);
        }
    }
    // Looked up anew on each call, so a pixel computed after aim_camera_at() uses the new view.
    [[nodiscard]] const GlobalTransform& camera_at() { return *h.app.world().get<GlobalTransform>(camera_); }

    // The height of 3 is deliberately unlike the one the tests aim at, kEntityPickHeight. If
    // picking used the target's own y, the point would show more than 100 pixels from the click
    // and be missed.
    Entity spawn(EntityId id, float x, float z) {
        return h.app.world().spawn(std::move(id), RenderTarget{{x, 3.0f, z}});
    }

    // A press of `button` made at `at`, over the UI nodes `under`; the cursor has moved on to
    // the window's corner since.
    void click(MouseButton button, std::optional<std::pair<float, float>> at,
               std::vector<Entity> under = {}) {
        // A pick made from the window's cursor would search around (1, 1), far from the targets in
        // the middle of the view.
        h.res<Window>().cursor_position = std::pair{1.0f, 1.0f};
        h.pointer_edge(button, true, at, std::move(under));
        h.frame();
    }
    // Goes through the camera as it stands now, so aim it first. A point that does not project
    // fails the test inside shown_at().
    void click_on(MouseButton button, const glm::vec3& world) {
        const glm::vec2 at = shown_at(camera_at(), world);
        click(button, std::pair{at.x, at.y});
    }

    // Something that an ignored click must leave as it is.
    void set_earlier_state() {
        // Sets both hit and missed, a mix chosen so that the clearing of each field can be seen.
        h.res<PickResult>() = PickResult{EntityId::mob(99), {1, 2}, true};
        h.res<CurrentTarget>() = CurrentTarget{"44", proto::TargetType::Mob};
        h.res<SelectedHouse>().tile = std::pair{3, 4};
    }
    // Even an ignored click passes through a frame that resets the pick. The target and the house
    // selection must outlive it, and nothing may be sent.
    void expect_earlier_state_but_a_cleared_pick() {
        EXPECT_FALSE(h.res<PickResult>().hit.has_value());
        EXPECT_FALSE(h.res<PickResult>().missed);
        EXPECT_EQ(h.res<CurrentTarget>().id, "44");
        EXPECT_EQ(h.res<SelectedHouse>().tile, (std::pair{3, 4}));
        EXPECT_TRUE(h.sent().empty());
    }

    testing::WorldHarness h;
    Entity camera_;
};

// Attack is set only for the right button together with a mob. The same button on an NPC or a
// character, or the left one on a mob, only targets.
TEST_F(PickSystemTest, AClickTargetsWhatItHitsAndAttacksOnlyARightClickedMonster) {
    struct Case {
        const char* what;
        EntityId id;
        MouseButton button;
        proto::TargetType type;
        // The id as text, as it is sent. 4000000000 is above the signed 32-bit maximum and would
        // read -294967296 if it were printed as signed.
        std::string target_id;
        bool attack;
    };
    const Case cases[] = {
        {"right-click on a monster", EntityId::mob(7), MouseButton::Right, proto::TargetType::Mob, "7", true},
        {"left-click on a monster", EntityId::mob(4000000000u), MouseButton::Left, proto::TargetType::Mob,
         "4000000000", false},
        {"right-click on an NPC", EntityId::npc("vendor_cloth"), MouseButton::Right, proto::TargetType::Npc,
         "vendor_cloth", false},
        {"right-click on a character", EntityId::character("cy:dee"), MouseButton::Right,
         proto::TargetType::Character, "cy:dee", false},
        {"left-click on a corpse", EntityId::corpse(12), MouseButton::Left, proto::TargetType::Corpse, "12",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Selected again for each case, so that each click has to clear it.
        h.res<SelectedHouse>().tile = std::pair{3, 4};
        const Entity e = spawn(c.id, 50.0f, 50.0f);
        click_on(c.button, {50.0f, kEntityPickHeight, 50.0f});
        EXPECT_EQ(h.res<PickResult>().hit, c.id);
        EXPECT_EQ(h.res<PickResult>().point, (proto::GroundPos{50.0f, 50.0f}));
        EXPECT_FALSE(h.res<PickResult>().missed);
        EXPECT_EQ(h.res<CurrentTarget>().kind, c.type);
        EXPECT_EQ(h.res<CurrentTarget>().id, c.target_id);
        EXPECT_FALSE(h.res<SelectedHouse>().tile.has_value());
        // Comparing the whole list also proves that one click sends one message.
        EXPECT_EQ(h.sent(),
                  (std::vector<ClientMessage>{ClientMessage::SetTarget{c.type, c.target_id, c.attack}}));
        (void)h.app.world().despawn(e);
    }
}

TEST_F(PickSystemTest, TheNearestWithinTheRadiusIsPickedAndAMissSendsNothing) {
    spawn(EntityId::mob(1), 50.0f, 50.0f);
    spawn(EntityId::mob(2), 50.6f, 50.0f);
    const glm::vec2 one = shown_at(camera_at(), {50.0f, kEntityPickHeight, 50.0f});
    const glm::vec2 two = shown_at(camera_at(), {50.6f, kEntityPickHeight, 50.0f});
    // Guards the geometry of the next click: 12 pixels left of the second mob is then more than 18
    // from the first, so the second is clearly nearer.
    ASSERT_GT(two.x - one.x, 30.0f) << "the two show apart";

    click(MouseButton::Left, std::pair{two.x - 12.0f, two.y});
    EXPECT_EQ(h.res<PickResult>().hit, EntityId::mob(2));
    EXPECT_EQ(h.sent().size(), 1u);

    // The click before cleared the selection. It is set again to show that a miss clears it too.
    h.res<SelectedHouse>().tile = std::pair{3, 4};
    // Just past the pick radius of the first mob, and on the side away from the second, so both
    // are out of reach.
    click(MouseButton::Right, std::pair{one.x - 49.0f, one.y});
    EXPECT_FALSE(h.res<PickResult>().hit.has_value());
    EXPECT_TRUE(h.res<PickResult>().missed);
    EXPECT_FALSE(h.res<SelectedHouse>().tile.has_value());
    EXPECT_EQ(h.res<CurrentTarget>().id, "2") << "the target stays";
    EXPECT_TRUE(h.sent().empty());

    // A frame without a press resets the result, so readers of missed have to look in the frame of
    // the click.
    h.frame();
    EXPECT_FALSE(h.res<PickResult>().missed) << "only in the frame of the click";
}

// Houses and the chest are picked like other entities but are no combat target: the target set
// here must survive both clicks, and no SetTarget may go out.
TEST_F(PickSystemTest, AHouseIsSelectedAndTheChestPickedWithoutChangingTheTarget) {
    h.res<CurrentTarget>() = CurrentTarget{"44", proto::TargetType::Mob};
    const Entity house = spawn(EntityId::house({7, -9}), 50.0f, 50.0f);
    click_on(MouseButton::Left, {50.0f, kEntityPickHeight, 50.0f});
    EXPECT_EQ(h.res<PickResult>().hit, EntityId::house({7, -9}));
    // The selection takes the house's own tile, including a negative coordinate, and not the
    // ground position where the entity was spawned.
    EXPECT_EQ(h.res<SelectedHouse>().tile, (std::pair{7, -9}));
    (void)h.app.world().despawn(house);

    spawn(EntityId::chest(), 50.0f, 50.0f);
    click_on(MouseButton::Right, {50.0f, kEntityPickHeight, 50.0f});
    EXPECT_EQ(h.res<PickResult>().hit, EntityId::chest());
    // The chest click drops the house selected just before, as any pick other than a house does
    // here.
    EXPECT_FALSE(h.res<SelectedHouse>().tile.has_value());

    EXPECT_EQ(h.res<CurrentTarget>().id, "44");
    EXPECT_TRUE(h.sent().empty());
}

// Each case puts one obstacle in the way of a click that would otherwise hit a mob, checks that
// nothing but the pick was reset, and removes the obstacle for the next case.
TEST_F(PickSystemTest, ClicksItMustNotTakeChangeNothingButTheClearedPick) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> undo;
        // Cases that leave out the last two values get a press inside the window and on no UI
        // node.
        bool inside = true;    // the press was made inside the window
        bool on_extra = false; // the UI found the press on the node `extra`
    };
    World& world = h.app.world();
    // Declared before the table because its lambdas hold it by reference. It gets its value when
    // arrange runs, so it may only be read after that.
    Entity extra;
    const Case cases[] = {
        {"made on a HUD node that blocks clicks",
         [&] { extra = world.spawn(BlocksClicks{}, ui::Interaction::Pressed); },
         [&] { (void)world.despawn(extra); }, true, true},
        {"placing a house", [&] { h.res<PlacingDeed>().active = true; },
         [&] { h.res<PlacingDeed>().active = false; }},
        {"outside the window", [] {}, [] {}, false},
        {"without a game camera", [&] { (void)world.remove<GameCamera>(camera_); },
         [&] { (void)world.insert(camera_, GameCamera{}); }},
        {"with two game cameras",
         [&] {
             // With two cameras there is no single view to aim through, so the click is dropped
             // instead of one being chosen.
             extra = world.spawn(GameCamera{}, Camera3d{}, camera_looking_at({0, 0, 0}));
         },
         [&] { (void)world.despawn(extra); }},
    };
    // Stays in place for all cases, so an ignored click is due to the obstacle and not to empty
    // ground.
    spawn(EntityId::mob(7), 50.0f, 50.0f);
    // Computed once, as no case moves this camera; one only takes its GameCamera component off for
    // a while.
    const glm::vec2 on = shown_at(camera_at(), {50.0f, kEntityPickHeight, 50.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // Set for each case, since the frame of the previous click has reset the pick.
        set_earlier_state();
        const std::optional<std::pair<float, float>> at =
            c.inside ? std::optional(std::pair{on.x, on.y}) : std::optional(std::pair{-5.0f, on.y});
        click(MouseButton::Right, at, c.on_extra ? std::vector<Entity>{extra} : std::vector<Entity>{});
        expect_earlier_state_but_a_cleared_pick();
        c.undo();
    }
    // A UI node that does not block clicks under the press, or a blocking one the pointer is over
    // now but the press was not made on, lets it through.
    const Entity plain = world.spawn(ui::Interaction::Pressed);
    // This node blocks clicks and is hovered, but it is not among the nodes passed with the press,
    // so it has no say.
    world.spawn(BlocksClicks{}, ui::Interaction::Hovered);
    click(MouseButton::Right, std::pair{on.x, on.y}, {plain});
    // With the obstacles undone the same click hits, which shows that the cases above failed for
    // the reason each one names.
    EXPECT_EQ(h.res<PickResult>().hit, EntityId::mob(7));
    EXPECT_EQ(h.sent().size(), 1u);
}

// A press picks what was under it when it was made, not what the pointer moved onto before the
// frame read it.
TEST_F(PickSystemTest, APressPicksAtItsOwnPlaceNotWhereThePointerWentSince) {
    spawn(EntityId::mob(31), 50.0f, 50.0f);
    spawn(EntityId::npc("vendor_cloth"), 53.0f, 47.0f);
    const glm::vec2 mob = shown_at(camera_at(), {50.0f, kEntityPickHeight, 50.0f});
    const glm::vec2 npc = shown_at(camera_at(), {53.0f, kEntityPickHeight, 47.0f});
    // Beyond twice the radius no place is within reach of both, so the entity picked tells which
    // position was used.
    ASSERT_GT(glm::distance(mob, npc), 2 * kPickRadius) << "the two stand apart on the screen";
    // Sets the cursor directly instead of calling click(), which would park it in the corner. Here
    // it rests on something that could be picked, so using the wrong position gives a wrong hit
    // and not just a miss.
    h.res<Window>().cursor_position = std::pair{npc.x, npc.y};
    h.pointer_edge(MouseButton::Right, true, std::pair{mob.x, mob.y});
    h.frame();
    EXPECT_EQ(h.res<PickResult>().hit, EntityId::mob(31));
    EXPECT_EQ(h.sent(),
              (std::vector<ClientMessage>{ClientMessage::SetTarget{proto::TargetType::Mob, "31", true}}));
}

// Nodes come from the map and are not spawned. They can be picked only around the player's own
// character, and not when the tile is depleted or next to a house.
TEST_F(PickSystemTest, AResourceNodeNearTheOwnCharacterIsPickedUnlessDepletedOrBesideAHouse) {
    const TilePos tree = first_node_tile();
    // The middle of the tile at the height where nodes are picked, so the click lands exactly on
    // the node and no neighbour can be nearer.
    const glm::vec3 aim(tree.x + 0.5f, kNodePickHeight, tree.z + 0.5f);
    aim_camera_at(aim);
    // The character entity counts as the player's own only if its id equals this key.
    const std::string own_key = character_key(h.res<Session>());
    // A house's tx and ty are tile coordinates along x and z.
    const auto house_at = [](std::int32_t tx, std::int32_t ty) {
        proto::HouseSnapshot house;
        house.tx = tx;
        house.ty = ty;
        return house;
    };
    struct Case {
        const char* what;
        std::string character;
        TilePos stands_on;
        std::set<std::pair<std::int32_t, std::int32_t>> depleted;
        std::vector<proto::HouseSnapshot> houses;
        bool picked;
    };
    // The reach is 26 tiles on each axis separately: 26 off on both still counts, though the
    // straight distance is about 36.8, and 27 on one axis does not. A house blocks the node one
    // tile away and no longer at two.
    const Case cases[] = {
        {"26 tiles east of the own character", own_key, {tree.x - 26, tree.z}, {}, {}, true},
        {"26 tiles off on both axes", own_key, {tree.x + 26, tree.z - 26}, {}, {}, true},
        {"27 tiles off", own_key, {tree.x - 27, tree.z}, {}, {}, false},
        {"27 tiles off along z", own_key, {tree.x, tree.z + 27}, {}, {}, false},
        {"only someone else's character in the world", "zed:other", {tree.x - 3, tree.z}, {}, {}, false},
        {"depleted", own_key, {tree.x - 3, tree.z}, {{tree.x, tree.z}}, {}, false},
        {"another tile depleted", own_key, {tree.x - 3, tree.z}, {{tree.x, tree.z + 1}}, {}, true},
        {"within one tile of a house",
         own_key,
         {tree.x - 3, tree.z},
         {},
         {house_at(tree.x + 1, tree.z)},
         false},
        {"two tiles from a house", own_key, {tree.x - 3, tree.z}, {}, {house_at(tree.x + 2, tree.z)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stands off the tile's corner, so reach has to be counted in whole tiles. At tree.x + 26
        // the position is 26.7 past the tree tile's edge; rounding down gives 26 and a hit,
        // rounding to nearest would give 27 and a miss.
        const Entity character =
            spawn(EntityId::character(c.character), static_cast<float>(c.stands_on.x) + 0.7f,
                  static_cast<float>(c.stands_on.z) + 0.2f);
        // Both lists are replaced whole, so nothing of the previous case remains.
        h.res<DepletedNodes>().tiles = c.depleted;
        h.res<WorldState>().snapshot.houses = c.houses;
        // The nearest character stands about 2.8 units away along x, well over 100 pixels, so it
        // does not compete with the node.
        click_on(MouseButton::Right, aim);
        if (c.picked) {
            EXPECT_EQ(h.res<PickResult>().hit, EntityId::node(tree));
            EXPECT_EQ(h.res<PickResult>().point, (proto::GroundPos{aim.x, aim.z}));
            // A node has no number of its own; its id is its tile, written as x,z. The right
            // button does not attack it.
            const std::string id = std::to_string(tree.x) + "," + std::to_string(tree.z);
            EXPECT_EQ(h.res<CurrentTarget>().id, id);
            EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{
                                    ClientMessage::SetTarget{proto::TargetType::Node, id, false}}));
        } else {
            // A node that is ruled out counts as empty ground: the click is a miss and sends
            // nothing.
            EXPECT_TRUE(h.res<PickResult>().missed);
            EXPECT_TRUE(h.sent().empty());
        }
        (void)h.app.world().despawn(character);
    }
}

} // namespace
} // namespace velmora::client
