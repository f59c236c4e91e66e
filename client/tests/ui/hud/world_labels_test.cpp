// The world labels in a headless play screen: one per mirrored figure but the own character, named
// from the snapshot, placed where the figure's anchor shows through the game camera, kept while the
// figure stays and gone with it.
#include "hud_harness.hpp"

#include "state/frame_sets.hpp"
#include "ui/hud/plates/label_projection.hpp"
#include "ui/hud/plates/world_labels.hpp"
#include "world/camera/game_camera.hpp"
#include "world/game_entity.hpp"
#include "world/mirror_components.hpp"
#include "world/picking/fixed_camera.hpp"

#include <velmora/ecs/hierarchy.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::client::testing {
namespace {

// The point the camera looks at. Figures stand on it or at a small offset from it unless a test
// wants them out of view.
const glm::vec3 kFocus{160.0f, 0.0f, 500.0f};

// Fills in by hand what labelling works from: window size, session, snapshot and one camera. Tests
// spawn the figures themselves and then run frames. Two frames pass before a new label is looked
// at, since the first one spawns it; its text and place are then read from the node's own
// components.
class WorldLabelsTest : public ::testing::Test {
  protected:
    WorldLabelsTest() {
        Window& window = h.res<Window>();
        window.width = static_cast<std::uint32_t>(kViewport.x);
        window.height = static_cast<std::uint32_t>(kViewport.y);
        // The session says "Me" while the own figure's key is "me:me", so recognising the own
        // character has to cope with the difference in case.
        h.res<Session>().account_name = "Me";
        h.res<Session>().character_name = "Me";
        WorldState& state = h.res<WorldState>();
        state.received = true;
        add_character("bran:bran", "Bran", 12);
        add_mob(12, "Grey Wolf");
        camera_at = camera_looking_at(kFocus);
        // Kept as a member because tests take GameCamera off this entity to suspend labelling and
        // put it back to resume.
        camera = h.world().spawn(Camera3d{}, camera_at, GameCamera{});
        // Comes last, so the play screen starts with window, session, snapshot and camera already
        // in place.
        h.enter_game();
    }

    // A second call with the same key replaces the whole entry; that is how Bran goes from level
    // 12 to 13 during the trip to the settings.
    void add_character(const std::string& key, const std::string& name, std::uint32_t level) {
        proto::CharacterSnapshot c;
        c.name = name;
        c.level = level;
        (void)h.res<WorldState>().snapshot.characters.insert_or_assign(key, c);
    }
    // The number is both the map key and the mob's own id, and it has to equal the one given to
    // EntityId::mob for the figure to get this name.
    void add_mob(std::uint32_t number, const std::string& name) {
        proto::MobSnapshot m;
        m.id = number;
        m.name = name;
        (void)h.res<WorldState>().snapshot.mobs.insert_or_assign(number, m);
    }
    // A mirrored figure, as the world's mirroring spawns it.
    Entity figure(EntityId id, glm::vec3 at) {
        // Labels follow the position in RenderTarget, so a test moves a figure by writing to that
        // component.
        return h.world().spawn(std::move(id), RenderTarget{at}, GameEntity{});
    }
    // The label node of `id`, or none.
    [[nodiscard]] std::optional<Entity> label_of(const EntityId& id) {
        // Reads the index and not the nodes, so an entry found here does not prove that the node
        // is alive. label_count() counts the nodes; tests check both where the two could drift
        // apart.
        const auto& labels = h.res<WorldLabels>().by_figure;
        const auto it = labels.find(id);
        return it == labels.end() ? std::nullopt : std::optional<Entity>(it->second.label);
    }
    [[nodiscard]] std::string text_of(Entity label) { return h.world().get<Text>(label)->text; }
    // Refers to the live component, so copy the node first if it is to be compared with its state
    // after a later frame.
    [[nodiscard]] const Node& node_of(Entity label) { return *h.world().get<Node>(label); }
    [[nodiscard]] std::size_t label_count() { return h.all_with<WorldLabel>().size(); }

    HudHarness h;
    // Expected screen points are computed from this transform, which is right only as long as the
    // camera entity stays where it was spawned.
    GlobalTransform camera_at;
    Entity camera;
};

TEST_F(WorldLabelsTest, EveryFigureButTheOwnCharacterGetsItsNameUnderTheLayer) {
    // The house figure is matched to this entry by its tile (40, 60), and its label takes the
    // owner's name as "Bo", not "bo".
    h.res<WorldState>().snapshot.houses.push_back(
        proto::HouseSnapshot{40, 60, proto::HouseKind::Chapel, proto::Facing::Rotated, "bo", "Bo"});
    const struct {
        EntityId id;
        const char* text;
    } cases[] = {
        {EntityId::character("bran:bran"), "Bran [12]"},
        {EntityId::mob(12), "Grey Wolf"},
        {EntityId::mob(13), ""}, // mirrored, but the snapshot no longer lists it
        {EntityId::house(TilePos{40, 60}), "Bo's Chapel"},
        {EntityId::chest(), "Trade Chest"},
        {EntityId::node(TilePos{5, 6}), ""},
    };
    // Raised before each use, so the six figures stand at x offsets -2 to 3.
    float x = -3.0f;
    for (const auto& c : cases) {
        figure(c.id, kFocus + glm::vec3(x += 1.0f, 0.0f, 0.0f));
    }
    figure(EntityId::character("me:me"), kFocus);
    h.frame(); // labels spawn
    h.frame();

    const Entity layer = h.one_with<WorldLabelLayer>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Entity> label = label_of(c.id);
        // Stops the test before the optional is dereferenced below.
        ASSERT_TRUE(label);
        EXPECT_EQ(text_of(*label), c.text);
        EXPECT_EQ(h.world().get<Parent>(*label)->entity, layer);
        EXPECT_EQ(h.world().get<Text>(*label)->font_size, 14.0f);
        EXPECT_EQ(node_of(*label).position, PositionType::Absolute);
    }
    EXPECT_FALSE(label_of(EntityId::character("me:me"))) << "the own character has no label";
    // Seven figures give six labels: a figure without a name still gets a node, with empty text,
    // and the own character adds none.
    EXPECT_EQ(label_count(), std::size(cases));
}

TEST_F(WorldLabelsTest, ALabelHangsFromItsAnchorWhereTheCameraShowsIt) {
    // Both figures also have a height of their own, which the anchor must add to. The wolf's
    // anchor is at y 0.25 + 2.0 = 2.25, the house's at 0.5 + 3.4 = 3.9.
    const glm::vec3 wolf_at = kFocus + glm::vec3(1.5f, 0.25f, -2.0f);
    const glm::vec3 house_at = kFocus + glm::vec3(-4.0f, 0.5f, -3.0f);
    figure(EntityId::mob(12), wolf_at);
    figure(EntityId::house(TilePos{40, 60}), house_at);
    h.frame();
    h.frame();
    const struct {
        EntityId id;
        glm::vec3 anchor;
    } cases[] = {{EntityId::mob(12), wolf_at + glm::vec3(0, 2.0f, 0)},
                 {EntityId::house(TilePos{40, 60}), house_at + glm::vec3(0, 3.4f, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.id.kind));
        const glm::vec2 shown = shown_at(camera_at, c.anchor);
        const Node& node = node_of(label_of(c.id).value());
        EXPECT_EQ(node.display, Display::Flex);
        // The number compared below means pixels only with this kind.
        EXPECT_EQ(node.left.kind, Val::Kind::Px);
        // The node starts 40 pixels left of the anchor: an anchor shown at x 500 gives left 460.
        // The top is the anchor's own y, without a shift.
        EXPECT_NEAR(node.left.value, shown.x - 40.0f, 0.01f);
        EXPECT_NEAR(node.top.value, shown.y, 0.01f);
    }
}

TEST_F(WorldLabelsTest, AMovingFigureKeepsItsLabelNodeWhichFollowsTheTarget) {
    const Entity wolf = figure(EntityId::mob(12), kFocus);
    h.frame();
    h.frame();
    const Entity label = label_of(EntityId::mob(12)).value();
    for (float step : {1.0f, 2.5f, 4.0f}) {
        SCOPED_TRACE(step);
        const glm::vec3 at = kFocus + glm::vec3(step, 0.0f, -step);
        h.world().get_mut<RenderTarget>(wolf)->position = at;
        // One frame is enough, because the label exists already and only has to be placed again.
        h.frame();
        EXPECT_EQ(label_of(EntityId::mob(12)), label) << "the same node, not a new one";
        EXPECT_NEAR(node_of(label).left.value, shown_at(camera_at, at + glm::vec3(0, 2, 0)).x - 40.0f, 0.01f);
    }
    EXPECT_EQ(label_count(), 1u);
}

TEST_F(WorldLabelsTest, ALabelHidesBehindTheCameraOrBeyondItsFarPlaneAndComesBack) {
    const Entity wolf = figure(EntityId::mob(12), kFocus);
    h.frame();
    h.frame();
    const Entity label = label_of(EntityId::mob(12)).value();
    // The eye is 6 up and 5 back from the focus, so the view runs along (0, -6, -5). The "behind"
    // case puts the anchor, 2 above the figure, at eye + (0, 0, 6). Its product with the view
    // direction is -30, and a negative value means behind the camera.
    const glm::vec3 eye = kFocus + glm::vec3(0.0f, 6.0f, 5.0f);
    const struct {
        const char* where;
        glm::vec3 at;
        Display display;
    } cases[] = {
        {"behind", eye + glm::vec3(0.0f, -2.0f, 6.0f), Display::None},
        {"in front again", kFocus, Display::Flex},
        // Along the view, about 1,250 units deep: past the far plane at 1,000.
        {"beyond the far plane", kFocus + glm::vec3(0.0f, -960.0f, -800.0f), Display::None},
        {"back in range", kFocus + glm::vec3(0.0f, 0.0f, -10.0f), Display::Flex},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        h.world().get_mut<RenderTarget>(wolf)->position = c.at;
        h.frame();
        // Out of view means switched off through display, not despawned. The node and its index
        // entry survive, so the label can come back as the same entity.
        EXPECT_EQ(node_of(label).display, c.display);
        EXPECT_EQ(label_of(EntityId::mob(12)), label);
    }
}

TEST_F(WorldLabelsTest, FiguresThatLeaveTakeTheirLabelsAndNoneAreLeftOver) {
    std::vector<Entity> figures;
    for (std::uint32_t n = 1; n <= 6; ++n) {
        figures.push_back(figure(EntityId::mob(n), kFocus + glm::vec3(static_cast<float>(n), 0.0f, 0.0f)));
    }
    h.frame();
    h.frame();
    // The snapshot lists none of mobs 1 to 6, so these labels have empty text; what counts here is
    // their nodes and index entries.
    ASSERT_EQ(label_count(), 6u);
    const Entity kept = label_of(EntityId::mob(2)).value();
    const Entity gone = label_of(EntityId::mob(5)).value();
    for (std::size_t i : {0u, 2u, 4u}) { // mobs 1, 3 and 5 leave
        h.world().despawn_recursive(figures[i]);
    }
    h.frame();
    EXPECT_EQ(label_count(), 3u);
    EXPECT_FALSE(h.world().is_alive(gone));
    EXPECT_EQ(label_of(EntityId::mob(2)), kept);
    // Nodes and index must shrink together. An entry left behind would point at a dead node.
    EXPECT_EQ(h.res<WorldLabels>().by_figure.size(), 3u);
    for (std::uint32_t n : {1u, 3u, 5u}) {
        EXPECT_FALSE(label_of(EntityId::mob(n))) << n;
    }

    // One that comes back under the same identity gets a new node.
    figure(EntityId::mob(5), kFocus);
    h.frame();
    h.frame();
    const std::optional<Entity> again = label_of(EntityId::mob(5));
    ASSERT_TRUE(again);
    // The old entry must not be revived: mob 5 was forgotten when it left, so its return counts as
    // a new figure.
    EXPECT_NE(*again, gone);
    EXPECT_EQ(text_of(*again), "");
    EXPECT_EQ(label_count(), 4u);
}

TEST_F(WorldLabelsTest, ALabelDespawnedBySomeoneElseIsMadeAgain) {
    figure(EntityId::mob(12), kFocus);
    h.frame();
    h.frame();
    const Entity first = label_of(EntityId::mob(12)).value();
    // Kills the node without going through the labels' own code, while the figure stays. The dead
    // node then has to be noticed and replaced.
    h.world().despawn_recursive(first);
    h.frame();
    h.frame();
    const Entity second = label_of(EntityId::mob(12)).value();
    EXPECT_NE(second, first);
    // The snapshot did not change in the meantime, so a new label needs its name looked up even
    // without news.
    EXPECT_EQ(text_of(second), "Grey Wolf");
    EXPECT_EQ(label_count(), 1u);
}

TEST_F(WorldLabelsTest, TwoFiguresOfOneIdentityShareOneLabel) {
    figure(EntityId::mob(12), kFocus);
    figure(EntityId::mob(12), kFocus + glm::vec3(1, 0, 0));
    // A label spawned again in every frame would show up as a growing count, hence a third frame.
    for (int i = 0; i < 3; ++i) {
        h.frame();
    }
    EXPECT_EQ(label_count(), 1u) << "no label is spawned twice and orphaned";
}

// Labelling needs exactly one game camera and exactly one layer. With none or two of what a case
// varies, it must pause completely: a move, an arrival and a departure are all tried in that
// state, and the backlog is worked off once the condition is undone.
TEST_F(WorldLabelsTest, WithoutOneCameraAndOneLayerNothingMovesAppearsOrGoes) {
    const Entity layer = h.one_with<WorldLabelLayer>();
    const struct {
        const char* name;
        std::function<void()> make;
        std::function<void()> undo;
    } cases[] = {
        {"no camera", [&] { h.world().remove<GameCamera>(camera); },
         [&] { h.world().insert(camera, GameCamera{}); }},
        {"two cameras", [&] { h.world().spawn(Camera3d{}, camera_at, GameCamera{}); },
         [&] {
             for (Entity e : h.all_with<GameCamera>()) {
                 if (e != camera) {
                     h.world().despawn_recursive(e);
                 }
             }
         }},
        {"two layers", [&] { h.world().spawn(Node{}, WorldLabelLayer{}); },
         [&] {
             for (Entity e : h.all_with<WorldLabelLayer>()) {
                 if (e != layer) {
                     h.world().despawn_recursive(e);
                 }
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round can use mob 12 again because the one before ended with no labels left.
        const Entity wolf = figure(EntityId::mob(12), kFocus);
        h.frame();
        h.frame();
        const Entity label = label_of(EntityId::mob(12)).value();
        // A copy, since a reference would show the later state and the comparison below would
        // prove nothing.
        const Node before = node_of(label);

        c.make();
        h.world().get_mut<RenderTarget>(wolf)->position = kFocus + glm::vec3(3, 0, 0);
        const Entity newcomer = figure(EntityId::mob(13), kFocus);
        h.frame();
        h.frame();
        EXPECT_EQ(node_of(label).left, before.left) << "not moved";
        EXPECT_FALSE(label_of(EntityId::mob(13))) << "none created";
        h.world().despawn_recursive(wolf);
        h.frame();
        EXPECT_EQ(label_of(EntityId::mob(12)), label) << "not removed";
        EXPECT_TRUE(h.world().is_alive(label));

        c.undo();
        // Goes before the next frame runs, so mob 13 never gets a label and the final count can be
        // zero.
        h.world().despawn_recursive(newcomer);
        h.frame();
        EXPECT_EQ(label_count(), 0u) << "back to work: the wolf's label goes";
    }
}

// A mob's new name, handed to the world state inside the frame before the HUD runs, as the
// dispatcher hands over snapshots.
struct NewMobName {
    std::optional<std::string> name;
};

// WorldState is written only when a name is waiting, so frames without news leave the snapshot
// unchanged. The slot is emptied after delivery, which makes each name arrive once. Mob 12 must be
// listed, as the result of find is used unchecked.
void deliver_mob_name(ResMut<NewMobName> news, ResMut<WorldState> world) {
    if (news.get().name) {
        world->snapshot.mobs.find(12u)->second.name = *news->name;
        news->name.reset();
    }
}

// Names are looked up again only after the snapshot changed; a change that arrives in a frame in
// which the labels could not be worked on (no camera) still reaches them once they can.
TEST_F(WorldLabelsTest, ARenameSeenWhileLabellingWasSuspendedReachesTheLabelLater) {
    h.app.insert_resource(NewMobName{});
    h.app.add_systems(Update, VELMORA_SYSTEM(deliver_mob_name), in_set(FrameSet::Network));
    figure(EntityId::mob(12), kFocus);
    h.frame();
    h.frame();
    const Entity label = label_of(EntityId::mob(12)).value();
    ASSERT_EQ(text_of(label), "Grey Wolf");

    h.world().remove<GameCamera>(camera);
    h.res<NewMobName>().name = "Dire Wolf";
    // The first frame delivers the name and the second brings no change. A check limited to
    // changes of the current frame would therefore miss the rename once the camera is back.
    h.frame();
    h.frame();
    EXPECT_EQ(text_of(label), "Grey Wolf") << "suspended";
    h.world().insert(camera, GameCamera{});
    h.frame();
    EXPECT_EQ(text_of(label), "Dire Wolf");

    h.res<NewMobName>().name = "Old Wolf";
    h.frame();
    // Delivered and shown within a single frame, which works because the name arrives before the
    // labels are updated.
    EXPECT_EQ(text_of(label), "Old Wolf") << "and every later change too";
}

TEST_F(WorldLabelsTest, AFloodOfFiguresGetsNoMoreLabelsThanTheBound) {
    // Forty figures more than there may be labels, so forty go without one at first.
    const std::size_t flood = kMaxWorldLabels + 40;
    std::vector<Entity> figures;
    for (std::uint32_t n = 0; n < flood; ++n) {
        figures.push_back(
            figure(EntityId::mob(n), kFocus + glm::vec3(static_cast<float>(n % 50), 0.0f, 0.0f)));
    }
    h.frame();
    h.frame();
    EXPECT_EQ(label_count(), kMaxWorldLabels);
    EXPECT_EQ(h.res<WorldLabels>().by_figure.size(), kMaxWorldLabels);

    // Labelled figures that leave make room for those that had none.
    std::size_t left = 0;
    // Which figures got a label is not assumed; the loop asks for each one and removes the first
    // 100 that have one.
    for (std::uint32_t n = 0; n < flood && left < 100; ++n) {
        if (label_of(EntityId::mob(n))) {
            h.world().despawn_recursive(figures[n]);
            ++left;
        }
    }
    h.frame();
    h.frame();
    // Removing 100 leaves the bound less 60 figures, which is under the bound, so the 40 that had
    // no label must have one now.
    EXPECT_EQ(label_count(), flood - 100);
    EXPECT_EQ(h.res<WorldLabels>().by_figure.size(), flood - 100);
}

// Leaving play empties the label index; coming back, every label is made afresh from the current
// snapshot, none pointing at a node of the earlier visit.
TEST_F(WorldLabelsTest, AfterATripToTheSettingsEveryLabelIsNewAndCurrent) {
    // Clears the figures when play is left, so they have to be mirrored anew below, as on a real
    // return.
    h.app.add_systems(
        OnExit(AppState::Game),
        system("despawn_play_time", [](Commands commands, Query<Entity, With<GameEntity>> roots) {
            roots.each([&](Entity e) { commands.entity(e).despawn(); });
        }));
    figure(EntityId::mob(12), kFocus);
    figure(EntityId::character("bran:bran"), kFocus + glm::vec3(1, 0, 0));
    h.frame();
    h.frame();
    const Entity old_wolf = label_of(EntityId::mob(12)).value();

    h.go_to(AppState::Settings);
    EXPECT_TRUE(h.res<WorldLabels>().by_figure.empty());
    EXPECT_EQ(label_count(), 0u);
    add_character("bran:bran", "Bran", 13); // news while the labels were missing
    add_mob(12, "Dire Wolf");
    // Lets the snapshot change pass by while there are no labels, so the new ones cannot rely on
    // seeing it happen.
    h.frame();

    h.go_to(AppState::Game);
    figure(EntityId::mob(12), kFocus); // mirrored again
    figure(EntityId::character("bran:bran"), kFocus + glm::vec3(1, 0, 0));
    h.frame();
    h.frame();
    const Entity wolf = label_of(EntityId::mob(12)).value();
    EXPECT_NE(wolf, old_wolf);
    EXPECT_FALSE(h.world().is_alive(old_wolf));
    EXPECT_EQ(text_of(wolf), "Dire Wolf");
    EXPECT_EQ(text_of(label_of(EntityId::character("bran:bran")).value()), "Bran [13]");
    EXPECT_EQ(label_count(), 2u);
}

} // namespace
} // namespace velmora::client::testing
