// A lit, shadowed glTF scene with an animated figure, and a render-target preview of the figure
// shown in a UI image node. Switches (environment):
//   VELMORA_DEMO_SHOT=<file.png>   write a screenshot after VELMORA_DEMO_FRAMES frames (default 40),
//                                  then quit
#include "temp_dir.hpp"
#include "test_gltf.hpp"

#include <velmora/asset/asset_plugin.hpp>
#include <velmora/asset/assets.hpp>
#include <velmora/platform/platform_plugin.hpp>
#include <velmora/render/render_plugin.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/render/scene3d/render3d_plugin.hpp>
#include <velmora/scene/animation.hpp>
#include <velmora/scene/gltf_scene.hpp>
#include <velmora/scene/propagate.hpp>
#include <velmora/scene/scene_plugin.hpp>
#include <velmora/ui/ui_plugin.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace velmora;

namespace {

// State shared by the systems below: setup fills in the handles, start_animation sets `animated`
// once, and demo_timer advances `frame`, which stays 0 when no screenshot is wanted.
struct DemoConfig {
    std::string shot;
    int frames = 40;
    int frame = 0;
    Handle<GltfScene> figure;
    Handle<AnimationClip> wave;
    bool animated = false;
};

// A box mesh in the builder's buffer, from the engine's own cuboid.
int box_mesh(test::GltfBuilder& b, const glm::vec3& size, int material) {
    const Mesh m = Mesh::cuboid(size);
    std::vector<float> pos, nrm;
    // The builder takes flat float arrays, so each vector is spread into three numbers. Normals
    // are read with the position index, so both arrays must have the same length.
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        pos.insert(pos.end(), {m.positions[i].x, m.positions[i].y, m.positions[i].z});
        nrm.insert(nrm.end(), {m.normals[i].x, m.normals[i].y, m.normals[i].z});
    }
    // Relies on the cuboid having 16-bit indices; std::get throws std::bad_variant_access for
    // another index type.
    const auto& idx = std::get<std::vector<std::uint16_t>>(m.indices);
    return b.mesh(b.floats(pos, TINYGLTF_TYPE_VEC3), b.floats(nrm, TINYGLTF_TYPE_VEC3), -1, -1,
                  b.indices_u16(idx), material);
}

// A figure: body, head and a waving arm, with one looping clip.
void write_figure(const std::filesystem::path& file) {
    test::GltfBuilder b;
    const int cloth = b.material("cloth", {0.2, 0.35, 0.8, 1});
    const int skin = b.material("skin", {0.9, 0.7, 0.55, 1});
    const int root = b.node("figure");
    // Offsets are relative to the parent node, so with the body at height 1 the head ends up at
    // 1.85 and the shoulder at 1.5.
    const int body = b.node("body", {0, 1, 0});
    const int head = b.node("head", {0, 0.85, 0});
    const int shoulder = b.node("shoulder_r", {0.45, 0.5, 0});
    // The arm hangs 0.35 below the shoulder node. The clip turns the shoulder, so the arm swings
    // around that joint and not around its own origin.
    const int arm = b.node("arm_r", {0, -0.35, 0});
    b.child(root, body);
    b.child(body, head);
    b.child(body, shoulder);
    b.child(shoulder, arm);
    b.attach_mesh(body, box_mesh(b, {0.7f, 1.2f, 0.4f}, cloth));
    b.attach_mesh(head, box_mesh(b, {0.45f, 0.45f, 0.45f}, skin));
    b.attach_mesh(arm, box_mesh(b, {0.2f, 0.8f, 0.2f}, skin));
    b.scene("figure", {root});
    // A quaternion holds the sine and cosine of half the angle, so 1.2 here turns the shoulder by
    // 2.4 radians, about 137 degrees, around z.
    const float s = std::sin(1.2f), c = std::cos(1.2f);
    // Three keys at 0, 0.6 and 1.2 seconds, each a quaternion in glTF order x, y, z, w. The last
    // key equals the first, so the loop has no jump.
    b.animation("wave", {{shoulder, "rotation", {0, 0.6f, 1.2f}, {0, 0, 0, 1, 0, 0, s, c, 0, 0, 0, 1}}});
    b.write(file);
}

void setup(Commands commands, ResMut<AssetServer> assets, ResMut<Assets<Mesh>> meshes,
           ResMut<Assets<StandardMaterial>> materials, ResMut<DemoConfig> config,
           Opt<ResMut<Renderer>> renderer) {
    // The path is relative to the asset directory that main fills before the app starts. The
    // handles may still be loading when they are used here; start_animation waits for the clip.
    config->figure = assets->load_scene("models/figure.glb#Scene0");
    config->wave = assets->load_clip("models/figure.glb#Animation0");

    StandardMaterial grass;
    grass.base_color = srgb_color(0.35f, 0.6f, 0.3f);
    grass.perceptual_roughness = 1.0f;
    commands.spawn(Mesh3d{meshes->add(Mesh::plane(40))}, MeshMaterial3d{materials->add(grass)}, Transform{});
    StandardMaterial stone;
    stone.base_color = srgb_color(0.6f, 0.6f, 0.62f);
    stone.perceptual_roughness = 0.9f;
    const Handle<Mesh> block = meshes->add(Mesh::cuboid({1, 1, 1}));
    const Handle<StandardMaterial> stone_h = materials->add(stone);
    for (int i = 0; i < 6; ++i) {
        // 1.047 is close to a third of pi, so the six blocks stand 60 degrees apart on a circle of
        // radius 4; block 3 lands near x = -4, z = 0. They share one mesh and one material.
        const float a = static_cast<float>(i) * 1.047f;
        commands.spawn(Mesh3d{block}, MeshMaterial3d{stone_h},
                       Transform{{4 * std::cos(a), 0.5f, 4 * std::sin(a)}});
    }
    StandardMaterial glass;
    glass.base_color = {0.9f, 0.2f, 0.2f, 0.45f};
    glass.alpha_mode = AlphaMode::Blend;
    commands.spawn(Mesh3d{meshes->add(Mesh::cuboid({1.5f, 1.5f, 0.1f}))},
                   MeshMaterial3d{materials->add(glass)}, Transform{{-2.0f, 1.0f, 2.5f}});
    // Two figures: one in the world, one on a stage far away for the preview.
    commands.spawn(SceneRoot{config->figure}, Transform{{0, 0, 0}});
    commands.spawn(SceneRoot{config->figure}, Transform{{100, 0, 0}});
    commands.spawn(Mesh3d{meshes->add(Mesh::plane(6))}, MeshMaterial3d{materials->add(grass)},
                   Transform{{100, 0, 0}});

    // Sun and light as in the game's daylight scene.
    DirectionalLight sun;
    sun.illuminance = 12000.0f;
    sun.shadows = true;
    Transform sun_at;
    // glm's constructor takes w first, unlike the glTF keys in write_figure, which store it last.
    sun_at.rotation = glm::quat(0.8602f, -0.4155f, -0.2661f, -0.1285f);
    commands.spawn(sun, sun_at);
    commands.insert_resource(AmbientLight{glm::vec3(srgb_color(0.85f, 0.85f, 0.9f)), 320.0f});
    commands.spawn(PointLight{glm::vec3(1.0f, 0.6f, 0.3f), 60000.0f, 10.0f}, Transform{{-3, 1.5f, -1}});

    Camera3d main;
    main.clear_color = srgb_color(0.55f, 0.7f, 0.9f);
    commands.spawn(main, Transform{{6, 5, 9}}.looking_at({0, 1, 0}, {0, 1, 0}));

    // Stays a default handle when there is no renderer or the target cannot be made. The stage
    // camera is then left out, while the UI frame is still spawned.
    render::ImageHandle preview;
    if (renderer) {
        if (auto target = (*renderer)->create_render_target(256, 256)) {
            preview = target.value();
            Camera3d stage;
            stage.order = -1;
            stage.target = preview;
            stage.clear_color = srgb_color(0.15f, 0.15f, 0.2f);
            // Aims at the second figure, which stands at x = 100.
            commands.spawn(stage, Transform{{102.5f, 2.2f, 3.5f}}.looking_at({100, 1.2f, 0}, {0, 1, 0}));
        }
    }
    ui::Node root;
    root.width = ui::Val::percent(100);
    root.height = ui::Val::percent(100);
    root.justify_content = ui::Justify::End;
    root.align_items = ui::Align::Start;
    root.padding = ui::Edges::all(ui::Val::px(24));
    commands.spawn(root).with_children([&](EntityCommands& r) {
        ui::Node frame;
        frame.width = ui::Val::px(256);
        frame.height = ui::Val::px(256);
        frame.border = ui::Edges::all(ui::Val::px(4));
        r.spawn_child(frame, ui::BorderColor{ui::Color::rgba(0.9f, 0.8f, 0.4f)}, ui::BorderRadius::all(8),
                      ui::ImageNode{preview, ui::Color{}});
    });
}

// Gives each spawned figure its clip, looping, once its player exists.
void start_animation(World& world) {
    DemoConfig& config = *world.resource_mut<DemoConfig>();
    // Runs on each update but does its work once; until the clip has loaded and both figures have
    // a player, it returns and tries again on the next update.
    if (config.animated || !config.wave.is_loaded()) {
        return;
    }
    auto* players = world.find_storage<AnimationPlayer>();
    // Two is the number of figures spawned by setup. Starting with only one player present would
    // set `animated` and leave the other figure still.
    if (players == nullptr || players->size() < 2) {
        return;
    }
    const Handle<AnimationGraph> graph =
        world.resource_mut<Assets<AnimationGraph>>()->add(AnimationGraph::from_clips({config.wave}).first);
    // Iterates over a copy of the entity list, because the loop inserts components into the world
    // that owns the original.
    std::vector<Entity> owners(players->entities().begin(), players->entities().end());
    for (const Entity e : owners) {
        world.insert(e, AnimationGraphHandle{graph});
        // The player is looked up after the insert, so no pointer to it is held while the entity's
        // components change.
        world.get_mut<AnimationPlayer>(e)->play(0).repeat();
    }
    config.animated = true;
}

// Asks for one screenshot and ends the app when the answer arrives. Without a screenshot path it
// does nothing, and the demo keeps running.
void demo_timer(ResMut<DemoConfig> config, MessageWriter<Screenshot> shots,
                MessageReader<ScreenshotSaved> saved, MessageWriter<AppExit> exit) {
    if (config->shot.empty()) {
        return;
    }
    // The count goes up before the test, so the default of 40 fires on the 40th run. Testing for
    // equality makes the request go out once, though the system keeps running while the file is
    // saved.
    if (++config->frame == config->frames) {
        shots.write(Screenshot{config->shot});
    }
    // Exits on the saved message and not right after the request, so the app does not quit before
    // the outcome is known. A failed save gives exit code 2.
    for (const ScreenshotSaved& s : saved.read()) {
        exit.write(s.ok ? AppExit::success() : AppExit::error(2));
    }
}

} // namespace

int main() {
    // Declared before the app, so it is destroyed after it and outlasts the run that loads the
    // figure from it.
    test::TempDir assets;
    write_figure(assets.path() / "models/figure.glb");
    DemoConfig config;
    if (const char* shot = std::getenv("VELMORA_DEMO_SHOT")) {
        config.shot = shot;
    }
    // Only a screenshot run is skipped for want of a display; an interactive run carries on to the
    // platform's own error handling.
    if (!config.shot.empty() && std::getenv("DISPLAY") == nullptr &&
        std::getenv("WAYLAND_DISPLAY") == nullptr) {
        std::fprintf(stderr, "scene3d_demo: no display to open a window on\n");
        return 77; // skipped, for the test run
    }
    if (const char* frames = std::getenv("VELMORA_DEMO_FRAMES")) {
        // atoi gives 0 for text that is not a number, and demo_timer's counter starts at 1, so a
        // value of 0 or less would never match; such values become 1.
        config.frames = std::max(1, std::atoi(frames));
    }
    Window window;
    window.title = "Velmora 3D demo";
    window.width = 1280;
    window.height = 720;
    window.vsync = false;
    ui::UiSettings ui_settings;
    ui_settings.font_path = VELMORA_DEMO_FONT;
    App app;
    // setup makes its preview target through the Renderer, so it is ordered after
    // init_scene_renderer.
    app.insert_resource(config)
        .add_plugins(PlatformPlugin{window}, RenderPlugin{}, ui::UiPlugin{ui_settings},
                     AssetPlugin{assets.path()}, ScenePlugin{}, Render3dPlugin{})
        .add_systems(Startup, system("setup", setup).after("init_scene_renderer"))
        .add_systems(Update, system("start_animation", start_animation), system("demo_timer", demo_timer));
    return app.run().code;
}
