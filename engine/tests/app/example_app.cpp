/*
 * Implements a two-state example that is driven by messages. A press in the menu requests the
 * playing state, where presses raise the score and send the new total on; a total of 3 requests
 * the menu again. The score outlives the playing state, and the menu uses it to tell a first visit
 * from a return. Each step adds a line to a log that tests compare.
 */
#include "example_app.hpp"

namespace velmora::example {

void scripted_input(ResMut<ScriptedInput> script, MessageWriter<Press> out) {
    // Reads go through get(), which does not mark the resource as changed, so a used-up script
    // stays unchanged.
    if (script.get().next < script.get().presses.size()) {
        out.write(Press{script->presses[script->next++]});
    }
}

void setup_menu(Commands commands, ResMut<ExampleLog> log) {
    log->lines.push_back("enter Menu");
    commands.spawn(MenuRoot{}).with_children([](EntityCommands& root) {
        root.spawn_child(std::string("title"));
        root.spawn_child(std::string("start button"));
    });
}

void update_menu(MessageReader<Press> presses, ResMut<NextState<Mode>> next, ResMut<ExampleLog> log,
                 MessageWriter<AppExit> exit, Res<Score> score) {
    for (const Press& p : presses.read()) {
        // With a score of 0, "start" begins a game; after a game the score is still above 0 and
        // the same press quits.
        if (p.what == "start" && score->value == 0) {
            log->lines.push_back("pressed start");
            next->set(Mode::Playing);
        } else if (p.what == "quit" || (p.what == "start" && score->value > 0)) {
            log->lines.push_back("quit");
            exit.write(AppExit::success());
        }
    }
}

void cleanup_menu(Commands commands, Query<Entity, With<MenuRoot>> roots, ResMut<ExampleLog> log) {
    log->lines.push_back("exit Menu");
    for (Entity e : roots) {
        // Despawning the root takes its children along, so the title and button need no query of
        // their own.
        commands.entity(e).despawn();
    }
}

void setup_play(Commands commands, ResMut<Score> score, ResMut<ExampleLog> log) {
    log->lines.push_back("enter Playing");
    // Reset on entering and not on leaving, since the menu still needs the last score.
    score->value = 0;
    commands.spawn(PlayRoot{}).spawn_child(std::string("player"));
}

void play_input(MessageReader<Press> presses, ResMut<Score> score, MessageWriter<Scored> scored) {
    for (const Press& p : presses.read()) {
        // "start" never scores, so the press that began the game does not count if this reader
        // gets it too.
        if (p.what != "start") {
            score->value += 1;
            scored.write(Scored{score->value});
        }
    }
}

void report_score(MessageReader<Scored> scored, ResMut<ExampleLog> log, ResMut<NextState<Mode>> next) {
    for (const Scored& s : scored.read()) {
        log->lines.push_back("score " + std::to_string(s.total));
        if (s.total >= 3) {
            next->set(Mode::Menu);
        }
    }
}

void cleanup_play(Commands commands, Query<Entity, With<PlayRoot>> roots, ResMut<ExampleLog> log) {
    log->lines.push_back("exit Playing");
    for (Entity e : roots) {
        commands.entity(e).despawn();
    }
}

void MenuPlugin::build(App& app) const {
    app.add_systems(OnEnter(Mode::Menu), VELMORA_SYSTEM(setup_menu))
        .add_systems(Update, VELMORA_SYSTEM(update_menu), in_state(Mode::Menu))
        .add_systems(OnExit(Mode::Menu), VELMORA_SYSTEM(cleanup_menu));
}

void PlayPlugin::build(App& app) const {
    // play_input comes before report_score, so a total is reported in the frame in which it was
    // scored.
    app.add_message<Scored>()
        .add_systems(OnEnter(Mode::Playing), VELMORA_SYSTEM(setup_play))
        .add_systems(Update, VELMORA_SYSTEM(play_input), VELMORA_SYSTEM(report_score),
                     in_state(Mode::Playing))
        .add_systems(OnExit(Mode::Playing), VELMORA_SYSTEM(cleanup_play));
}

void ExamplePlugin::build(App& app) const {
    app.init_state(Mode::Menu)
        .init_resource<ExampleLog>()
        .init_resource<Score>()
        .add_message<Press>()
        .add_plugins(MenuPlugin{}, PlayPlugin{});
    if (scripted) {
        // The first "start" begins a game, the three letters bring the score to 3 and so back to
        // the menu, and the last "start" quits.
        app.insert_resource(ScriptedInput{{"start", "a", "b", "c", "start"}});
        app.add_systems(First, VELMORA_SYSTEM(scripted_input));
    }
}

} // namespace velmora::example
