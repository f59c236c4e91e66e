/*
 * Keeps a small scene of light, camera and model alive while the Player window is open, and
 * renders it into an image. PaperdollStage is the shared state: the stage system fills in its
 * entities and image, and the equipment, image and drag systems do nothing until the part they
 * need is recorded there. Pointer input changes only the view in that resource, and the stage
 * system then carries it to the camera's transform. Reads go through get() and writes happen only
 * on a difference, so that the resource and components are not marked as changed every frame.
 */
#include "ui/hud/doll/paperdoll_systems.hpp"

#include "state/frame_sets.hpp"
#include "ui/hud/doll/doll_view.hpp"
#include "world/animation/anim_components.hpp"
#include "world/animation/class_clips.hpp"
#include "world/asset_picks.hpp"
#include "world/entities/gear_attach.hpp"
#include "world/game_entity.hpp"
#include "world/mirror_components.hpp"
#include "world/stage/preview_stage.hpp"

#include <velmora/scene/gltf_scene.hpp>

#include <algorithm>
#include <string_view>
#include <vector>

namespace velmora::client {

namespace {

// Clearing the record along with the despawn makes a second call do nothing, so no entity is
// despawned twice.
void despawn_recorded(Commands& commands, std::optional<Entity>& recorded) {
    if (recorded) {
        commands.entity(*recorded).despawn();
        recorded.reset();
    }
}

// The handle is forgotten even when there is no renderer to remove the image from; a stage without
// a handle counts as not built.
void free_image(PaperdollStage& stage, Renderer* renderer) {
    if (stage.stage_image && renderer != nullptr) {
        renderer->remove_image(*stage.stage_image);
    }
    stage.stage_image.reset();
}

// Keeps the view and model_class. The old class name does no harm, since an empty stage_model
// alone makes the stage system spawn a new model.
void remove_stage(Commands& commands, PaperdollStage& stage, Renderer* renderer) {
    despawn_recorded(commands, stage.stage_camera);
    despawn_recorded(commands, stage.stage_model);
    despawn_recorded(commands, stage.stage_light);
    free_image(stage, renderer);
    stage.dressed_equipment.reset();
    stage.image_failed = false;
}

Transform camera_pose(const DollView& view) {
    return stage_view(doll_eye(view), doll_look_at(view));
}

// Light, image and camera; false when the renderer could not make the image.
bool build_stage(Commands& commands, PaperdollStage& stage, Renderer& renderer) {
    // The image comes first because the camera needs it as its target, and because a failure here
    // returns before any entity is spawned that would need removing.
    const std::optional<render::ImageHandle> image =
        make_stage_image(renderer, PAPERDOLL_IMAGE_WIDTH, PAPERDOLL_IMAGE_HEIGHT);
    if (!image) {
        return false;
    }
    stage.stage_light =
        commands.spawn(PaperdollEntity{}, GameEntity{}, stage_light(), Transform{PAPERDOLL_LIGHT_AT}).id();
    stage.stage_camera =
        commands.spawn(PaperdollEntity{}, GameEntity{}, stage_camera(*image), camera_pose(stage)).id();
    stage.stage_image = image;
    return true;
}

// The result points into the world snapshot, or at the literal when the character is not listed,
// so it must not be kept beyond the snapshot's next change. The stage system copies it into a
// string for that reason.
std::string_view own_class(const WorldState& world, const Session& session) {
    const auto& characters = world.snapshot.characters;
    const auto found = characters.find(character_key(session));
    return found != characters.end() ? std::string_view{found->second.class_name}
                                     : std::string_view{"Warrior"};
}

// Equipment is given at spawn, so the caller must record the same map in dressed_equipment;
// otherwise the equip system would hand it over again.
Entity spawn_model(Commands& commands, const WorldAssets& assets, std::string_view class_name,
                   const proto::EquipmentMap& equipment) {
    ClassAssets body = pick_class_assets(assets, class_name);
    const Transform at = paperdoll_model_transform();
    return commands
        .spawn(PaperdollEntity{}, GameEntity{}, SceneRoot{std::move(body.scene)},
               class_anim_clips(body.clips), AnimCtl{}, Moving{}, GearAttach{}, PreviewEquipment{equipment},
               at, GlobalTransform{at.matrix()}, Visibility::Inherited, InheritedVisibility{})
        .id();
}

} // namespace

void paperdoll_stage_system(Commands commands, Res<HudFlags> flags, Opt<Res<WorldAssets>> assets,
                            Res<WorldState> world, Res<Session> session, Res<PlayerData> player,
                            ResMut<PaperdollStage> stage, Opt<ResMut<Renderer>> renderer,
                            Query<Mut<Transform>, With<PaperdollEntity>> placed) {
    Renderer* gpu = renderer ? &**renderer : nullptr;
    if (!flags->player_open) {
        // The image stands for light and camera too, as build_stage records all three together. A
        // bare image_failed also leads to the cleanup, which clears it so that the next opening
        // tries again.
        if (stage.get().stage_image || stage.get().stage_model || stage.get().image_failed) {
            remove_stage(commands, *stage, gpu);
        }
        return;
    }
    if (!assets || gpu == nullptr || stage.get().image_failed) {
        return;
    }
    // Only a missing image triggers a build, so this runs once per opening. Recording the failure
    // stops the system from asking the renderer again every frame.
    if (!stage.get().stage_image && !build_stage(commands, *stage, *gpu)) {
        stage->image_failed = true;
        return;
    }

    const std::string_view class_name = own_class(world.get(), session.get());
    // A class change replaces the model alone; light, camera and image stay.
    if (!stage.get().stage_model || stage.get().model_class != class_name) {
        despawn_recorded(commands, stage->stage_model);
        stage->stage_model = spawn_model(commands, **assets, class_name, player->equipment);
        stage->model_class = std::string(class_name);
        stage->dressed_equipment = player->equipment;
    }

    if (const auto camera = stage.get().stage_camera) {
        // If the query does not find the camera, nothing is lost: build_stage already spawned it
        // with the current pose.
        if (auto transform = placed.get(*camera)) {
            const Transform pose = camera_pose(stage.get());
            Mut<Transform>& current = std::get<0>(*transform);
            if (!(current.get() == pose)) {
                *current = pose;
            }
        }
    }
}

void paperdoll_equip_system(Res<PlayerData> player, ResMut<PaperdollStage> stage,
                            Query<Mut<PreviewEquipment>, With<PaperdollEntity>> models) {
    const auto model = stage.get().stage_model;
    if (!model) {
        return;
    }
    const auto& dressed = stage.get().dressed_equipment;
    if (dressed && *dressed == player->equipment) {
        return;
    }
    // The record is updated only when the model was found. Until then the maps still differ, and
    // the next run tries again.
    if (auto equipment = models.get(*model)) {
        std::get<0>(*equipment)->items = player->equipment;
        stage->dressed_equipment = player->equipment;
    }
}

// Without a stage image the nodes keep whatever they show. Nodes that appear later are picked up
// too, as every run compares each one with the current handle.
void paperdoll_image_system(Res<PaperdollStage> stage, Query<Mut<ImageNode>, With<PaperdollImage>> images) {
    const auto image = stage->stage_image;
    if (!image) {
        return;
    }
    images.each([&](Mut<ImageNode> node) {
        if (!(node.get().image == *image)) {
            node->image = *image;
        }
    });
}

void paperdoll_drag_system(
    Opt<Res<Window>> window, Res<ui::PointerInput> input, MessageReader<MouseWheel> wheel,
    Query<Entity, const Interaction&, const RightInteraction*, With<PaperdollImage>> images,
    ResMut<PaperdollStage> stage) {
    std::vector<float> wheel_y;
    for (const MouseWheel& message : wheel.read()) {
        wheel_y.push_back(message.y);
    }
    if (!stage.get().stage_image) {
        return; // the wheel messages of a frame without a doll are read and dropped
    }
    DollPointer pointer;
    if (window && (*window)->cursor_position) {
        pointer.cursor = glm::vec2((*window)->cursor_position->first, (*window)->cursor_position->second);
    }
    const std::optional<ui::PointerEdge>& edge = input->edge;
    // The flags are combined over all doll image nodes, so one hovered or pressed node is enough.
    // A press supplies a starting place only if the image is among the entities under it.
    images.each([&](Entity e, const Interaction& interaction, const RightInteraction* right) {
        pointer.over = pointer.over || interaction != Interaction::None;
        pointer.pressed = pointer.pressed || interaction == Interaction::Pressed;
        pointer.right_pressed =
            pointer.right_pressed || (right != nullptr && right->state == Interaction::Pressed);
        if (edge && edge->pressed && edge->position &&
            std::find(edge->under.begin(), edge->under.end(), e) != edge->under.end()) {
            pointer.press_at = glm::vec2(edge->position->first, edge->position->second);
        }
    });
    pointer.left_held = input->held(MouseButton::Left);
    pointer.right_held = input->held(MouseButton::Right);
    // This is a view of the local vector, which must neither grow nor go away before
    // apply_doll_pointer has run.
    pointer.wheel_y = wheel_y;

    // Input is applied to a copy, and the stage is written only if the copy differs. The cast
    // limits the assignment to the drags and the view, leaving handles and entities untouched.
    DollControl next = stage.get();
    apply_doll_pointer(next, pointer);
    if (!(next == static_cast<const DollControl&>(stage.get()))) {
        static_cast<DollControl&>(*stage) = next;
    }
}

// The image must be freed before the assignment, which would otherwise lose its handle. Only the
// DollView part is put back, so drags in progress end.
void reset_paperdoll_stage(PaperdollStage& stage, Renderer* renderer) {
    free_image(stage, renderer);
    const DollView view = stage;
    stage = PaperdollStage{};
    static_cast<DollView&>(stage) = view;
}

void add_paperdoll_systems(App& app) {
    configure_frame_sets(app);
    // PointerInput is initialised here as well because the drag system takes it as a required
    // resource, unlike the window.
    app.init_resource<PaperdollStage>().init_resource<ui::PointerInput>().add_systems(
        Update, VELMORA_SYSTEM(paperdoll_stage_system), VELMORA_SYSTEM(paperdoll_equip_system),
        VELMORA_SYSTEM(paperdoll_image_system), VELMORA_SYSTEM(paperdoll_drag_system),
        in_state(AppState::Game), in_set(FrameSet::Hud));
}

} // namespace velmora::client
