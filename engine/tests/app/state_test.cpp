/*
 * Checks how an App carries out state changes by letting small systems push text into a shared
 * Trace and comparing the whole list after a frame. build registers a tracer for entering and
 * leaving each Screen, plus reporters in Startup, Update and Last, so the order of the strings
 * shows the order of the schedules. frame empties the Trace before running one update, which makes
 * its result cover that frame alone. request writes NextState between frames, and the change then
 * shows up in the next frame, after Update and before Last.
 */
#include <velmora/app/app.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

enum class Screen { Intro, Login, Game };
using Trace = std::vector<std::string>;

const char* name(Screen s) {
    switch (s) {
    case Screen::Intro:
        return "Intro";
    case Screen::Login:
        return "Login";
    case Screen::Game:
        return "Game";
    }
    return "?";
}

// The text is both the system's name and the entry it pushes. The lambda holds its own copy,
// because the system runs long after this call has returned.
SystemConfig tracer(std::string text) {
    return system(text, [text](ResMut<Trace> t) { t->push_back(text); });
}

void build(App& app) {
    app.init_resource<Trace>();
    app.init_state(Screen::Intro);
    for (Screen s : {Screen::Intro, Screen::Login, Screen::Game}) {
        app.add_systems(OnEnter(s), tracer(std::string("enter ") + name(s)));
        app.add_systems(OnExit(s), tracer(std::string("exit ") + name(s)));
    }
    app.add_systems(Startup, tracer("startup"));
    // Reads the state at the moment it runs, so paired with the reporter in Last it shows where
    // the switch happened: Intro to Login gives "update in Intro", then "last in Login".
    app.add_systems(Update, system("update", [](Res<State<Screen>> s, ResMut<Trace> t) {
                        t->push_back(std::string("update in ") + name(s->get()));
                    }));
    app.add_systems(Last, system("last", [](Res<State<Screen>> s, ResMut<Trace> t) {
                        t->push_back(std::string("last in ") + name(s->get()));
                    }));
}

Trace frame(App& app) {
    app.world().resource_mut<Trace>()->clear();
    app.update();
    // Returned by value, so a trace kept by a test survives the clear of the next frame.
    return *app.world().resource<Trace>();
}

void request(App& app, Screen s) {
    app.world().resource_mut<NextState<Screen>>()->set(s);
}

TEST(States, InitialStateIsEnteredAfterStartupBeforeTheFirstUpdate) {
    App app;
    build(app);
    EXPECT_EQ(frame(app), (Trace{"startup", "enter Intro", "update in Intro", "last in Intro"}));
}

TEST(States, TransitionRunsExitBeforeEnterBetweenUpdateAndLast) {
    App app;
    build(app);
    // Uses up "startup" and the initial "enter Intro", so that the next trace holds the transition
    // alone.
    frame(app);
    request(app, Screen::Login);
    EXPECT_EQ(frame(app), (Trace{"update in Intro", "exit Intro", "enter Login", "last in Login"}));
    EXPECT_EQ(frame(app), (Trace{"update in Login", "last in Login"})) << "applied once";
}

TEST(States, LastWriteInAFrameWins) {
    App app;
    build(app);
    frame(app);
    // Both requests fall in the same Update. Login overwrites Game before the transition runs, so
    // Game is neither entered nor left.
    app.add_systems(Update,
                    system("first_request", [](ResMut<NextState<Screen>> n) { n->set(Screen::Game); }),
                    system("second_request", [](ResMut<NextState<Screen>> n) { n->set(Screen::Login); }));
    EXPECT_EQ(frame(app), (Trace{"update in Intro", "exit Intro", "enter Login", "last in Login"}));
}

TEST(States, RequestingTheCurrentStateChangesNothing) {
    App app;
    build(app);
    frame(app);
    request(app, Screen::Intro);
    EXPECT_EQ(frame(app), (Trace{"update in Intro", "last in Intro"}));
    // The request is used up although no exit or enter system ran; nothing stays pending for a
    // later frame.
    EXPECT_FALSE(app.world().resource<NextState<Screen>>()->pending().has_value());
}

TEST(States, RequestMadeWhileEnteringIsAppliedNextFrame) {
    App app;
    build(app);
    // Runs while Login is being entered, too late for the transition in progress: Last still sees
    // Login, and Game follows one frame later.
    app.add_systems(OnEnter(Screen::Login),
                    system("bounce", [](ResMut<NextState<Screen>> n) { n->set(Screen::Game); }));
    frame(app);
    request(app, Screen::Login);
    EXPECT_EQ(frame(app), (Trace{"update in Intro", "exit Intro", "enter Login", "last in Login"}));
    EXPECT_EQ(frame(app), (Trace{"update in Login", "exit Login", "enter Game", "last in Game"}));
}

TEST(States, InStateGatesSystems) {
    App app;
    build(app);
    app.add_systems(Update, tracer("login only"), in_state(Screen::Login));
    app.add_systems(Update, tracer("intro or game"), run_if([](Res<State<Screen>> s) {
                        return s->get() == Screen::Intro || s->get() == Screen::Game;
                    }));
    EXPECT_EQ(frame(app),
              (Trace{"startup", "enter Intro", "update in Intro", "intro or game", "last in Intro"}));
    request(app, Screen::Login);
    // Update in this frame still sees Intro, since the switch comes after it. The gate for Login
    // therefore opens in the frame after this one.
    frame(app);
    EXPECT_EQ(frame(app), (Trace{"update in Login", "login only", "last in Login"}));
}

TEST(States, ScopedEntitiesAreDespawnedWithTheirChildrenOnExit) {
    App app;
    build(app);
    app.enable_state_scoped_entities<Screen>();
    struct Label {};
    Entity root, child, kept;
    app.add_systems(OnEnter(Screen::Login), system("build", [&](Commands c) {
                        root = c.spawn(StateScoped<Screen>{Screen::Login}).id();
                        // The child has no StateScoped of its own, so its removal shows that
                        // despawning reaches down the hierarchy.
                        child = c.entity(root).spawn_child(Label{}).id();
                        // Spawned during Login but tied to Game, so leaving Login must not remove
                        // it.
                        kept = c.spawn(StateScoped<Screen>{Screen::Game}).id();
                    }));
    frame(app);
    request(app, Screen::Login);
    frame(app);
    // Proves that the build system ran; without this, the later checks for dead entities could
    // pass on entities never spawned.
    ASSERT_TRUE(app.world().is_alive(child));
    request(app, Screen::Game);
    frame(app);
    EXPECT_FALSE(app.world().is_alive(root));
    EXPECT_FALSE(app.world().is_alive(child));
    EXPECT_TRUE(app.world().is_alive(kept));
}

} // namespace
} // namespace velmora
