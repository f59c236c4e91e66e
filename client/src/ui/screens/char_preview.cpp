/*
 * Shows the selected character as a turning model, rendered into an image that a UI node displays.
 * ensure_char_stage makes the image, light and camera; update_char_preview hands the image to the
 * node, swaps the model when the selection or the list revision changes, and advances the angle;
 * cleanup_char_preview takes everything down. They share the CharPreviewStage resource, and
 * resetting it on cleanup is what lets the next visit build again.
 */
#include "ui/screens/char_preview.hpp"

#include "world/animation/anim_components.hpp"
#include "world/animation/class_clips.hpp"
#include "world/asset_picks.hpp"
#include "world/entities/gear_attach.hpp"
#include "world/mirror_components.hpp"
#include "world/stage/preview_stage.hpp"
#include "world/weapon/gear_components.hpp"

#include <velmora/scene/gltf_scene.hpp>

namespace velmora::client {

Transform char_preview_model_transform(float angle) {
    return Transform{CHAR_PREVIEW_MODEL_AT, turntable_rotation(angle), glm::vec3(1.0f)};
}

// The index alone is not enough: after a refresh, index 1 may name a different character, which
// the revision reveals. `applied` separates a fresh stage from one that already handled an empty
// selection, as both have no index.
bool char_preview_stale(const CharPreviewStage& stage, const Session& session) {
    return !stage.applied || stage.index != session.selected || stage.revision != session.characters_rev;
}

void ensure_char_stage(Commands commands, ResMut<CharPreviewStage> stage, Opt<ResMut<Renderer>> renderer) {
    // A missing renderer does not set image_failed, so the stage is tried again on the next run,
    // while a failed image stops further attempts.
    if (stage.get().image || stage.get().image_failed || !renderer) {
        return;
    }
    const std::optional<render::ImageHandle> image = make_stage_image(**renderer, CHAR_PREVIEW_IMAGE_SIDE);
    if (!image) {
        stage->image_failed = true;
        return;
    }
    // Light and camera are spawned only once the image exists, so a failed attempt leaves no
    // entities behind.
    commands.spawn(CharPreviewEntity{}, stage_light(), Transform{CHAR_PREVIEW_LIGHT_AT});
    commands.spawn(CharPreviewEntity{}, stage_camera(*image),
                   stage_view(CHAR_PREVIEW_EYE, CHAR_PREVIEW_LOOK_AT));
    stage->image = image;
}

namespace {

void despawn_model(Commands& commands, CharPreviewStage& stage) {
    if (stage.model) {
        commands.entity(*stage.model).despawn();
        stage.model.reset();
    }
}

Entity spawn_model(Commands& commands, const WorldAssets& assets, const proto::CharacterSummary& character,
                   float angle) {
    ClassAssets body = pick_class_assets(assets, character.class_name);
    const Transform at = char_preview_model_transform(angle);
    // GlobalTransform is filled from the same matrix, so the model has its stage position from the
    // start.
    return commands
        .spawn(CharPreviewEntity{}, CharPreviewModel{}, SceneRoot{std::move(body.scene)},
               class_anim_clips(body.clips), AnimCtl{}, Moving{}, GearAttach{},
               PreviewEquipment{character.equipment}, at, GlobalTransform{at.matrix()}, Visibility::Inherited,
               InheritedVisibility{})
        .id();
}

void refresh_model(Commands& commands, const Session& session, const WorldAssets* assets,
                   CharPreviewStage& stage) {
    const std::optional<std::size_t> selected = selected_character(session);
    if (selected && !assets) {
        return; // tried again once the world's assets exist
    }
    // Recorded only after the early return above, so the stage stays stale while assets are
    // missing. With nothing selected, the old model is removed and none replaces it.
    stage.applied = true;
    stage.index = session.selected;
    stage.revision = session.characters_rev;
    despawn_model(commands, stage);
    if (selected) {
        stage.model = spawn_model(commands, *assets, session.characters[*selected], stage.angle);
    }
}

} // namespace

void update_char_preview(Commands commands, Res<Session> session, Opt<Res<WorldAssets>> assets,
                         ResMut<CharPreviewStage> stage, Res<Time> time,
                         Query<Mut<ImageNode>, With<CharPreviewImage>> images,
                         Query<Mut<Transform>, With<CharPreviewModel>> models) {
    if (const auto image = stage.get().image) {
        images.each([&](Mut<ImageNode> node) {
            // Compared through get() first, so that an unchanged node is not written on every run.
            if (!(node.get().image == *image)) {
                node->image = *image;
            }
        });
    }

    if (char_preview_stale(stage.get(), session.get())) {
        refresh_model(commands, session.get(), assets ? &**assets : nullptr, *stage);
    }

    // The angle belongs to the stage, not the model, so a newly selected character continues from
    // the same turn.
    stage->angle += PREVIEW_SPIN_RATE * static_cast<float>(time.get().delta_seconds);
    if (const auto model = stage.get().model) {
        if (auto transform = models.get(*model)) {
            std::get<0>(*transform)->rotation = turntable_rotation(stage.get().angle);
        }
    }
}

void cleanup_char_preview(Commands commands, Query<Entity, With<CharPreviewEntity>> entities,
                          ResMut<CharPreviewStage> stage, Opt<ResMut<Renderer>> renderer) {
    for (const Entity entity : entities) {
        commands.entity(entity).despawn();
    }
    // The image goes with the stage: keeping the handle would leave the next visit a frozen
    // picture, keeping the image without its camera a blank one.
    if (stage.get().image && renderer) {
        (*renderer)->remove_image(*stage.get().image);
    }
    *stage = CharPreviewStage{};
}

} // namespace velmora::client
