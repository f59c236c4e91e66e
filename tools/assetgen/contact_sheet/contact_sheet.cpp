/*
 * Runs the engine for a few frames to photograph a list of models and joins the pictures into one
 * sheet. The models are loaded and spawned along the x axis, measured once their nodes are placed,
 * and each gets a camera with its own render target. After the frames are drawn the targets are
 * read back and handed to compose_sheet. Roots, scenes, bounds, targets and cells share the index
 * of the model list, so the loops must keep that order.
 */
#include "contact_sheet.hpp"

#include <velmora/asset/asset_plugin.hpp>
#include <velmora/asset/asset_server.hpp>
#include <velmora/platform/platform_plugin.hpp>
#include <velmora/render/render_plugin.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/render3d_plugin.hpp>
#include <velmora/scene/gltf_scene.hpp>
#include <velmora/scene/scene_plugin.hpp>

#include <chrono>
#include <thread>

namespace velmora::contact_sheet {

namespace {

// Models stand this far apart on a line, so each camera sees only its own model.
constexpr float kSpacing = 200.0f;
// The frame keeps a small border round each model.
constexpr float kMargin = 1.08f;

// Grows a box over the vertices of the primitives below `root`, each taken to world space by its
// entity's GlobalTransform. Subtracting `origin` undoes the model's place on the line, so the
// result is in the model's own space. A model without primitives gives an empty box, which
// frame_box accepts.
Bounds model_bounds(const World& world, Entity root, const glm::vec3& origin) {
    Bounds b;
    for (const Entity e : world.descendants(root)) {
        const GltfPrimitiveRef* prim = world.get<GltfPrimitiveRef>(e);
        const GlobalTransform* at = world.get<GlobalTransform>(e);
        // Descendants that lack a primitive or a transform add no points, but the walk goes on to
        // the others.
        if (prim == nullptr || at == nullptr)
            continue;
        for (const glm::vec3& p : prim->get().positions)
            b.add(at->transform_point(p) - origin);
    }
    return b;
}

// Scales the bytes to 0..1 before the conversion, so 46 goes in as about 0.18. The alpha byte is
// not used.
glm::vec4 linear_of(Rgba c) {
    return srgb_color(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f);
}

} // namespace

std::vector<std::string> default_models() {
    const char* const stems[] = {"body_warrior",
                                 "body_priest",
                                 "body_rogue",
                                 "vendor",
                                 "timberwick",
                                 "campfire",
                                 "skeleton",
                                 "goblin",
                                 "orc",
                                 "ghoul",
                                 "troll",
                                 "golem",
                                 "banshee",
                                 "shadowstalker",
                                 "minotaur",
                                 "deathknight",
                                 "frostgiant",
                                 "lich",
                                 "house_small",
                                 "chapel",
                                 "tavern",
                                 "tree",
                                 "rock",
                                 "items/Axe_01",
                                 "items/Sword_08",
                                 "items/Dagger_12",
                                 "items/Shield_12",
                                 "items/Staff_20",
                                 "items/Plate_Head_20",
                                 "items/Leather_Legs_16"};
    std::vector<std::string> paths;
    // A stem may hold a folder: "items/Axe_01" becomes "models/items/Axe_01.glb".
    for (const char* stem : stems)
        paths.push_back("models/" + std::string(stem) + ".glb");
    return paths;
}

Rgba cell_background(std::size_t index, std::uint32_t columns) {
    // Keeps the modulo and division below defined when `columns` is 0.
    columns = std::max(columns, 1u);
    // Column plus row decides the shade. With 6 columns, index 6 is column 0 of row 1, sum 1, so
    // light; index 7 gives 1 + 1 = 2, so dark.
    const bool dark = ((index % columns) + (index / columns)) % 2 == 0;
    return dark ? Rgba{46, 52, 64, 255} : Rgba{62, 70, 84, 255};
}

// Builds a whole App for one call, and its steps depend on each other: start the renderer, load,
// spawn, measure, place the cameras, draw, read back. An error at one of the checks returns at
// once without a partial sheet.
render::Result<SheetRender> render_contact_sheet(const std::filesystem::path& asset_dir,
                                                 const std::vector<std::string>& models,
                                                 const SheetOptions& options) {
    if (models.empty() || options.columns == 0 || options.cell_size == 0)
        return render::Error{"nothing to render"};

    Window window;
    window.title = "Velmora contact sheet";
    // The window can stay tiny because the pictures come from render targets of `cell_size`, not
    // from the window.
    window.width = 64;
    window.height = 64;
    window.vsync = false;
    PlatformPlugin platform{window, true};
    platform.exit_process_on_failure = false;
    RenderSettings settings;
    settings.validation = options.validation;
    App app;
    app.add_plugins(platform, RenderPlugin{settings}, AssetPlugin{asset_dir}, ScenePlugin{},
                    Render3dPlugin{});
    app.update(); // start-up: the renderer exists from here on
    World& world = app.world();
    Renderer* renderer = world.resource_mut<Renderer>();
    if (renderer == nullptr)
        return render::Error{"the renderer did not start"};

    std::vector<Entity> roots;
    std::vector<Handle<GltfScene>> scenes;
    for (std::size_t i = 0; i < models.size(); ++i) {
        // The "#Scene0" suffix selects a scene inside the glTF file. The handle is kept so that
        // the load can be checked by index later.
        scenes.push_back(world.resource_mut<AssetServer>()->load_scene(models[i] + "#Scene0"));
        roots.push_back(
            world.spawn(SceneRoot{scenes.back()}, Transform{{static_cast<float>(i) * kSpacing, 0.0f, 0.0f}}));
    }
    // One limit of 60 seconds covers the whole list. The steady clock keeps it unaffected by
    // changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The app is updated between short sleeps while loads are pending. Running out of time is not
    // reported here; it shows up as handles that are not loaded in the check below.
    while (world.resource<AssetServer>()->pending() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        app.update();
    }
    // Gathers the names of the models that did not load, so one run reports them together.
    std::string failed;
    for (std::size_t i = 0; i < models.size(); ++i)
        if (!scenes[i].is_loaded())
            failed += (failed.empty() ? "" : ", ") + models[i];
    if (!failed.empty())
        return render::Error{"not loaded: " + failed};
    // model_bounds reads the primitives and transforms that these two updates produce, so they
    // must stay ahead of the camera loop.
    app.update(); // spawns the scenes
    app.update(); // and places their nodes

    SheetRender out;
    world.insert_resource(AmbientLight{glm::vec3(srgb_color(0.85f, 0.85f, 0.9f)), 320.0f});
    DirectionalLight sun;
    sun.illuminance = 12000.0f;
    sun.shadows = true;
    sun.shadow_max_distance = 40.0f;
    // From above, behind the camera's right shoulder: lit fronts with some shade on the sides.
    world.spawn(sun, Transform{}.looking_at(glm::normalize(glm::vec3(-0.3f, -1.0f, -0.45f)), {0, 1, 0}));

    // The direction is shared by the cameras, so the models are seen from the same angle and only
    // the distance differs.
    const glm::vec3 toward = toward_eye(options.azimuth, options.elevation);
    std::vector<render::ImageHandle> targets;
    for (std::size_t i = 0; i < models.size(); ++i) {
        // Must match the offset used when the roots were spawned: model 3 stands at x = 600.
        const glm::vec3 origin{static_cast<float>(i) * kSpacing, 0.0f, 0.0f};
        out.bounds.push_back(model_bounds(world, roots[i], origin));
        auto target = renderer->create_render_target(options.cell_size, options.cell_size);
        if (!target.ok())
            return render::Error{target.error()};
        targets.push_back(target.value());
        Camera3d cam;
        cam.order = static_cast<int>(i);
        cam.target = target.value();
        // Clears with the same cell_background value that a caller can hand to cell_coverage to
        // tell drawn pixels from empty ones.
        cam.clear_color = linear_of(cell_background(i, options.columns));
        // The bounds are in the model's own space, so the framing is too; `origin` is added to
        // both eye and target when the camera is spawned.
        Framing f = frame_box(out.bounds.back(), toward, cam.fov_y, kMargin);
        cam.near = f.near;
        cam.far = f.far;
        world.spawn(cam, Transform{f.eye + origin}.looking_at(f.target + origin, {0, 1, 0}));
    }
    // The cameras were only spawned above, so the app has to run before their targets hold a
    // picture to read.
    app.update();
    app.update();

    std::vector<render::Pixels> cells;
    for (const render::ImageHandle target : targets) {
        auto px = renderer->read_image(target);
        if (!px.ok())
            return render::Error{px.error()};
        cells.push_back(std::move(px.value()));
    }
    out.sheet = compose_sheet(cells, options.columns, options.cell_size, {0, 0, 0, 255});
    // Taken after drawing and reading back, so messages from those steps can be part of the
    // report.
    out.validation = renderer->validation_report();
    return out;
}

} // namespace velmora::contact_sheet
