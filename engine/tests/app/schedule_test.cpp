/*
 * Pins down how the scheduler behaves: system order, run conditions, when commands are applied,
 * how parameters are fetched, system names, spans, plugins, exit and time. Most tests register
 * small systems that record what they did in a resource, run a few frames and compare the record.
 * Many of them use systems that push their own name to a shared trace, which is emptied before a
 * frame so that it shows that frame alone. Tests that provoke a bad order or a missing resource
 * turn strict mode off first.
 */
#include <velmora/app/app.hpp>
#include <velmora/ecs/system_param_group.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using Trace = std::vector<std::string>;

struct Marker {};

SystemConfig tracer(std::string name) {
    // The lambda keeps its own copy of the name, as the other one is moved or destroyed before the
    // system runs.
    return system(name, [name](ResMut<Trace> trace) { trace->push_back(name); });
}

Trace run_frame(App& app) {
    // The trace resource must already exist, so tests call init_resource<Trace> before this.
    app.world().resource_mut<Trace>()->clear();
    app.update();
    return *app.world().resource<Trace>();
}

TEST(Schedule, RunsInRegistrationOrderAdjustedByExplicitOrdering) {
    App app;
    app.set_strict(false);
    app.init_resource<Trace>();
    app.add_systems(Update, tracer("a"), tracer("b"), tracer("c"));
    app.add_systems(Update, tracer("d").before("b"));
    app.add_systems(Update, tracer("e"), after("f"));
    app.add_systems(Update, tracer("f"));
    app.add_systems(Update, tracer("g").after("nobody")); // unknown name: ignored when not strict
    // `d` is registered fourth but must precede `b`, so it moves up to just before it. `e` has to
    // wait for `f`, which was registered later, and `g` keeps its place at the end.
    EXPECT_EQ(run_frame(app), (Trace{"a", "d", "b", "c", "f", "e", "g"}));
    EXPECT_EQ(run_frame(app), (Trace{"a", "d", "b", "c", "f", "e", "g"})) << "same order every frame";
}

TEST(Schedule, OrderingCycleFallsBackToRegistrationOrderWhenNotStrict) {
    App app;
    app.set_strict(false);
    app.init_resource<Trace>();
    // Neither of the two can go first without breaking a rule, so their constraints are dropped,
    // while `z` is unaffected.
    app.add_systems(Update, tracer("x").after("y"), tracer("y").after("x"), tracer("z"));
    EXPECT_EQ(run_frame(app), (Trace{"x", "y", "z"})) << "registration order";
}

TEST(Schedule, FrameRunsStartupOnceThenFirstUpdateLast) {
    App app;
    app.init_resource<Trace>();
    // Registered in an order unlike the expected one, so the result must come from the schedules
    // and not from registration.
    app.add_systems(Last, tracer("last"));
    app.add_systems(Update, tracer("update"));
    app.add_systems(First, tracer("first"));
    app.add_systems(Startup, tracer("startup"));
    EXPECT_EQ(run_frame(app), (Trace{"startup", "first", "update", "last"}));
    EXPECT_EQ(run_frame(app), (Trace{"first", "update", "last"}));
}

// The commands of a system are applied right after it returns: systems registered after it see
// the result in the same frame, systems before it in the next.
TEST(Schedule, CommandsAreAppliedAfterEachSystem) {
    App app;
    struct Seen {
        std::vector<std::size_t> before, after;
    };
    app.init_resource<Seen>();
    app.add_systems(
        Update,
        system("count_before",
               [](Query<const Marker&> q, ResMut<Seen> s) { s->before.push_back(q.count()); }),
        system("spawner", [](Commands c) { c.spawn(Marker{}); }),
        system("count_after", [](Query<const Marker&> q, ResMut<Seen> s) { s->after.push_back(q.count()); }));
    app.update();
    app.update();
    // Frame 0 counts 0 markers before the spawn and 1 after it; frame 1 finds that one and ends
    // with 2.
    EXPECT_EQ(app.world().resource<Seen>()->before, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(app.world().resource<Seen>()->after, (std::vector<std::size_t>{1, 2}));
}

TEST(Schedule, RunConditionsGateEachSystem) {
    App app;
    struct Enabled {
        bool on = false;
    };
    app.init_resource<Trace>().init_resource<Enabled>();
    auto enabled = run_if([](Res<Enabled> e) { return e->on; });
    // A condition given as the last argument applies to the systems listed before it in the same
    // call, but not to `free`, which is added separately.
    app.add_systems(Update, tracer("gated"), tracer("also_gated"), enabled);
    app.add_systems(Update, tracer("free"));
    app.add_systems(Update, tracer("never").run_if(run_if([] { return false; })));
    EXPECT_EQ(run_frame(app), (Trace{"free"}));
    app.world().resource_mut<Enabled>()->on = true;
    EXPECT_EQ(run_frame(app), (Trace{"gated", "also_gated", "free"}));
}

TEST(Schedule, MissingResourceSkipsTheSystemWhenNotStrict) {
    App app;
    app.set_strict(false);
    struct Absent {
        int v = 0;
    };
    app.init_resource<Trace>();
    app.add_systems(Update, system("needs_absent", [](Res<Absent>, ResMut<Trace> t) { t->push_back("ran"); }),
                    system("optional", [](Opt<Res<Absent>> a, ResMut<Trace> t) {
                        t->push_back(a ? "present" : "absent");
                    }));
    // The required parameter keeps the first system from running, while the optional one arrives
    // empty and its system still runs.
    EXPECT_EQ(run_frame(app), (Trace{"absent"}));
    app.insert_resource(Absent{});
    EXPECT_EQ(run_frame(app), (Trace{"ran", "present"}));
}

// A group of parameters is fetched part by part: its parts see what they would see alone, a
// missing required part skips the system, and a missing optional part is empty.
struct Stock {
    int count = 0;
};
struct Loot {
    int coins = 0;
};
// `Parts` lists the types of the fields in declaration order; a change to one has to be made in
// the other.
struct Panes {
    using Parts = std::tuple<ResMut<Stock>, Opt<Res<Loot>>, Local<int>>;
    ResMut<Stock> stock;
    Opt<Res<Loot>> loot;
    Local<int> runs;
};

TEST(Schedule, AParameterGroupIsFetchedPartByPart) {
    App app;
    app.set_strict(false);
    app.init_resource<Trace>();
    app.add_systems(Update, system("panes", [](Panes panes, ResMut<Trace> t) {
                        // A skipped frame does not reach this line, so the first real run counts
                        // as 1 although it happens in the second frame.
                        ++*panes.runs;
                        panes.stock->count += 5;
                        t->push_back("run " + std::to_string(*panes.runs) + ", stock " +
                                     std::to_string(panes.stock.get().count) + ", loot " +
                                     (panes.loot ? std::to_string((*panes.loot)->coins) : "none"));
                    }));
    EXPECT_EQ(run_frame(app), Trace{}) << "no stock: skipped";
    app.insert_resource(Stock{2});
    // The stock starts at 2 and grows by 5 per run: 7 here, then 12 below.
    EXPECT_EQ(run_frame(app), (Trace{"run 1, stock 7, loot none"}));
    app.insert_resource(Loot{30});
    EXPECT_EQ(run_frame(app), (Trace{"run 2, stock 12, loot 30"}));
}

TEST(Schedule, LocalStateBelongsToOneSystem) {
    App app;
    struct Counts {
        std::vector<int> values;
    };
    app.init_resource<Counts>();
    auto counter = [](Local<int> n, ResMut<Counts> c) { c->values.push_back(++*n); };
    // The same lambda is registered twice. A counter shared by both would give 1, 2, 3, 4;
    // separate ones give 1, 1, 2, 2.
    app.add_systems(Update, system("one", counter), system("two", counter));
    app.update();
    app.update();
    EXPECT_EQ(app.world().resource<Counts>()->values, (std::vector<int>{1, 1, 2, 2}));
}

} // namespace

// Outside the anonymous namespace: a function with external linkage, as systems normally are.
void plain_function_system(ResMut<std::vector<std::string>> t) {
    t->push_back("plain");
}

namespace {

TEST(Schedule, SystemNames) {
    App app;
    app.init_resource<Trace>();
    // One function is registered in two ways: passed directly, it is named with its namespace, and
    // through the macro it keeps the name as written.
    app.add_systems(Update, plain_function_system, VELMORA_SYSTEM(plain_function_system),
                    system("given", [](ResMut<Trace>) {}));
    const auto order = app.schedule_order(schedule_key(Update));
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], "velmora::plain_function_system") << "named after its symbol";
    EXPECT_EQ(order[1], "plain_function_system");
    EXPECT_EQ(order[2], "given");
}

// Records the span events the scheduler emits.
class RecordingListener final : public SpanListener {
  public:
    std::vector<std::string> events;
    void on_new_span(SpanId id, std::string_view name, std::span<const SpanField> fields) override {
        // Builds lines such as "new 1 system name=quiet". The name and fields arrive as views, so
        // their text is copied to outlast the call.
        std::string text = "new " + std::to_string(id) + " " + std::string(name);
        for (const auto& f : fields) {
            text += " " + std::string(f.key) + "=" + std::string(f.value);
        }
        events.push_back(text);
    }
    void on_enter(SpanId id) override { events.push_back("enter " + std::to_string(id)); }
    void on_exit(SpanId id) override { events.push_back("exit " + std::to_string(id)); }
    void on_close(SpanId id) override { events.push_back("close " + std::to_string(id)); }
};

TEST(Schedule, EverySystemRunIsWrappedInANamedSpan) {
    App app;
    // Shared ownership lets the test read the events after handing the listener to the app.
    auto listener = std::make_shared<RecordingListener>();
    app.spans().add_listener(listener);
    // The system that takes Commands gets a second span for applying them. The one whose condition
    // fails gets none and uses up no id, so the ids run from 1 to 3.
    app.add_systems(Update, system("quiet", [] {}), system("spawns", [](Commands c) { c.spawn(Marker{}); }),
                    system("skipped", [] {}).run_if(run_if([] { return false; })));
    app.update();
    EXPECT_EQ(listener->events, (std::vector<std::string>{
                                    "new 1 system name=quiet",
                                    "enter 1",
                                    "exit 1",
                                    "close 1",
                                    "new 2 system name=spawns",
                                    "enter 2",
                                    "exit 2",
                                    "close 2",
                                    "new 3 system_commands name=spawns",
                                    "enter 3",
                                    "exit 3",
                                    "close 3",
                                }));
}

TEST(App, AddingAPluginTwiceIsFatal) {
    struct Once {
        void build(App&) const {}
    };
    App app;
    app.add_plugins(Once{});
    EXPECT_TRUE(app.has_plugin<Once>());
    // The death test runs its statement in a child process, so the fatal error does not end this
    // one.
    EXPECT_DEATH(app.add_plugins(Once{}), "plugin added twice");
}

TEST(App, RunEndsWithTheExitMessageAnErrorWinning) {
    App app;
    app.add_systems(Update, system("quit", [](Res<Time> t, MessageWriter<AppExit> exit) {
                        if (t->frame_count == 3) {
                            exit.write(AppExit::success());
                            // The error stands between two successes, so neither taking the first
                            // message nor taking the last would give 7.
                            exit.write(AppExit::error(7));
                            exit.write(AppExit::success());
                        }
                    }));
    const AppExit result = app.run();
    EXPECT_EQ(result.code, 7);
    // The loop ends with the frame that wrote the message; a further update would make this 4.
    EXPECT_EQ(app.world().resource<Time>()->frame_count, 3u);
}

TEST(App, ManualTimeStepMakesTimeReproducible) {
    App app;
    app.insert_resource(ManualTimeStep{0.25});
    for (int i = 0; i < 5; ++i) {
        app.update();
    }
    const Time* t = app.world().resource<Time>();
    EXPECT_DOUBLE_EQ(t->delta_seconds, 0.25);
    // Five updates make four steps of 0.25 s, and as frames count from 0 the last one is number 4.
    EXPECT_DOUBLE_EQ(t->elapsed_seconds, 1.0) << "the first frame has no delta";
    EXPECT_EQ(t->frame_count, 4u);
}

} // namespace
} // namespace velmora
