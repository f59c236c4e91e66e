// House placement through the Game-state systems: the ghost and its look, the turn, the cancel
// paths, the clicks it must leave alone, and the `PlaceHouse` it sends.
#include "map/map_queries.hpp"
#include "placement_plots.hpp"
#include "support/world_harness.hpp"
#include "ui/hud/ui_hover.hpp"
#include "ui/widgets/ui_nodes.hpp"
#include "world/camera/game_camera.hpp"
#include "world/entity_id.hpp"
#include "world/game_entity.hpp"
#include "world/input/input_resources.hpp"
#include "world/input/input_systems.hpp"
#include "world/mirror_components.hpp"
#include "world/picking/fixed_camera.hpp"
#include "world/placement/placement_ghost.hpp"
#include "world/placement/placement_systems.hpp"
#include "world/placement/placing_deed.hpp"
#include "world/world_assets.hpp"

#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

namespace velmora::client {
namespace {

using proto::ClientMessage;
using proto::Facing;
using proto::HouseKind;
using testing::camera_looking_at;
using testing::shown_at;

// The size of a mesh's bounding box.
glm::vec3 extent(const Mesh& mesh) {
    // The bounds start inside out, so the first position replaces both of them. A mesh without
    // positions would come out as -2e9 on each axis, which no expected size matches.
    glm::vec3 low(1e9f);
    glm::vec3 high(-1e9f);
    for (const glm::vec3& p : mesh.positions) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    return high - low;
}

// The tolerance absorbs float rounding from the transforms and the map's height; it is far below
// the half tile by which a wrong snap would differ.
void expect_near(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Runs the hover, input and placement systems in a connected game and drives them as a player
// would. A test aims the camera, calls start() in place of the HUD, then lets press() or click()
// run a frame and reads the outcome from the PlacingDeed resource, the ghost's components and the
// messages sent. The deed, the window and the camera carry over from one table row to the next, so
// a row has to end its placement before another begins.
class PlacementSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        add_ui_hover_system(h.app);
        add_world_input_systems(h.app);
        add_placement_systems(h.app);
        h.connect();
        h.enter_game();
        // With a scale factor of 1, window units and drawable pixels are the same, so a pixel
        // worked out from the camera can be used as the cursor position unchanged.
        Window& window = h.res<Window>();
        window.drawable_width = 800;
        window.drawable_height = 600;
        window.scale_factor = 1.0;
        Session& session = h.res<Session>();
        // own_character_at() derives its entity id from this session, so the names must be set
        // before a test spawns the player's character.
        session.account_name = "ann";
        session.character_name = "Bo";
        // This store is local to SetUp. The tests only compare the two handles to tell the looks
        // apart and never read the materials behind them.
        Assets<StandardMaterial> materials;
        WorldAssets assets;
        assets.ghost_ok_material = materials.add(StandardMaterial{});
        assets.ghost_blocked_material = materials.add(StandardMaterial{});
        ok = assets.ghost_ok_material;
        blocked = assets.ghost_blocked_material;
        h.app.insert_resource(std::move(assets));
        // The aim at the origin is only a starting value; look_and_point_at() replaces it before a
        // test uses the cursor.
        camera_ = h.app.world().spawn(GameCamera{}, Camera3d{}, camera_looking_at({0.0f, 0.5f, 0.0f}));
    }

    World& world() { return h.app.world(); }
    PlacingDeed& deed() { return h.res<PlacingDeed>(); }

    // Aims the camera at `ground` on the placement plane and puts the cursor over it.
    void look_and_point_at(const glm::dvec2& ground) {
        // The y of a ground point is the world's z; 0.5 is the height of the plane that the
        // cursor's ray is intersected with.
        const glm::vec3 at(static_cast<float>(ground.x), 0.5f, static_cast<float>(ground.y));
        *world().get_mut<GlobalTransform>(camera_) = camera_looking_at(at);
        point_at(ground);
    }
    // Projects the ground point through the camera as it stands and stores the pixel. Called
    // alone, it moves the cursor while the camera keeps still, so the point has to be in the view
    // already.
    void point_at(const glm::dvec2& ground) {
        const glm::vec2 pixel = shown_at(*world().get<GlobalTransform>(camera_),
                                         {static_cast<float>(ground.x), 0.5f, static_cast<float>(ground.y)});
        h.res<Window>().cursor_position = std::pair{pixel.x, pixel.y};
    }

    // What the HUD does when a deed is used.
    void start(HouseKind kind) {
        deed().kind = kind;
        deed().active = true;
        deed().rotated = false;
        // The first frame that handles the placement clears this flag. Until then a cancel is
        // ignored, so tests that want to cancel run one frame first.
        deed().just_started = true;
    }

    // The key goes down before the frame and is released after it, so a second press of the same
    // key counts as a new one. One call therefore stands for one key stroke and one frame.
    void press(KeyCode key) {
        h.res<ButtonInput<KeyCode>>().press(key);
        h.frame();
        h.res<ButtonInput<KeyCode>>().release(key);
    }
    // A press of `button` made where the cursor is, over the UI nodes `under`.
    void click(MouseButton button, std::vector<Entity> under = {}) {
        // Only the press is queued, with no release after it. The position is read at this moment,
        // so a cursor outside the window gives a press without a position.
        h.pointer_edge(button, true, h.res<Window>().cursor_position, std::move(under));
        h.frame();
    }

    // The system finds the player's character by this id and measures reach from its RenderTarget.
    // The height of 2 must not count: a character ten tiles away on the ground is still within
    // reach.
    Entity own_character_at(const glm::vec2& ground) {
        return world().spawn(EntityId::character(character_key(h.res<Session>())),
                             RenderTarget{{ground.x, 2.0f, ground.y}});
    }

    // A missing ghost fails the test but still returns an entity, so the checks that follow can
    // report instead of reading an empty optional.
    [[nodiscard]] Entity ghost() {
        EXPECT_TRUE(deed().ghost.has_value());
        return deed().ghost.value_or(Entity{});
    }
    // The marker is found as the only child of the ghost's root; a second child would fail here.
    [[nodiscard]] Entity door_marker(Entity root) {
        const Children* children = world().get<Children>(root);
        EXPECT_TRUE(children != nullptr && children->entities.size() == 1u);
        return children != nullptr && !children->entities.empty() ? children->entities[0] : Entity{};
    }
    [[nodiscard]] Handle<StandardMaterial> material_of(Entity e) {
        const MeshMaterial3d* material = world().get<MeshMaterial3d>(e);
        EXPECT_NE(material, nullptr);
        return material != nullptr ? material->material : Handle<StandardMaterial>{};
    }
    // The slab and the door marker are separate entities with their own material components, so a
    // change of look has to reach both.
    void expect_look(Entity root, const Handle<StandardMaterial>& look) {
        EXPECT_TRUE(material_of(root) == look);
        EXPECT_TRUE(material_of(door_marker(root)) == look);
    }
    // The component holds only a handle; the vertices come from the app's mesh store. Both lookups
    // can yield null, which is reported and gives a zero size.
    [[nodiscard]] glm::vec3 mesh_extent(Entity e) {
        const Mesh3d* mesh = world().get<Mesh3d>(e);
        EXPECT_NE(mesh, nullptr);
        const Mesh* value = mesh != nullptr ? h.res<Assets<Mesh>>().get(mesh->mesh) : nullptr;
        EXPECT_NE(value, nullptr);
        return value != nullptr ? extent(*value) : glm::vec3(0.0f);
    }
    // The deed must let go of both entities as well as become inactive, or the next placement
    // would start with ids of despawned ones.
    void expect_ended() {
        EXPECT_FALSE(deed().active);
        EXPECT_FALSE(deed().ghost.has_value());
        EXPECT_FALSE(deed().hint.has_value());
    }

    testing::WorldHarness h;
    Entity camera_;
    // Copies of the handles placed in WorldAssets, kept because the assets themselves are moved
    // into the app.
    Handle<StandardMaterial> ok, blocked;
};

TEST_F(PlacementSystemTest, TheGhostSnapsUnderTheCursorWithTheDoorOnItsFrontEdgeAndTheHintShows) {
    struct Case {
        HouseKind kind;
        glm::dvec2 cursor;
        glm::vec2 centre;
        glm::vec3 slab;
        glm::vec3 door;
    };
    // The centres come from the snap: for the tavern, 150.9 - 3.5 = 147.4 gives corner 147 and
    // centre 150.5. The door is placed relative to the slab, 0.35 inside its front edge: half of
    // the house's depth of 3 is 1.5, and 1.5 - 0.35 = 1.15. Its height of 0.11 is half of 0.08
    // plus half of 0.14, so with both boxes centred on their origins the marker rests on the slab.
    const Case cases[] = {
        {HouseKind::House, {40.2, 60.9}, {40.0, 60.5}, {2.0f, 0.08f, 3.0f}, {0.0f, 0.11f, 1.15f}},
        {HouseKind::Chapel, {100.3, 200.8}, {100.0, 201.0}, {4.0f, 0.08f, 6.0f}, {0.0f, 0.11f, 2.65f}},
        {HouseKind::Tavern, {150.9, 300.1}, {150.5, 300.0}, {7.0f, 0.08f, 4.0f}, {1.5f, 0.11f, 1.65f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        look_and_point_at(c.cursor);
        start(c.kind);
        h.frame();
        EXPECT_TRUE(deed().active);
        EXPECT_FALSE(deed().just_started);

        const Entity root = ghost();
        ASSERT_TRUE(world().is_alive(root));
        EXPECT_TRUE(world().has<HouseGhost>(root));
        EXPECT_TRUE(world().has<GameEntity>(root));
        const Transform& at = *world().get<Transform>(root);
        // The ground is sampled once, at the building's centre, and the whole slab is raised 0.15
        // above that height.
        const float ground = map::height_at(c.centre.x, c.centre.y);
        expect_near(at.translation, {c.centre.x, ground + 0.15f, c.centre.y});
        EXPECT_EQ(at.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        expect_near(mesh_extent(root), c.slab);
        const Entity door = door_marker(root);
        expect_near(world().get<Transform>(door)->translation, c.door);
        expect_near(mesh_extent(door), {0.55f, 0.14f, 0.55f});
        expect_look(root, blocked); // no own character in the world

        ASSERT_TRUE(deed().hint.has_value());
        const Entity hint = *deed().hint;
        EXPECT_TRUE(world().has<GameEntity>(hint));
        const ui::Text& text = *world().get<ui::Text>(hint);
        EXPECT_EQ(text.text, "Left-click: place   R: rotate door   Right-click/Esc: cancel");
        EXPECT_EQ(text.font_size, 15.0f);
        EXPECT_EQ(text.color, ui::Color::rgba(1.0f, 1.0f, 1.0f, 0.85f));
        const ui::Node& node = *world().get<ui::Node>(hint);
        EXPECT_EQ(node.position, ui::PositionType::Absolute);
        EXPECT_EQ(node.left, ui::px(14.0f));
        EXPECT_EQ(node.bottom, ui::px(14.0f));

        // The frame above has used up the start, so this Escape cancels. It also clears the way
        // for the next row, which starts a new placement.
        press(KeyCode::Escape);
        expect_ended();
        EXPECT_FALSE(world().is_alive(root));
        // Removing the root has to take its child along; the deed keeps no id for the door marker.
        EXPECT_FALSE(world().is_alive(door));
        EXPECT_FALSE(world().is_alive(hint));
    }
    EXPECT_TRUE(h.sent().empty());
}

TEST_F(PlacementSystemTest, TheGhostFollowsTheCursorInPlaceAndOnlyOneHintIsMade) {
    look_and_point_at({40.2, 60.9});
    start(HouseKind::House);
    h.frame();
    const Entity root = ghost();
    const Entity hint = deed().hint.value_or(Entity{});
    // Three tiles east and two south of the first point: 43.2 - 1 = 42.2 gives corner 42 and
    // centre 43, and 62.9 - 1.5 = 61.4 gives 61 and 62.5.
    point_at({43.2, 62.9});
    h.frame();
    EXPECT_EQ(deed().ghost, root);
    EXPECT_EQ(deed().hint, hint);
    const glm::vec3 moved = world().get<Transform>(root)->translation;
    EXPECT_NEAR(moved.x, 43.0f, 1e-4f);
    EXPECT_NEAR(moved.z, 62.5f, 1e-4f);
    // Counting the storages finds leftovers that the deed no longer refers to, which comparing its
    // ids alone would miss.
    EXPECT_EQ(world().find_storage<PlacementHint>()->entities().size(), 1u);
    EXPECT_EQ(world().find_storage<HouseGhost>()->entities().size(), 1u);
}

TEST_F(PlacementSystemTest, RTurnsTheBuildingAQuarterAndRebuildsTheGhostEachTime) {
    look_and_point_at({100.3, 200.8});
    start(HouseKind::Chapel);
    h.frame();
    const Entity first = ghost();

    press(KeyCode::R);
    EXPECT_TRUE(deed().rotated);
    const Entity turned = ghost();
    // A turn replaces the ghost entity instead of rotating it, so an id kept from before the key
    // press is dead afterwards. Moving the cursor, in contrast, keeps the entity.
    EXPECT_NE(turned, first);
    EXPECT_FALSE(world().is_alive(first));
    const Transform& at = *world().get<Transform>(turned);
    // The chapel's centre is (100, 201) turned or not, although its corner moves from (98, 198) to
    // (97, 199).
    expect_near(at.translation, {100.0f, map::height_at(100.0f, 201.0f) + 0.15f, 201.0f});
    // A quarter turn about the vertical: the slab's length along z now lies along x.
    expect_near(at.rotation * glm::vec3(0.0f, 0.0f, 1.0f), {1.0f, 0.0f, 0.0f});
    EXPECT_NEAR(glm::angle(at.rotation), std::numbers::pi_v<float> / 2.0f, 1e-5f);

    press(KeyCode::R);
    EXPECT_FALSE(deed().rotated);
    const Entity back = ghost();
    EXPECT_NE(back, turned);
    EXPECT_FALSE(world().is_alive(turned));
    EXPECT_EQ(world().get<Transform>(back)->rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    // The third turn leaves the chapel rotated, so the message must carry the corner of the 6 x 4
    // footprint and not that of the 4 x 6 one.
    press(KeyCode::R);
    click(MouseButton::Left);
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{
                            ClientMessage::PlaceHouse{97, 199, HouseKind::Chapel, Facing::Rotated}}));
    expect_ended();
}

TEST_F(PlacementSystemTest, WhileTypingRAndEscapeGoToTheTextAndTheRightButtonStillCancels) {
    look_and_point_at({100.3, 200.8});
    start(HouseKind::House);
    h.frame();
    const Entity first = ghost();
    // Set after the starting frame, so that the ignored Escape below is due to the capture and not
    // to the grace given to the frame that starts a placement.
    h.res<KeyboardCaptured>().captured = true;

    press(KeyCode::R);
    press(KeyCode::Escape);
    EXPECT_TRUE(deed().active);
    EXPECT_FALSE(deed().rotated);
    // The same entity shows that R did not even rebuild the ghost, since a turn would have
    // replaced it.
    EXPECT_EQ(ghost(), first);

    click(MouseButton::Right);
    expect_ended();
    EXPECT_TRUE(h.sent().empty());
}

TEST_F(PlacementSystemTest, TheStartingFrameIgnoresCancelsButHonoursTurnAndPlace) {
    look_and_point_at({100.3, 200.8});
    struct Case {
        const char* what;
        std::optional<KeyCode> key;
        std::optional<MouseButton> button;
    };
    const Case cancels[] = {
        {"escape", KeyCode::Escape, std::nullopt},
        {"right click", std::nullopt, MouseButton::Right},
    };
    for (const Case& c : cancels) {
        SCOPED_TRACE(c.what);
        // Both kinds of input run exactly one frame, so the first call is the starting frame and
        // the second is an ordinary one.
        const auto input = [&] {
            if (c.key) {
                press(*c.key);
            } else {
                click(*c.button);
            }
        };
        start(HouseKind::Chapel);
        input();
        EXPECT_TRUE(deed().active) << "the input that used the deed";
        const Entity root = ghost();
        // The same input now cancels, because the previous frame cleared just_started.
        input();
        expect_ended();
        EXPECT_FALSE(world().is_alive(root));
    }
    EXPECT_TRUE(h.sent().empty());

    start(HouseKind::Chapel);
    press(KeyCode::R);
    EXPECT_TRUE(deed().rotated);
    // Starting again over the turned placement resets the rotation, so the click in this same
    // frame sends the unrotated corner (98, 198).
    start(HouseKind::Chapel);
    click(MouseButton::Left);
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{
                            ClientMessage::PlaceHouse{98, 198, HouseKind::Chapel, Facing::Unrotated}}));
    expect_ended();
}

TEST_F(PlacementSystemTest, TheGhostShowsWhetherTheSpotIsAllowedAndAClickAsksTheServerEitherWay) {
    const testing::Plot plot = testing::first_open_plot(2, 3);
    // The centre of a 2 x 3 house standing on the plot. Pointing there snaps back to the plot's
    // corner, which the message at the end relies on.
    const glm::vec2 centre(static_cast<float>(plot.tx) + 1.0f, static_cast<float>(plot.tz) + 1.5f);
    look_and_point_at({centre.x, centre.y});
    proto::HouseSnapshot touching;
    touching.tx = plot.tx - 2;
    touching.ty = plot.tz;
    start(HouseKind::House);
    // The ghost is made once here; the rows below then have to change its look without replacing
    // it.
    h.frame();
    const Entity root = ghost();

    struct Case {
        const char* what;
        std::optional<glm::vec2> own;
        std::vector<proto::HouseSnapshot> houses;
        bool allowed;
    };
    const Case cases[] = {
        {"standing beside it", centre + glm::vec2(2.0f, 0.0f), {}, true},
        {"eleven tiles off", centre + glm::vec2(0.0f, 11.0f), {}, false},
        {"ten tiles off", centre + glm::vec2(-8.0f, 6.0f), {}, true},
        {"a house touching it", centre, {touching}, false},
        {"no own character", std::nullopt, {}, false},
    };
    // Allowed and refused rows alternate at first, so the ghost has to change colour in both
    // directions. The character is removed after its row, or the next row would have two with the
    // same id.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Entity> own;
        if (c.own) {
            own = own_character_at(*c.own);
        }
        // Assigning the list, even an empty one, removes the houses of the previous row.
        h.res<WorldState>().snapshot.houses = c.houses;
        h.frame();
        EXPECT_EQ(deed().ghost, root) << "recoloured in place";
        expect_look(root, c.allowed ? ok : blocked);
        if (own) {
            (void)world().despawn(*own);
        }
    }

    // At eleven tiles the spot is out of reach and the ghost shows as blocked, yet the click still
    // sends the request and ends the placement: the local check only chooses the colour.
    own_character_at(centre + glm::vec2(0.0f, 11.0f));
    h.res<WorldState>().snapshot.houses.clear();
    click(MouseButton::Left);
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{ClientMessage::PlaceHouse{
                            plot.tx, plot.tz, HouseKind::House, Facing::Unrotated}}));
    expect_ended();
    EXPECT_FALSE(world().is_alive(root));
}

TEST_F(PlacementSystemTest, AClickOnTheHudNeitherPlacesNorCancels) {
    look_and_point_at({40.2, 60.9});
    start(HouseKind::House);
    h.frame();
    const Entity root = ghost();
    const Entity window = world().spawn(BlocksClicks{}, ui::Interaction::Pressed);
    for (const MouseButton button : {MouseButton::Left, MouseButton::Right}) {
        // The window is named in the press itself as lying under the pointer, and the press is
        // then used up by the HUD for both buttons.
        click(button, {window});
        EXPECT_TRUE(h.sent().empty());
        EXPECT_TRUE(deed().active);
        EXPECT_EQ(deed().ghost, root);
        EXPECT_TRUE(world().is_alive(root));
    }

    // The window entity is still there and still Pressed, but this press does not list it. What
    // counts is what lay under the press when it was made.
    click(MouseButton::Left);
    EXPECT_EQ(h.sent().size(), 1u);
    expect_ended();
}

// The building goes where the press was made, not where the ghost followed the pointer to before
// the frame read the press.
TEST_F(PlacementSystemTest, ALeftPressPlacesWhereItWasMade) {
    look_and_point_at({40.2, 60.9});
    start(HouseKind::House);
    h.frame();
    // Keeps the position of the press before the cursor moves on. Reading the cursor during the
    // frame instead would place the house at (43, 65).
    const std::optional<std::pair<float, float>> made_at = h.res<Window>().cursor_position;
    point_at({44.2, 66.9});
    h.pointer_edge(MouseButton::Left, true, made_at);
    h.frame();
    // A house is 2 x 3: the spot under (40.2, 60.9) starts at tile (39, 59).
    EXPECT_EQ(h.sent(), (std::vector<ClientMessage>{
                            ClientMessage::PlaceHouse{39, 59, HouseKind::House, Facing::Unrotated}}));
    expect_ended();
}

TEST_F(PlacementSystemTest, WithoutAPointOnTheGroundTheGhostStaysAndClicksAreIgnored) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> undo;
    };
    // Filled by one arrange step and read by its undo, so it must outlive both and is captured by
    // reference.
    Entity extra;
    const Case cases[] = {
        {"the camera looking up",
         [&] {
             // The eye is at height 5 and looks at a point at height 30, so the view rises and its
             // ray moves away from the plane.
             const Transform eye =
                 Transform::from_xyz(40.0f, 5.0f, 60.0f).looking_at({40.0f, 30.0f, 40.0f}, {0, 1, 0});
             *world().get_mut<GlobalTransform>(camera_) = GlobalTransform{eye.matrix()};
             // Row 100 of 600 lies above the middle of the picture, which tilts the ray further
             // upwards.
             h.res<Window>().cursor_position = std::pair{400.0f, 100.0f};
         },
         [] {}},
        {"the cursor outside the window", [&] { h.res<Window>().cursor_position = std::nullopt; }, [] {}},
        {"no game camera", [&] { (void)world().remove<GameCamera>(camera_); },
         [&] { (void)world().insert(camera_, GameCamera{}); }},
        {"two game cameras", [&] { extra = world().spawn(GameCamera{}, Camera3d{}, camera_looking_at({})); },
         [&] { (void)world().despawn(extra); }},
    };
    // The first two rows need no undo, since look_and_point_at() sets the camera's transform and
    // the cursor again. The camera rows change which entities count as game cameras, so they must
    // restore exactly one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        look_and_point_at({40.2, 60.9});
        start(HouseKind::House);
        h.frame();
        const Entity root = ghost();
        const Transform before = *world().get<Transform>(root);
        c.arrange();
        // One frame covers both claims: the ghost has no new point to move to, and the press has
        // none to place at.
        click(MouseButton::Left);
        EXPECT_TRUE(h.sent().empty());
        EXPECT_TRUE(deed().active);
        EXPECT_EQ(deed().ghost, root);
        EXPECT_EQ(*world().get<Transform>(root), before);
        c.undo();
        // Ends the placement so that the next row gets a ghost of its own.
        press(KeyCode::Escape);
    }
}

TEST_F(PlacementSystemTest, NothingHappensUntilTheWorldAssetsExist) {
    // The placement systems need the ghost materials from this resource. Without it they leave the
    // deed untouched.
    ASSERT_TRUE(world().remove_resource<WorldAssets>());
    look_and_point_at({40.2, 60.9});
    start(HouseKind::House);
    h.frame();
    click(MouseButton::Left);
    EXPECT_TRUE(deed().active);
    // Still set after two frames, so the frame in which the assets appear will count as the
    // starting one.
    EXPECT_TRUE(deed().just_started);
    EXPECT_FALSE(deed().ghost.has_value());
    EXPECT_TRUE(h.sent().empty());
}

// The request's bytes as the protocol lays them out: a 4-byte big-endian length, the message index
// 24, the zigzag varints of tx and ty, the kind and the facing.
TEST_F(PlacementSystemTest, ThePlaceHouseFrameHoldsTheBytesOfTheProtocolLayout) {
    struct Case {
        const char* what;
        HouseKind kind;
        bool turned;
        glm::dvec2 cursor;
        std::vector<std::uint8_t> bytes;
    };
    // The cursors are chosen to snap to the corners in the names. The turned chapel is 6 x 4: 163
    // - 3 = 160 and 500 - 2 = 498. The tavern is 7 x 4: 0.5 - 3.5 = -3 and 9 - 2 = 7, which puts a
    // negative coordinate into the message.
    const Case cases[] = {
        {"chapel turned at (160, 498)",
         HouseKind::Chapel,
         true,
         {163.0, 500.0},
         {0x00, 0x00, 0x00, 0x09, 0x18, 0xFB, 0x40, 0x01, 0xFB, 0xE4, 0x03, 0x01, 0x01}},
        {"tavern at (-3, 7)",
         HouseKind::Tavern,
         false,
         {0.5, 9.0},
         {0x00, 0x00, 0x00, 0x05, 0x18, 0x05, 0x0E, 0x02, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        look_and_point_at(c.cursor);
        start(c.kind);
        h.frame();
        if (c.turned) {
            press(KeyCode::R);
        }
        click(MouseButton::Left);
        EXPECT_EQ(h.sent_bytes(), c.bytes);
    }
}

} // namespace
} // namespace velmora::client
