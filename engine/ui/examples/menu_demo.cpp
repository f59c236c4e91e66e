// Shows a menu screen with buttons that react to the mouse. Switches (environment):
//   VELMORA_DEMO_SHOT=<file.png>   write a screenshot after VELMORA_DEMO_FRAMES frames (default 30), then
//   quit VELMORA_DEMO_PRESENT=fifo|immediate|mailbox
#include <velmora/platform/platform_plugin.hpp>
#include <velmora/render/render_plugin.hpp>
#include <velmora/ui/ui_plugin.hpp>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace velmora;
using namespace velmora::ui;

namespace {

// Holds the button's label, which button_actions compares to decide what a press does.
struct MenuButton {
    std::string action;
};

// An empty shot path turns the screenshot timer off, and frame then stays at 0.
struct DemoConfig {
    std::string shot;
    int frames = 30;
    int frame = 0;
};

constexpr Color kRest = Color::rgba(0.25f, 0.28f, 0.30f);
constexpr Color kHovered = Color::rgba(0.35f, 0.40f, 0.42f);
constexpr Color kPressed = Color::rgba(0.20f, 0.60f, 0.70f);

// Having an Interaction component is what makes the node react to the pointer, and blocks it by
// default. The label has none, so it lets the pointer through and hovering the text still hovers
// the button.
void spawn_button(EntityCommands& parent, const std::string& label) {
    Node node;
    node.width = Val::px(240);
    node.height = Val::px(64);
    node.justify_content = Justify::Center;
    node.align_items = Align::Center;
    parent
        .spawn_child(node, BackgroundColor{kRest}, BorderRadius::all(6), Interaction::None, MenuButton{label})
        .with_children([&](EntityCommands& b) {
            b.spawn_child(Node{}, Text{label, 22, Color::rgba(0.95f, 0.95f, 0.95f)});
        });
}

void setup_menu(Commands commands, Opt<ResMut<Renderer>> renderer) {
    Node root;
    root.width = Val::percent(100);
    root.height = Val::percent(100);
    root.direction = FlexDirection::Column;
    root.align_items = Align::Center;
    root.justify_content = Justify::Center;
    root.row_gap = Val::px(14);

    // A small render target drawn once, shown by an image node: the path stage previews take.
    render::ImageHandle stage;
    // The renderer is optional. If it or the target is missing, stage keeps its default value and
    // the menu is still spawned; extraction draws an image only when its handle is valid.
    if (renderer) {
        if (auto target = (*renderer)->create_render_target(96, 96)) {
            stage = target.value();
            render::UiDrawList list;
            render::UiQuad q;
            // Centres a 64 pixel square in the 96 pixel target, with 16 left on each side. Radii
            // of half its size turn it into a circle.
            q.rect = {16, 16, 64, 64};
            q.radii = {32, 32, 32, 32};
            q.color = render::srgb_to_linear({0.9f, 0.7f, 0.2f, 1});
            list.push_shape(q);
            (void)(*renderer)->draw_into(stage, list, {0.15f, 0.2f, 0.35f, 1});
        }
    }

    commands.spawn(root, BackgroundColor{Color::rgba(0.1f, 0.1f, 0.15f)})
        .with_children([&](EntityCommands& r) {
            Node title;
            title.margin.bottom = Val::px(20);
            r.spawn_child(title, Text{"Velmora", 64, Color::rgba(0.95f, 0.95f, 0.95f), TextShadow{}});
            for (const char* label : {"Join Server", "Info", "Settings", "Quit Game"})
                spawn_button(r, label);
            Node row;
            row.column_gap = Val::px(16);
            row.align_items = Align::Center;
            r.spawn_child(row).with_children([&](EntityCommands& row_cmds) {
                Node pic;
                pic.width = Val::px(48);
                pic.height = Val::px(48);
                Node frame = pic;
                frame.border = Edges::all(Val::px(3));
                row_cmds.spawn_child(frame, BorderColor{Color::rgba(0.35f, 0.38f, 0.42f)},
                                     BorderRadius::all(8), ImageNode{stage, Color{}});
                row_cmds.spawn_child(Node{}, Text{"… — ∞ ★ ·", 28, Color::rgba(0.9f, 0.8f, 0.4f)});
            });
            Node status;
            // This limit is what makes the text wrap: layout passes it on as the room when
            // measuring, scaled to physical pixels.
            status.max_width = Val::px(420);
            r.spawn_child(status, Text{"Move the mouse over a button; the line under them wraps at 420 px "
                                       "and shows the status colour.",
                                       16, Color::rgba(0.9f, 0.3f, 0.3f)});
        });
}

// Runs only for buttons whose state changed. Writing BackgroundColor makes the draw list rebuild
// but not the layout, since the layout does not watch that component.
void button_colors(
    Query<const Interaction&, BackgroundColor&, With<MenuButton>, Changed<Interaction>> buttons) {
    buttons.each([](const Interaction& i, BackgroundColor& bg) {
        bg.color = i == Interaction::Pressed ? kPressed : i == Interaction::Hovered ? kHovered : kRest;
    });
}

// Acts on the press, not the release. Holding the button does not repeat it, because the state is
// written only on a transition. Labels other than "Quit Game" have no effect here.
void button_actions(Query<const Interaction&, const MenuButton&, Changed<Interaction>> buttons,
                    MessageWriter<AppExit> exit) {
    buttons.each([&](const Interaction& i, const MenuButton& b) {
        if (i == Interaction::Pressed && b.action == "Quit Game")
            exit.write(AppExit::success());
    });
}

void demo_timer(ResMut<DemoConfig> config, MessageWriter<Screenshot> shots,
                MessageReader<ScreenshotSaved> saved, MessageWriter<AppExit> exit) {
    if (config->shot.empty())
        return;
    // Equality makes the request go out once, on the 30th update by default. The app then keeps
    // running until ScreenshotSaved arrives, since leaving earlier could lose the file; a failed
    // save exits with code 2.
    if (++config->frame == config->frames)
        shots.write(Screenshot{config->shot});
    for (const ScreenshotSaved& s : saved.read())
        exit.write(s.ok ? AppExit::success() : AppExit::error(2));
}

} // namespace

int main(int argc, char** argv) {
    DemoConfig config;
    if (const char* shot = std::getenv("VELMORA_DEMO_SHOT"))
        config.shot = shot;
    // Text that is not a number parses as 0 and is raised to 1. The counter is incremented before
    // it is compared, so a limit of 0 would never be reached.
    if (const char* frames = std::getenv("VELMORA_DEMO_FRAMES"))
        config.frames = std::max(1, std::atoi(frames));
    RenderSettings render_settings;
    render_settings.clear_color = {0.1f, 0.1f, 0.15f, 1};
    // An unknown mode name selects Fifo, while an unset variable leaves the default of
    // RenderSettings.
    if (const char* mode = std::getenv("VELMORA_DEMO_PRESENT")) {
        const std::string_view m(mode);
        render_settings.present_mode = m == "immediate" ? render::PresentMode::Immediate
                                       : m == "mailbox" ? render::PresentMode::Mailbox
                                                        : render::PresentMode::Fifo;
    }
    PlatformPlugin platform;
    platform.window.title = "Velmora UI demo";
    platform.window.width = 960;
    platform.window.height = 720;
    UiSettings ui;
    // A path given as the first argument replaces the built-in font path.
    ui.font_path = argc > 1 ? argv[1] : VELMORA_DEMO_FONT;

    App app;
    // setup_menu is ordered after "init_renderer" because it draws into a render target at startup
    // and needs the renderer by then.
    app.add_plugins(platform, RenderPlugin{render_settings}, UiPlugin{ui})
        .insert_resource(config)
        .add_systems(Startup, VELMORA_SYSTEM(setup_menu), after("init_renderer"))
        .add_systems(Update, VELMORA_SYSTEM(button_colors), VELMORA_SYSTEM(button_actions),
                     VELMORA_SYSTEM(demo_timer));
    return app.run().code;
}
