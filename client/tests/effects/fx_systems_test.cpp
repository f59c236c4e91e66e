// The effect systems as the plugin registers them, in a headless app in the Game state with one
// world camera looking down at the fight.
#include "effects/effects_plugin.hpp"
#include "effects/fx_components.hpp"
#include "effects/fx_motion.hpp"
#include "effects/fx_systems.hpp"
#include "state/state.hpp"
#include "world/game_entity.hpp"

#include <velmora/app/app.hpp>
#include <velmora/app/time.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace velmora::client {
namespace {

// The window's size and the size expected_place() projects with; they must agree or the expected
// places are wrong.
constexpr glm::vec2 kViewport{640.0f, 480.0f};

// Drives the plugin frame by frame: a test sends events, calls update() and reads the components
// left in the world. Time moves only by the fixed step, so ages can be computed by hand and do not
// depend on the machine.
class FxApp {
  public:
    explicit FxApp(double step_seconds, AppState state = AppState::Game) {
        app.set_strict(true);
        // Each update() counts as exactly this many seconds.
        app.insert_resource(ManualTimeStep{step_seconds});
        app.init_state(state);
        Window window;
        window.width = static_cast<std::uint32_t>(kViewport.x);
        window.height = static_cast<std::uint32_t>(kViewport.y);
        app.insert_resource(window);
        app.add_plugins(EffectsPlugin{});
        camera = app.world().spawn(GameCamera{}, Camera3d{}, look_from({150.0f, 12.0f, 500.0f}));
        // One frame passes before a test can send anything, so the first update() in a test is the
        // frame in which its events arrive.
        app.update();
    }

    // Keeps (150, 0, 490), the spot where the tests fight, in the middle of the view from
    // whichever eye point is given.
    static GlobalTransform look_from(const glm::vec3& eye) {
        return GlobalTransform{Transform{eye}.looking_at({150.0f, 0.0f, 490.0f}, {0, 1, 0}).matrix()};
    }
    // Only queues the event; nothing shows until the next update().
    void send(FxEvent event) { app.world().resource_mut<Messages<FxEvent>>()->write(std::move(event)); }
    // The default target is straight along +z from the attacker, a yaw of 90 degrees, which the
    // expected angles rely on.
    void attack(std::int32_t damage, proto::GroundPos from = {150, 490}, proto::GroundPos to = {150, 492}) {
        send(FxEvent{FxEvent::Swing{"Ann", from, to, damage, proto::TargetType::Character}});
    }
    void update(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            app.update();
        }
    }

    std::vector<Entity> swings() { return entities<SwordSwing>(); }
    std::vector<Entity> numbers() { return entities<FloatingNumber>(); }
    // Returns a copy of the matching entities as they are now. After an update() that may spawn or
    // remove effects, ask again.
    template <class T>
    std::vector<Entity> entities() {
        std::vector<Entity> out;
        for (auto [e, c] : query<Entity, const T&>(app.world())) {
            out.push_back(e);
        }
        return out;
    }
    template <class T>
    const T& get(Entity e) {
        const T* c = app.world().get<T>(e);
        EXPECT_NE(c, nullptr);
        // Static, so that the reference returned for a missing component stays valid; the test is
        // marked as failed but goes on without a null dereference.
        static const T none{};
        return c != nullptr ? *c : none;
    }
    // Fails the test and falls back to a default material in the same way when the handle holds
    // none.
    const StandardMaterial& material_of(Entity swing) {
        const StandardMaterial* m = get<MeshMaterial3d>(swing).material.get();
        EXPECT_NE(m, nullptr);
        static const StandardMaterial none{};
        return m != nullptr ? *m : none;
    }
    std::vector<std::string> number_texts() {
        std::vector<std::string> out;
        for (const Entity e : numbers()) {
            out.push_back(get<ui::Text>(e).text);
        }
        // Sorted so that tests do not depend on the query's order. This is text order, where
        // "1000" comes before "999", so expected lists must be sorted as strings too.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Where the number's world point shows in the view, as the system should have placed it.
    glm::vec2 expected_place(const FloatingNumber& number) {
        // Computed from the number's current life and the camera's current transform, so call it
        // after the update() being checked. It uses the functions of fx_motion.hpp and therefore
        // checks what the systems feed into them, not the formulas.
        const auto at = number_screen_place(Camera3d{}, get<GlobalTransform>(camera), kViewport,
                                            number_point(number.anchor, number_progress(number.life)));
        EXPECT_TRUE(at);
        return at.value_or(glm::vec2(0.0f));
    }

    App app;
    Entity camera;
};

float middle_degrees(const Transform& at) {
    const glm::vec3 middle = at.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    return glm::degrees(std::atan2(middle.z, middle.x));
}

TEST(FxSystems, AnAttackShowsADownwardArcAndItsDamageFromTheFrameItArrives) {
    FxApp fx(0.125);
    fx.attack(7, {150, 490}, {150, 492}); // towards +z: yaw 90 degrees
    fx.update();

    const auto swings = fx.swings();
    ASSERT_EQ(swings.size(), 1u);
    EXPECT_TRUE(fx.app.world().has<GameEntity>(swings[0]));
    EXPECT_TRUE(fx.app.world().has<Mesh3d>(swings[0]));
    EXPECT_FLOAT_EQ(fx.get<SwordSwing>(swings[0]).remaining, 0.3f) << "not aged in its first frame";
    // The yaw is 90 degrees and the sweep begins at 90 - 60 = 30.
    EXPECT_NEAR(middle_degrees(fx.get<Transform>(swings[0])), 30.0f, 1e-3f) << "starts 60 degrees short";
    const StandardMaterial& m = fx.material_of(swings[0]);
    EXPECT_EQ(m.cull, CullMode::None) << "its faces point down; the camera looks from above";
    EXPECT_EQ(m.alpha_mode, AlphaMode::Blend);
    EXPECT_TRUE(m.unlit);
    EXPECT_FLOAT_EQ(m.base_color.a, 0.55f);

    const auto numbers = fx.numbers();
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_TRUE(fx.app.world().has<GameEntity>(numbers[0]));
    const ui::Text& text = fx.get<ui::Text>(numbers[0]);
    EXPECT_EQ(text.text, "7");
    EXPECT_EQ(text.font_size, 20.0f);
    EXPECT_EQ(text.color.a, 1.0f);
    const FloatingNumber& number = fx.get<FloatingNumber>(numbers[0]);
    const ui::Node& node = fx.get<ui::Node>(numbers[0]);
    EXPECT_EQ(node.position, ui::PositionType::Absolute);
    const glm::vec2 want = fx.expected_place(number);
    // Exact equality holds because both sides come from the same functions with the same input. It
    // also means that a number is spawned and placed within one update.
    EXPECT_EQ(node.left, ui::px(want.x)) << "placed before it is first drawn";
    EXPECT_EQ(node.top, ui::px(want.y));
}

TEST(FxSystems, ASwingLivesThreeTenthsAndANumberOneSecondAfterTheirFirstFrame) {
    // An eighth of a second is exact in binary, so a number's life reaches exactly zero after
    // eight steps.
    FxApp fx(0.125);
    fx.attack(3);
    fx.update(); // spawned
    // The spawning frame does not age the swing, so two more leave 0.3 - 0.25 = 0.05 s.
    fx.update(2);
    ASSERT_EQ(fx.swings().size(), 1u) << "0.05 s left";
    const Entity swing = fx.swings()[0];
    EXPECT_NEAR(fx.get<SwordSwing>(swing).remaining, 0.05f, 1e-6f);
    // With 0.05 of 0.3 s left the progress is 5/6, and the middle is at 30 + 120 * 5/6 = 130
    // degrees.
    EXPECT_NEAR(middle_degrees(fx.get<Transform>(swing)), 90.0f + 60.0f * (1.0f - 2.0f * 0.05f / 0.3f),
                1e-2f);
    EXPECT_NEAR(fx.material_of(swing).base_color.a, 0.55f * 0.05f / 0.3f, 1e-5f);
    // The third counted frame would take the remaining time to -0.075, so the swing is removed.
    fx.update();
    EXPECT_TRUE(fx.swings().empty());

    ASSERT_EQ(fx.numbers().size(), 1u);
    fx.update(4); // 7 frames of 0.125 s counted
    ASSERT_EQ(fx.numbers().size(), 1u);
    const Entity number = fx.numbers()[0];
    EXPECT_FLOAT_EQ(fx.get<FloatingNumber>(number).life, 0.125f);
    EXPECT_FLOAT_EQ(fx.get<ui::Text>(number).color.a, 0.125f);
    // The eighth counted frame brings the life to exactly zero, which already ends the number.
    fx.update();
    EXPECT_TRUE(fx.numbers().empty());
}

TEST(FxSystems, AHalfSecondFrameEndsASwingAtOnceAndTakesANumberHalfWay) {
    FxApp fx(0.5);
    // A heal has a number but no arc, hence two numbers and one swing from these two events.
    fx.send(FxEvent{FxEvent::Heal{{150, 490}, 5}});
    fx.attack(9);
    fx.update();
    ASSERT_EQ(fx.swings().size(), 1u);
    ASSERT_EQ(fx.numbers().size(), 2u);
    // One step longer than the whole swing: 0.3 - 0.5 is below zero and removes it, while the
    // numbers go from 1 to 0.5.
    fx.update();
    EXPECT_TRUE(fx.swings().empty());
    ASSERT_EQ(fx.numbers().size(), 2u);
    for (const Entity e : fx.numbers()) {
        SCOPED_TRACE(fx.get<ui::Text>(e).text);
        const FloatingNumber& number = fx.get<FloatingNumber>(e);
        EXPECT_FLOAT_EQ(number.life, 0.5f);
        EXPECT_FLOAT_EQ(fx.get<ui::Text>(e).color.a, 0.5f);
        const glm::vec2 want = fx.expected_place(number);
        EXPECT_EQ(fx.get<ui::Node>(e).top, ui::px(want.y));
    }
    // The plus sign sorts before the digits, so "+5" comes first.
    EXPECT_EQ(fx.number_texts(), (std::vector<std::string>{"+5", "9"}));
}

TEST(FxSystems, ANumberBehindTheCameraLeavesTheScreenAndComesBack) {
    FxApp fx(1.0 / 60.0);
    fx.send(FxEvent{FxEvent::Xp{{150, 490}, 12}});
    fx.update();
    ASSERT_EQ(fx.numbers().size(), 1u);
    const Entity number = fx.numbers()[0];
    // Kept by value, as the node itself is changed by the updates that follow.
    const ui::Val top_before = fx.get<ui::Node>(number).top;

    // Turned away from the number.
    *fx.app.world().get_mut<GlobalTransform>(fx.camera) = GlobalTransform{
        Transform{{150.0f, 3.0f, 480.0f}}.looking_at({150.0f, 3.0f, 470.0f}, {0, 1, 0}).matrix()};
    fx.update();
    // A number that cannot be projected is parked far to the left instead of being removed, so it
    // can return while it still has life.
    EXPECT_EQ(fx.get<ui::Node>(number).left, ui::px(-10000.0f));
    EXPECT_EQ(fx.get<ui::Node>(number).top, top_before) << "only moved sideways off the screen";
    EXPECT_LT(fx.get<ui::Text>(number).color.a, 1.0f) << "still ageing";

    *fx.app.world().get_mut<GlobalTransform>(fx.camera) = FxApp::look_from({150.0f, 12.0f, 500.0f});
    // The place is worked out anew in each frame, so the number returns to where its present age
    // puts it and not to where it left.
    fx.update();
    const glm::vec2 want = fx.expected_place(fx.get<FloatingNumber>(number));
    EXPECT_EQ(fx.get<ui::Node>(number).left, ui::px(want.x));
    EXPECT_EQ(fx.get<ui::Node>(number).top, ui::px(want.y));
}

TEST(FxSystems, NumbersWaitWhileThereIsNotExactlyOneGameCamera) {
    FxApp fx(0.25);
    fx.send(FxEvent{FxEvent::Heal{{150, 490}, 40}});
    fx.update();
    // The first update spawned the number; this one ages it by 0.25 to 0.75.
    fx.update();
    ASSERT_EQ(fx.numbers().size(), 1u);
    const Entity number = fx.numbers()[0];
    EXPECT_FLOAT_EQ(fx.get<FloatingNumber>(number).life, 0.75f);

    // Another camera (a preview's) does not count.
    Camera3d preview;
    // This camera has a target of its own and no GameCamera, so the number keeps ageing.
    preview.target = render::ImageHandle{};
    fx.app.world().spawn(preview, FxApp::look_from({140.0f, 10.0f, 500.0f}));
    fx.update();
    EXPECT_FLOAT_EQ(fx.get<FloatingNumber>(number).life, 0.5f);

    // With two game cameras there is no single view to place the number in. It is neither moved
    // nor aged, so both frames below leave its life at 0.5.
    const Entity second =
        fx.app.world().spawn(GameCamera{}, Camera3d{}, FxApp::look_from({140.0f, 10.0f, 500.0f}));
    fx.update(2);
    EXPECT_FLOAT_EQ(fx.get<FloatingNumber>(number).life, 0.5f);
    fx.app.world().despawn(second);
    // Now no game camera is left, only the preview, which must not stand in for one.
    fx.app.world().despawn(fx.camera);
    fx.update();
    EXPECT_FLOAT_EQ(fx.get<FloatingNumber>(number).life, 0.5f);
}

TEST(FxSystems, AFloodOfAttacksKeepsTheNewestEffectsWithinTheCaps) {
    FxApp fx(1.0 / 60.0);
    // All attacks arrive in one frame, so the caps have to hold within a single burst and not only
    // against effects already alive.
    for (std::int32_t damage = 1; damage <= 1000; ++damage) {
        fx.attack(damage);
    }
    fx.update();
    EXPECT_EQ(fx.swings().size(), MAX_LIVE_SWINGS);
    ASSERT_EQ(fx.numbers().size(), MAX_LIVE_NUMBERS);
    std::vector<std::string> want;
    // With a cap of N the survivors are 1000 - N + 1 to 1000, which is N values. The cast keeps
    // the arithmetic signed like the damage.
    for (std::int32_t damage = 1000 - static_cast<std::int32_t>(MAX_LIVE_NUMBERS) + 1; damage <= 1000;
         ++damage) {
        want.push_back(std::to_string(damage));
    }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(fx.number_texts(), want);

    // Ten more: the ten oldest make room.
    for (std::int32_t damage = 2001; damage <= 2010; ++damage) {
        fx.attack(damage);
    }
    fx.update();
    EXPECT_EQ(fx.swings().size(), MAX_LIVE_SWINGS);
    ASSERT_EQ(fx.numbers().size(), MAX_LIVE_NUMBERS);
    want.clear();
    // Starts ten later than the first list, since the ten new numbers push out its ten oldest.
    for (std::int32_t damage = 1000 - static_cast<std::int32_t>(MAX_LIVE_NUMBERS) + 11; damage <= 1000;
         ++damage) {
        want.push_back(std::to_string(damage));
    }
    for (std::int32_t damage = 2001; damage <= 2010; ++damage) {
        want.push_back(std::to_string(damage));
    }
    // Needed again because the two ranges were appended by value, while the texts compare as
    // strings.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(fx.number_texts(), want);

    // The swings left are the newest too. Each attack numbers its swing and its number, so the
    // n-th attack's swing has order 2 (n - 1): the 54 newest of the first burst and all ten of the second.
    std::vector<std::uint64_t> orders;
    for (const Entity e : fx.swings()) {
        orders.push_back(fx.get<SwordSwing>(e).order);
    }
    std::sort(orders.begin(), orders.end());
    // With 54 + 10 = 64 swings alive, the oldest left is attack 1000 - 64 + 10 + 1 = 947, whose
    // order is 2 * 946 = 1892.
    EXPECT_EQ(orders.front(), 2u * (1000u - MAX_LIVE_SWINGS + 10u));
    // The last of the 1010 attacks has order 2 * 1009 = 2018.
    EXPECT_EQ(orders.back(), 2u * (1010u - 1u));
}

TEST(FxSystems, NothingIsSpawnedOutsideTheGameState) {
    // Everything else is as in the other tests, camera included, so only the state can keep the
    // effects away.
    FxApp fx(1.0 / 60.0, AppState::Characters);
    fx.attack(5);
    fx.update();
    EXPECT_TRUE(fx.swings().empty());
    EXPECT_TRUE(fx.numbers().empty());
}

} // namespace
} // namespace velmora::client
