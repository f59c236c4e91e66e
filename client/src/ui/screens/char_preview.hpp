#pragma once
// The characters screen's preview: the selected character's body, dressed in its equipment and
// turning slowly, drawn by a small stage far outside the map into the image beside the list.
#include "state/state.hpp"
#include "ui/screens/characters.hpp"
#include "world/world_assets.hpp"

#include <velmora/app/app.hpp>
#include <velmora/render/render_plugin.hpp>
#include <velmora/scene/transform.hpp>

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace velmora::client {

// Resource: the stage of the current visit and the selection its model shows.
struct CharPreviewStage {
    bool applied = false;             // a selection was applied since the last reset
    std::optional<std::size_t> index; // the `Session::selected` last applied
    std::uint64_t revision = 0;       // the `Session::characters_rev` last applied
    std::optional<render::ImageHandle> image;
    std::optional<Entity> model;
    float angle = 0.0f;        // turntable angle, radians
    bool image_failed = false; // no image could be made this visit; not tried again until the next
};

// On every entity of the stage: light, camera, model.
struct CharPreviewEntity {};
// On the preview model's root.
struct CharPreviewModel {};

inline constexpr std::uint32_t CHAR_PREVIEW_IMAGE_SIDE = 280;
inline constexpr glm::vec3 CHAR_PREVIEW_LIGHT_AT{604.0f, 8.0f, -594.0f};
inline constexpr glm::vec3 CHAR_PREVIEW_EYE{600.0f, 1.8f, -596.6f};
inline constexpr glm::vec3 CHAR_PREVIEW_LOOK_AT{600.0f, 0.85f, -600.0f};
inline constexpr glm::vec3 CHAR_PREVIEW_MODEL_AT{600.0f, 0.0f, -600.0f};

// The model's place on the stage, turned by `angle` about +Y.
[[nodiscard]] Transform char_preview_model_transform(float angle);
// Whether the model no longer shows the session's selection and list.
[[nodiscard]] bool char_preview_stale(const CharPreviewStage& stage, const Session& session);

// Every frame on the characters screen: builds the light, camera and image once per visit.
void ensure_char_stage(Commands commands, ResMut<CharPreviewStage> stage, Opt<ResMut<Renderer>> renderer);

// Every frame on the characters screen: shows the image, replaces the model when the selection or
// the list changed (once the world's assets exist), and turns it.
void update_char_preview(Commands commands, Res<Session> session, Opt<Res<WorldAssets>> assets,
                         ResMut<CharPreviewStage> stage, Res<Time> time,
                         Query<Mut<ImageNode>, With<CharPreviewImage>> images,
                         Query<Mut<Transform>, With<CharPreviewModel>> models);

// On leaving the characters screen: removes the stage and frees its image, so that the next visit
// builds a fresh one.
void cleanup_char_preview(Commands commands, Query<Entity, With<CharPreviewEntity>> entities,
                          ResMut<CharPreviewStage> stage, Opt<ResMut<Renderer>> renderer);

} // namespace velmora::client
