/*
 * Checks how sets and names order the systems of a schedule, and how a strict App reacts to set-up
 * mistakes. Systems made by tracer push their own name into a shared Trace, so one comparison
 * after run_frame covers both which systems ran and in what order. make_strict has to come before
 * run_frame, because it creates the Trace that run_frame clears. Set-ups that must fail run as
 * death tests, where the mistake ends a child process and the test itself goes on.
 */
#include <velmora/app/app.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velmora {
namespace {

using Trace = std::vector<std::string>;

enum class Phase { Input, Logic, Output };
// These strings become the set's name in system_set and in the strict messages. An enum without
// such a function is named by its type and number instead.
[[nodiscard]] const char* set_name(Phase p) {
    switch (p) {
    case Phase::Input:
        return "Phase::Input";
    case Phase::Logic:
        return "Phase::Logic";
    case Phase::Output:
        return "Phase::Output";
    }
    return "Phase::?";
}

// A set enum without names of its own.
enum class Unnamed { Only = 3 };

SystemConfig tracer(std::string name) {
    return system(name, [name](ResMut<Trace> trace) { trace->push_back(name); });
}

Trace run_frame(App& app) {
    app.world().resource_mut<Trace>()->clear();
    app.update();
    return *app.world().resource<Trace>();
}

void make_strict(App& app) {
    // Set explicitly because the default depends on NDEBUG; the tests then behave alike in debug
    // and release builds.
    app.set_strict(true);
    app.init_resource<Trace>();
}

TEST(SystemSets, ConfiguredOrderWinsOverRegistrationOrder) {
    App app;
    make_strict(app);
    app.configure_sets(Update, Phase::Input, Phase::Logic, Phase::Output);
    // Registered backwards, interleaved with systems in no set.
    app.add_systems(Update, tracer("out_a"), tracer("out_b"), in_set(Phase::Output));
    app.add_systems(Update, tracer("free_1"));
    app.add_systems(Update, tracer("logic").in_set(Phase::Logic));
    app.add_systems(Update, tracer("input"), in_set(Phase::Input));
    app.add_systems(Update, tracer("free_2"));
    // out_a was registered first but waits for both earlier sets. Inside Output, and between the
    // two free systems, registration order remains.
    const Trace expected{"input", "logic", "out_a", "out_b", "free_1", "free_2"};
    EXPECT_EQ(run_frame(app), expected);
    EXPECT_EQ(run_frame(app), expected) << "same order every frame";
    // The order the schedule reports must be the one that was just seen running.
    EXPECT_EQ(app.schedule_order(schedule_key(Update)), expected);
}

TEST(SystemSets, AnEmptySetStillOrdersTheSetsAroundIt) {
    App app;
    make_strict(app);
    // Logic gets no systems here, yet Input must still come before Output through it. Registration
    // order alone would give "out", "in".
    app.configure_sets(Update, Phase::Input, Phase::Logic, Phase::Output);
    app.add_systems(Update, tracer("out"), in_set(Phase::Output));
    app.add_systems(Update, tracer("in"), in_set(Phase::Input));
    EXPECT_EQ(run_frame(app), (Trace{"in", "out"}));
}

TEST(SystemSets, OrderingAgainstASetAndByNameInsideASet) {
    App app;
    make_strict(app);
    app.configure_sets(Update, Phase::Input, Phase::Logic);
    app.add_systems(Update, tracer("after_logic"), after(Phase::Logic));
    app.add_systems(Update, tracer("before_input").before(Phase::Input));
    // The trailing in_set covers both systems, while before("logic_2") belongs to logic_1 alone
    // and turns their registration order round.
    app.add_systems(Update, tracer("logic_2"), tracer("logic_1").before("logic_2"), in_set(Phase::Logic));
    app.add_systems(Update, tracer("input"), in_set(Phase::Input));
    EXPECT_EQ(run_frame(app), (Trace{"before_input", "input", "logic_1", "logic_2", "after_logic"}));
}

TEST(SystemSets, SetsBelongToOneSchedule) {
    App app;
    make_strict(app);
    // The two schedules order the same sets in opposite ways, and each registers its systems
    // against its own order. Neither a shared set order nor plain registration order could produce
    // the expected trace.
    app.configure_sets(Update, Phase::Output, Phase::Input);
    app.configure_sets(Last, Phase::Input, Phase::Output);
    app.add_systems(Update, tracer("u_in"), in_set(Phase::Input));
    app.add_systems(Update, tracer("u_out"), in_set(Phase::Output));
    app.add_systems(Last, tracer("l_out"), in_set(Phase::Output));
    app.add_systems(Last, tracer("l_in"), in_set(Phase::Input));
    EXPECT_EQ(run_frame(app), (Trace{"u_out", "u_in", "l_in", "l_out"}));
}

TEST(SystemSets, NamesComeFromTheEnum) {
    EXPECT_EQ(system_set(Phase::Logic).name, "Phase::Logic");
    // The 3 is the enumerator's value, not its position.
    EXPECT_EQ(system_set(Unnamed::Only).name, "velmora::(anonymous namespace)::Unnamed#3");
    EXPECT_EQ(system_set(Phase::Logic), system_set(Phase::Logic));
    EXPECT_FALSE(system_set(Phase::Logic) == system_set(Phase::Output));
}

TEST(StrictApp, DefaultFollowsTheBuildType) {
    const App app;
#ifdef NDEBUG
    EXPECT_FALSE(app.strict()) << "release keeps running past set-up mistakes";
#else
    EXPECT_TRUE(app.strict()) << "debug builds stop at set-up mistakes";
#endif
}

// Each set-up mistake stops a strict app with a message naming the culprit; the first frame
// (or the first look at the order) is where it shows.
TEST(StrictApp, SetUpMistakesStopTheProgram) {
    struct Case {
        const char* what;
        std::function<void(App&)> add;
        // A regular expression searched for in the stderr of the dying process. That is why the
        // parentheses of the anonymous namespace are escaped, and why ".*" stands before Absent to
        // skip its qualified name.
        const char* message;
    };
    // Never inserted as a resource, so a system or condition that asks for it cannot be served.
    struct Absent {};
    const std::vector<Case> cases{
        {"after an unknown system", [](App& a) { a.add_systems(Update, tracer("lost").after("nobody")); },
         "system lost is ordered against unknown system nobody in schedule Update"},
        {"before an unknown system", [](App& a) { a.add_systems(Last, tracer("early"), before("ghost")); },
         "system early is ordered against unknown system ghost in schedule Last"},
        {"joins a set the schedule does not order",
         [](App& a) {
             // Logic is ordered in Last only; joining it in Update is still a mistake, because
             // sets are configured per schedule.
             a.configure_sets(Last, Phase::Input, Phase::Logic);
             a.add_systems(Update, tracer("stray"), in_set(Phase::Logic));
         },
         "system stray joins set Phase::Logic, which schedule Update does not order"},
        {"after a set the schedule does not order",
         [](App& a) { a.add_systems(Update, tracer("waiting"), after(Unnamed::Only)); },
         "system waiting is ordered against set velmora::\\(anonymous namespace\\)::Unnamed#3"},
        {"ordering cycle",
         [](App& a) { a.add_systems(Update, tracer("x").after("y"), tracer("y").after("x")); },
         "system ordering cycle through"},
        {"missing resource",
         [](App& a) { a.add_systems(Update, system("needs_absent", [](Res<Absent>) {})); },
         "system needs_absent in schedule Update needs resource .*Absent, which does not exist"},
        {"missing resource of a run condition",
         [](App& a) {
             // Only the condition needs Absent, as the system's own Trace exists. The message
             // still names the system that the condition guards.
             a.add_systems(Update, tracer("guarded").run_if(run_if([](Res<Absent>) { return true; })));
         },
         "system guarded in schedule Update needs resource .*Absent, which does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The App is built inside the statement, so all of the failing work happens in the child
        // process and the loop can go on to the next case.
        EXPECT_DEATH(
            {
                App app;
                make_strict(app);
                c.add(app);
                app.update();
            },
            c.message);
    }
}

TEST(StrictApp, ASetWithNoMembersIsNoMistake) {
    App app;
    make_strict(app);
    // Being configured is enough for Logic to be a valid target of after, even with no members.
    // Unnamed::Only in the cases above fails because its schedule never ordered it.
    app.configure_sets(Update, Phase::Input, Phase::Logic);
    app.add_systems(Update, tracer("after_empty"), after(Phase::Logic));
    EXPECT_EQ(run_frame(app), (Trace{"after_empty"}));
}

TEST(StrictApp, SwitchingOffAppliesToSchedulesMadeEarlier) {
    App app;
    make_strict(app);
    app.add_systems(Update, tracer("a").after("nobody"));
    // The reference to "nobody" was added while the App was strict. Switching off before the first
    // frame is early enough, since the order is only checked then.
    app.set_strict(false);
    EXPECT_EQ(run_frame(app), (Trace{"a"})) << "warned and ignored";
}

} // namespace
} // namespace velmora
