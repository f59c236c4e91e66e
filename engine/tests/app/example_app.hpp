#pragma once

// A small app built the way the client is: plugins, a state machine, messages, resources and
// entity trees. It runs headless here and in a window in the platform tests.
#include <velmora/app/app.hpp>

#include <string>
#include <vector>

namespace velmora::example {

enum class Mode { Menu, Playing };

struct ExampleLog {
    std::vector<std::string> lines;
};
// An input event: "start" or a typed key.
struct Press {
    std::string what;
};
struct Scored {
    int total = 0;
};
struct MenuRoot {};
struct PlayRoot {};
struct Score {
    int value = 0;
};

// Feeds the app one scripted press per frame when no other input source is present.
struct ScriptedInput {
    std::vector<std::string> presses;
    std::size_t next = 0;
};

void scripted_input(ResMut<ScriptedInput> script, MessageWriter<Press> out);
void setup_menu(Commands commands, ResMut<ExampleLog> log);
void update_menu(MessageReader<Press> presses, ResMut<NextState<Mode>> next, ResMut<ExampleLog> log,
                 MessageWriter<AppExit> exit, Res<Score> score);
void cleanup_menu(Commands commands, Query<Entity, With<MenuRoot>> roots, ResMut<ExampleLog> log);
void setup_play(Commands commands, ResMut<Score> score, ResMut<ExampleLog> log);
void play_input(MessageReader<Press> presses, ResMut<Score> score, MessageWriter<Scored> scored);
void report_score(MessageReader<Scored> scored, ResMut<ExampleLog> log, ResMut<NextState<Mode>> next);
void cleanup_play(Commands commands, Query<Entity, With<PlayRoot>> roots, ResMut<ExampleLog> log);

struct MenuPlugin {
    void build(App& app) const;
};
struct PlayPlugin {
    void build(App& app) const;
};
// Both plugins plus the shared resources and a scripted input (skipped when `scripted` is false).
struct ExamplePlugin {
    bool scripted = true;
    void build(App& app) const;
};

} // namespace velmora::example
