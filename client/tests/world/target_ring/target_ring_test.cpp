// The ring under the player's target: built hidden on entering the game, placed under the target
// and coloured by its kind, hidden when the target cannot be found, and a used-up resource node
// dropped as the target.
#include "map/map_queries.hpp"
#include "state/state.hpp"
#include "world/entity_id.hpp"
#include "world/game_entity.hpp"
#include "world/mirror_components.hpp"
#include "world/target_ring/target_ring.hpp"
#include "world/target_ring/target_ring_plugin.hpp"

#include <velmora/app/app.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/scene/transform.hpp>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace velmora::client {
namespace {

const glm::vec3 RED{1.0f, 0.22f, 0.12f};
const glm::vec3 GREEN{0.3f, 0.9f, 0.3f};
const glm::vec3 GOLD{1.0f, 0.78f, 0.2f};
const glm::vec3 BLUE{0.3f, 0.55f, 1.0f};

// Runs the ring plugin alone with a fixed time step and the resources that the tests alter. The
// app starts in the Game state, so the update in the constructor already enters the game, and
// every test begins with a hidden ring and no target set by the test.
class RingApp {
  public:
    RingApp() {
        app.set_strict(true);
        app.insert_resource(ManualTimeStep{1.0 / 60.0});
        app.init_state(AppState::Game).init_resource<CurrentTarget>().init_resource<DepletedNodes>();
        app.add_plugins(TargetRingPlugin{});
        app.update(); // enters the game: the ring is built
    }

    World& world() { return app.world(); }
    // Fails the running test unless exactly one ring exists, but does not stop it: with no ring
    // the null entity is returned. The helpers that read the ring's components dereference the
    // result, so they may be used only while the ring exists.
    Entity ring() {
        auto rings = query<Entity, With<TargetRing>>(world());
        EXPECT_EQ(rings.count(), 1u);
        return rings.empty() ? Entity::null() : *rings.begin();
    }
    bool shown() { return *world().get<Visibility>(ring()) == Visibility::Inherited; }
    glm::vec3 position() { return world().get<Transform>(ring())->translation; }
    const RingMats& mats() { return *world().resource<RingMats>(); }
    glm::vec4 colour(const Handle<StandardMaterial>& material) { return material.get()->base_color; }
    CurrentTarget& target() { return *world().resource_mut<CurrentTarget>(); }
    // Replaces id and kind together, then runs one frame, so that the checks after it see the
    // ring's answer to the new target.
    void aim(proto::TargetType kind, std::string id) {
        target() = CurrentTarget{std::move(id), kind};
        app.update();
    }
    // A mirrored model standing at (x, z), with its latest server position elsewhere.
    Entity place(EntityId id, float x, float z) {
        // The height of 3 and the offset of 40 make a wrong source show. A mob placed at (7, 8)
        // has its model at (7, 3, 8) and its server position at (47, 0, 48), while the ring is
        // expected on the ground at (7, 8).
        return world().spawn(std::move(id), Transform::from_xyz(x, 3.0f, z),
                             RenderTarget{{x + 40.0f, 0.0f, z + 40.0f}});
    }

    App app;
};

// The expected height comes from the map at that very point plus a lift of 0.12, whatever the
// height of the model above it.
glm::vec3 on_ground(float x, float z) {
    return {x, map::height_at(x, z) + 0.12f, z};
}

void expect_vec_near(const glm::vec3& got, const glm::vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST(TargetRing, EnteringTheGameBuildsAHiddenRingWithATranslucentDiscAndAnOpaqueRim) {
    RingApp r;
    const Entity ring = r.ring();
    EXPECT_TRUE(r.world().has<GameEntity>(ring));
    EXPECT_FALSE(r.shown());
    EXPECT_EQ(*r.world().get<Transform>(ring), Transform{});

    const Children* children = r.world().get<Children>(ring);
    ASSERT_NE(children, nullptr);
    ASSERT_EQ(children->entities.size(), 2u);
    struct Part {
        Handle<StandardMaterial> material;
        std::size_t vertices;
        float alpha;
    };
    // The order is part of the check: the first child is the disc with 50 vertices and alpha 0.4,
    // the second the rim with 98 vertices and alpha 1.
    const Part parts[] = {{r.mats().fill, 50, 0.4f}, {r.mats().edge, 98, 1.0f}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Entity child = children->entities[i];
        EXPECT_TRUE(r.world().has<NotShadowCaster>(child));
        ASSERT_NE(r.world().get<MeshMaterial3d>(child), nullptr);
        EXPECT_EQ(r.world().get<MeshMaterial3d>(child)->material, parts[i].material);
        ASSERT_NE(r.world().get<Mesh3d>(child), nullptr);
        EXPECT_EQ(r.world().get<Mesh3d>(child)->mesh.get()->positions.size(), parts[i].vertices);
        const StandardMaterial& m = *parts[i].material.get();
        EXPECT_TRUE(m.unlit);
        // Both parts use blending, the rim too, although its alpha of 1 leaves it opaque.
        EXPECT_EQ(m.alpha_mode, AlphaMode::Blend);
        EXPECT_EQ(m.cull, CullMode::Back);
        EXPECT_TRUE(m.base_color_texture.is_null());
        // Before any target has been set, both parts are red, the colour that mobs get later.
        EXPECT_EQ(m.base_color, srgb_color(RED.r, RED.g, RED.b, parts[i].alpha));
    }
}

// Each kind of target is found among the mirrored models of its own kind, and colours the ring.
// A case that hides the ring leaves it where the previous target (a corpse, in gold) put it.
TEST(TargetRing, LiesUnderTheTargetInTheColourOfItsKind) {
    struct Case {
        const char* name;
        // Held as a plain number so that the table can also hold 9, which stands for no known
        // kind. It is cast to the enum just before use.
        int kind;
        const char* id;
        bool shown;
        glm::vec3 at;
        glm::vec3 colour;
    };
    const glm::vec3 corpse_at = on_ground(9.0f, 10.0f);
    // The ids probe the parsing as well as the lookup. 4294967313 is 2^32 + 17, so cutting it to
    // 32 bits would wrongly find mob 17. A node needs no mirrored model: its place comes from the
    // id, and "160,498" gives the tile's middle at (160.5, 498.5).
    const Case cases[] = {
        {"a character", 0, "ann:bo", true, on_ground(3.0f, 4.0f), BLUE},
        {"an NPC", 2, "vendor_cloth", true, on_ground(5.0f, 6.0f), BLUE},
        {"a mob", 1, "17", true, on_ground(7.0f, 8.0f), RED},
        {"a mob written with a plus", 1, "+17", true, on_ground(7.0f, 8.0f), RED},
        {"the corpse numbered like a mob", 5, "17", true, corpse_at, GOLD},
        {"a resource node", 4, "160,498", true, on_ground(160.5f, 498.5f), GREEN},
        {"a node written with plus signs", 4, "+160,+498", true, on_ground(160.5f, 498.5f), GREEN},
        {"a mob not mirrored (yet)", 1, "18", false, corpse_at, GOLD},
        {"a mob id with letters", 1, "17a", false, corpse_at, GOLD},
        {"a negative mob id", 1, "-17", false, corpse_at, GOLD},
        {"a mob id past 32 bits", 1, "4294967313", false, corpse_at, GOLD},
        {"an NPC named like a mob", 2, "17", false, corpse_at, GOLD},
        {"a character named like an NPC", 0, "vendor_cloth", false, corpse_at, GOLD},
        {"a character key in other case", 0, "Ann:Bo", false, corpse_at, GOLD},
        {"a node without a comma", 4, "160", false, corpse_at, GOLD},
        {"a node with letters", 4, "160,4x8", false, corpse_at, GOLD},
        {"a node with an empty part", 4, ",498", false, corpse_at, GOLD},
        {"no target", 3, "", false, corpse_at, GOLD},
        {"an unknown kind", 9, "17", false, corpse_at, GOLD},
    };
    RingApp r;
    r.place(EntityId::character("ann:bo"), 3.0f, 4.0f);
    r.place(EntityId::npc("vendor_cloth"), 5.0f, 6.0f);
    // The mob and the corpse share the number 17 but stand apart, so a lookup that ignored the
    // kind would put the ring in the wrong place.
    r.place(EntityId::mob(17), 7.0f, 8.0f);
    r.place(EntityId::corpse(17), 9.0f, 10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same shown, golden ring on the corpse. Without this step a
        // hidden case would inherit the place and colour of the row before it.
        r.aim(proto::TargetType::Corpse, "17");
        ASSERT_TRUE(r.shown());
        const auto kind = static_cast<proto::TargetType>(c.kind);
        r.aim(kind, c.id);
        EXPECT_EQ(r.shown(), c.shown);
        expect_vec_near(r.position(), c.at);
        EXPECT_EQ(r.colour(r.mats().edge), srgb_color(c.colour.r, c.colour.g, c.colour.b, 1.0f));
        EXPECT_EQ(r.colour(r.mats().fill), srgb_color(c.colour.r, c.colour.g, c.colour.b, 0.4f));
        EXPECT_EQ(r.world().get<Transform>(r.ring())->rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(r.world().get<Transform>(r.ring())->scale, glm::vec3(1.0f));
        // Only a used-up node changes the target.
        EXPECT_EQ(static_cast<int>(r.target().kind), c.kind);
        EXPECT_EQ(r.target().id, c.id);
    }
}

// The ring stays under the model as drawn, which glides behind its latest server position; it
// hides while the model is gone and comes back with it.
TEST(TargetRing, FollowsTheTargetModelAndHidesWhileItIsGone) {
    RingApp r;
    const Entity mob = r.place(EntityId::mob(21), 11.0f, 12.0f);
    r.aim(proto::TargetType::Mob, "21");
    expect_vec_near(r.position(), on_ground(11.0f, 12.0f));

    // Only the model moves, while its server position stays at (51, 52). The ring must therefore
    // read the transform again each frame and not keep the place found when the target was chosen.
    r.world().get_mut<Transform>(mob)->translation = {11.5f, 0.0f, 12.25f};
    r.app.update();
    EXPECT_TRUE(r.shown());
    expect_vec_near(r.position(), on_ground(11.5f, 12.25f));

    ASSERT_TRUE(r.world().despawn(mob));
    r.app.update();
    EXPECT_FALSE(r.shown());
    // This is a new entity with the same id. The target was not set again, so the ring can only
    // return if the id is looked up afresh and no entity is remembered.
    r.place(EntityId::mob(21), 14.0f, 15.0f);
    r.app.update();
    EXPECT_TRUE(r.shown());
    expect_vec_near(r.position(), on_ground(14.0f, 15.0f));
}

TEST(TargetRing, AUsedUpResourceNodeStopsBeingTheTarget) {
    struct Case {
        const char* name;
        const char* id;
        std::pair<std::int32_t, std::int32_t> depleted;
        bool dropped;
    };
    // 4294967295 has the same 32 bits as -1. If the id wrapped round, the last row would match the
    // used-up tile (-1, 498) and lose its target. The mirrored row shows that x and z are not
    // compared in either order.
    const Case cases[] = {
        {"its own tile", "160,498", {160, 498}, true},
        {"its own tile, written with a plus", "+160,498", {160, 498}, true},
        {"the mirrored tile", "160,498", {498, 160}, false},
        {"a neighbour", "160,498", {161, 498}, false},
        {"a tile past the signed range is not a negative one", "4294967295,498", {-1, 498}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new app for each case, since the set of used-up tiles would otherwise carry over into
        // the next one.
        RingApp r;
        // The tile is used up before the node is aimed at, so the single frame inside aim must
        // both drop the target and hide the ring.
        r.world().resource_mut<DepletedNodes>()->tiles.insert(c.depleted);
        r.aim(proto::TargetType::Node, c.id);
        EXPECT_EQ(r.shown(), !c.dropped);
        if (c.dropped) {
            EXPECT_EQ(r.target().kind, proto::TargetType::None);
            EXPECT_EQ(r.target().id, "");
        } else {
            EXPECT_EQ(r.target().kind, proto::TargetType::Node);
            EXPECT_EQ(r.target().id, c.id);
        }
    }
}

// Without the ring (not built, or gone with the game) nothing is done, not even the dropping of
// a used-up node; without its materials the ring still moves.
TEST(TargetRing, WorksWithWhatExists) {
    RingApp r;
    // Already used up here, but it matters only at the end, when the node is aimed at without a
    // ring. The mob aimed at in between is not affected.
    r.world().resource_mut<DepletedNodes>()->tiles.insert({160, 498});
    r.world().remove_resource<RingMats>();
    r.place(EntityId::mob(3), 2.0f, 2.5f);
    r.aim(proto::TargetType::Mob, "3");
    EXPECT_TRUE(r.shown());
    expect_vec_near(r.position(), on_ground(2.0f, 2.5f));

    // From here on the helpers that read the ring cannot be used, so only the target itself is
    // checked.
    ASSERT_TRUE(r.world().despawn_recursive(r.ring()));
    r.aim(proto::TargetType::Node, "160,498");
    EXPECT_EQ(r.target().kind, proto::TargetType::Node);
}

// Every entry into the game builds a new ring and new materials.
TEST(TargetRing, EachGameGetsItsOwnRing) {
    RingApp r;
    // A copy, because the second entry replaces the resource and the old handles are needed for
    // the comparison at the end.
    const RingMats first = r.mats();
    std::vector<Entity> roots;
    // The entities are collected first, so that nothing is despawned while the query is still
    // being walked.
    for (const Entity e : query<Entity, With<GameEntity>>(r.world())) {
        roots.push_back(e);
    }
    for (const Entity e : roots) {
        r.world().despawn_recursive(e);
    }
    // Game has to be left before it can be entered again. Each change of state is only requested
    // here and takes the following update to happen.
    r.world().resource_mut<NextState<AppState>>()->set(AppState::Characters);
    r.app.update();
    r.world().resource_mut<NextState<AppState>>()->set(AppState::Game);
    r.app.update();
    // Called for its check alone: exactly one ring may exist after the second entry.
    r.ring();
    EXPECT_FALSE(r.mats().edge == first.edge);
    EXPECT_FALSE(r.mats().fill == first.fill);
    // The two parts need separate materials because they share a colour but differ in alpha.
    EXPECT_FALSE(r.mats().edge == r.mats().fill);
}

} // namespace
} // namespace velmora::client
