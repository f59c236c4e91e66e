/*
 * Runs the example app without a window from its script to its exit, then compares the log with
 * the expected course.
 */
#include "example_app.hpp"

#include <gtest/gtest.h>

namespace velmora::example {
namespace {

TEST(ExampleApp, RunsHeadlessThroughItsStatesUntilItQuits) {
    App app;
    app.insert_resource(ManualTimeStep{1.0 / 60.0});
    app.add_plugins(ExamplePlugin{});
    const AppExit exit = app.run();
    EXPECT_EQ(exit.code, 0);
    const auto& log = app.world().resource<ExampleLog>()->lines;
    EXPECT_EQ(
        log, (std::vector<std::string>{"enter Menu", "pressed start", "exit Menu", "enter Playing", "score 1",
                                       "score 2", "score 3", "exit Playing", "enter Menu", "quit"}));
    // The menu root, its title and its start button; the first menu and the play tree are gone.
    EXPECT_EQ(app.world().entity_count(), 3u) << "only the menu's tree is left";
}

} // namespace
} // namespace velmora::example
