// The prop and path systems as the world registers them: gated on the Game state, with a fresh
// prop bake on every entry.
#include "prop_fixtures.hpp"

#include "world/game_entity.hpp"
#include "world/terrain/house_paths.hpp"
#include "world/terrain/prop_systems.hpp"

#include <gtest/gtest.h>

namespace velmora::client {
namespace {

// An app that starts in the Characters state with both models already loaded and one house in the
// snapshot, so that the state alone decides whether the prop systems run. A test switches with
// go_to and then runs one more update before it counts.
class GameApp {
  public:
    GameApp() {
        app.set_strict(true);
        WorldAssets assets;
        assets.tree_gltf = testing::loaded(testing::small_tree());
        assets.rock_gltf = testing::loaded(testing::small_rock());
        app.init_state(AppState::Characters)
            .insert_resource(std::move(assets))
            .init_resource<WorldState>()
            .init_resource<DepletedNodes>()
            .init_resource<Assets<Mesh>>()
            .init_resource<Assets<StandardMaterial>>();
        // PavedTiles is not inserted above although the test dereferences it, so this call has to
        // bring it in.
        add_prop_systems(app);
        // tear_down leaves the snapshot alone, so both entries into Game see this same house and
        // can expect the same 20 paved tiles.
        app.world().resource_mut<WorldState>()->snapshot.houses.push_back(house(100, 498));
    }

    static proto::HouseSnapshot house(std::int32_t tx, std::int32_t ty) {
        proto::HouseSnapshot h;
        h.tx = tx;
        h.ty = ty;
        return h;
    }

    void go_to(AppState state) {
        app.world().resource_mut<NextState<AppState>>()->set(state);
        app.update();
    }
    std::size_t props() { return query<const MergedProps&>(app.world()).count(); }
    std::size_t chunks() { return query<const TerrainChunk&>(app.world()).count(); }
    // What leaving the Game state does to the play-time entities and the paved tiles.
    void tear_down() {
        std::vector<Entity> roots;
        for (auto [e, marker] : query<Entity, const GameEntity&>(app.world())) {
            roots.push_back(e);
        }
        // Despawning changes the storage that the query walks, so the entities are collected first
        // and removed in a second pass.
        for (const Entity e : roots) {
            app.world().despawn_recursive(e);
        }
        *app.world().resource_mut<PavedTiles>() = PavedTiles{};
    }

    App app;
};

TEST(PropSystems, RunOnlyInTheGameStateAndBakeAfreshOnEveryEntry) {
    GameApp game;
    game.app.update();
    game.app.update();
    EXPECT_EQ(game.props(), 0u) << "not in the Game state";
    EXPECT_TRUE(game.app.world().resource<PavedTiles>()->tiles.empty());

    game.go_to(AppState::Game);
    game.app.update();
    const std::size_t first = game.props();
    EXPECT_GT(first, 0u);
    EXPECT_EQ(game.app.world().resource<PavedTiles>()->tiles.size(), 20u);
    EXPECT_GT(game.chunks(), 0u) << "the paved chunk";

    // The state changes before the teardown, so the update after it runs outside Game and would
    // reveal a system that still spawned props.
    game.go_to(AppState::Characters);
    game.tear_down();
    game.app.update();
    EXPECT_EQ(game.props(), 0u);

    game.go_to(AppState::Game);
    game.app.update();
    // Equal, not merely above zero: entities left from the first visit would raise the count, and
    // chunks not merged again would lower it.
    EXPECT_EQ(game.props(), first);
    EXPECT_EQ(game.app.world().resource<PavedTiles>()->tiles.size(), 20u);
}

} // namespace
} // namespace velmora::client
