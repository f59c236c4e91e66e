/*
 * Puts the entry selected on the info screen in front of a camera of its own that draws into an
 * image. ensure_info_stage makes the image, light and camera once and then calls show_stage_model,
 * which picks a scene and a place by the entry's kind, swaps the model entity and moves the camera
 * to suit. The image and the camera and model ids live in InfoStage between calls. The light has
 * no id there, so cleanup_info finds what to remove through the InfoStageEntity marker that each
 * spawned entity carries.
 */
#include "ui/screens/info/info_stage.hpp"

#include "ui/screens/info/model_view.hpp"
#include "ui/screens/info/models_page.hpp"
#include "world/asset_picks.hpp"
#include "world/stage/preview_stage.hpp"

#include <velmora/scene/gltf_scene.hpp>

namespace velmora::client {
namespace {

// The three views share the x and z of INFO_STAGE_POINT and step back along +Z only: 3.4 units for
// a figure, 12 for a building, 4 for a model file. Moving the stage point means moving these six
// points with it.
const glm::vec3 FIGURE_EYE{600.0f, 1.8f, 603.4f};
const glm::vec3 FIGURE_LOOK_AT{600.0f, 0.85f, 600.0f};
const glm::vec3 BUILDING_EYE{600.0f, 6.0f, 612.0f};
const glm::vec3 BUILDING_LOOK_AT{600.0f, 0.6f, 600.0f};
const glm::vec3 MODEL_EYE{600.0f, 2.0f, 604.0f};
const glm::vec3 MODEL_LOOK_AT{600.0f, 0.8f, 600.0f};

struct StageModel {
    Handle<GltfScene> scene;
    Transform at;
};

// A name other than "Priest" or "Rogue", the empty one included, gets the warrior body, so a class
// entry always has a scene handle to show.
Handle<GltfScene> class_body(const WorldAssets& assets, std::string_view name) {
    if (name == "Priest") {
        return assets.priest_body;
    }
    if (name == "Rogue") {
        return assets.rogue_body;
    }
    return assets.warrior_body;
}

// The scene and place of an entry's model; none when the entry shows nothing.
std::optional<StageModel> stage_model_of(const WorldAssets& assets, AssetServer* asset_server,
                                         const ModelBrowser& browser, const InfoEntry& entry) {
    const Transform figure_at{INFO_STAGE_POINT};
    switch (entry.kind) {
    case InfoEntryKind::Model:
        // The index points into a list that a rescan can shorten, so it is checked here before it
        // is used. With 5 files, index 5 already shows nothing.
        if (entry.model_index >= browser.files.size() || !asset_server) {
            return std::nullopt;
        }
        return StageModel{asset_server->load_scene(model_scene_path(browser.files[entry.model_index])),
                          model_display_transform(browser)};
    case InfoEntryKind::Mob: {
        // entry.code has no type of its own: it is a mob kind here and a house kind in the
        // Building case, so entry.kind must be looked at first.
        Handle<GltfScene> scene = pick_kind_asset(assets, static_cast<proto::MobKind>(entry.code));
        if (scene.is_null()) {
            return std::nullopt;
        }
        return StageModel{std::move(scene), figure_at};
    }
    case InfoEntryKind::Class:
        return StageModel{class_body(assets, entry.class_name), figure_at};
    case InfoEntryKind::Building:
        return StageModel{pick_house_scene(assets, static_cast<proto::HouseKind>(entry.code)), figure_at};
    case InfoEntryKind::None:
        break;
    }
    return std::nullopt;
}

// Model files take the camera from the browser's orbit values, so the user's view carries over
// from file to file; the other kinds have a fixed view.
Transform camera_for(InfoEntryKind kind, const ModelBrowser& browser) {
    return kind == InfoEntryKind::Model ? orbit_camera_transform(browser) : info_stage_camera_start(kind);
}

} // namespace

Transform info_stage_camera_start(InfoEntryKind kind) {
    switch (kind) {
    case InfoEntryKind::Model:
        return stage_view(MODEL_EYE, MODEL_LOOK_AT);
    case InfoEntryKind::Building:
        return stage_view(BUILDING_EYE, BUILDING_LOOK_AT);
    default:
        return stage_view(FIGURE_EYE, FIGURE_LOOK_AT);
    }
}

void show_stage_model(Commands& commands, InfoStage& stage, const WorldAssets* assets,
                      AssetServer* asset_server, const ModelBrowser& browser, const InfoEntry& entry) {
    // The old model goes before anything can return early, so an entry without a model empties the
    // stage instead of leaving the previous one on it.
    if (stage.model) {
        commands.entity(*stage.model).despawn();
        stage.model.reset();
    }
    if (!assets) {
        return;
    }
    std::optional<StageModel> model = stage_model_of(*assets, asset_server, browser, entry);
    if (!model) {
        return; // the stage shows its clear colour; the camera stays where it is
    }
    // The id is kept because the next call needs it to despawn this model. GlobalTransform is
    // filled from the same transform, so both agree from the start.
    stage.model =
        commands
            .spawn(InfoStageEntity{}, SceneRoot{std::move(model->scene)}, model->at,
                   GlobalTransform{model->at.matrix()}, Visibility::Inherited, InheritedVisibility{})
            .id();
    if (stage.camera) {
        commands.entity(*stage.camera).insert(camera_for(entry.kind, browser));
    }
}

void ensure_info_stage(Commands commands, ResMut<InfoStage> stage, Res<InfoState> info,
                       Res<ModelBrowser> browser, Opt<Res<WorldAssets>> assets,
                       Opt<ResMut<AssetServer>> asset_server, Opt<ResMut<Renderer>> renderer) {
    // Runs every frame, so a finished or refused stage must leave here; otherwise each frame would
    // ask for another image and spawn another light and camera.
    if (stage.get().image || stage.get().image_failed || !assets || !renderer) {
        return;
    }
    // Made first, so that a renderer out of images leaves no light or camera behind.
    const std::optional<render::ImageHandle> image = make_stage_image(**renderer, INFO_STAGE_IMAGE_SIDE);
    if (!image) {
        stage->image_failed = true; // logged once; the page shows without its picture
        return;
    }
    commands.spawn(InfoStageEntity{}, stage_light(), Transform{INFO_STAGE_LIGHT_AT});
    stage->image = image;
    // The camera id has to be stored before show_stage_model runs, since that call moves the
    // camera through stage.camera. The start view set here remains when the entry has no model.
    stage->camera =
        commands
            .spawn(InfoStageEntity{}, stage_camera(*image), info_stage_camera_start(info.get().entry.kind))
            .id();
    show_stage_model(commands, *stage, &**assets, asset_server ? &**asset_server : nullptr, browser.get(),
                     info.get().entry);
}

void cleanup_info(Commands commands, Query<Entity, With<InfoStageEntity>> entities, ResMut<InfoStage> stage,
                  ResMut<InfoState> info, ResMut<ModelBrowser> browser, Opt<ResMut<Renderer>> renderer) {
    // The marker also covers the light, whose id is kept nowhere.
    for (const Entity entity : entities) {
        commands.entity(entity).despawn();
    }
    if (stage.get().image && renderer) {
        (*renderer)->remove_image(*stage.get().image);
    }
    *stage = InfoStage{};
    // The selection in info->entry is not touched here; only the record of the built page is
    // dropped.
    info->built.reset();
    reset_model_view(*browser);
}

} // namespace velmora::client
