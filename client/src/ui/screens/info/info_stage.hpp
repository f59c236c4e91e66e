#pragma once
// The info screen's stage: a light, a camera drawing into the page's preview image, and the
// selected entry's model, far from anything else.
#include "ui/screens/info/info_state.hpp"
#include "ui/screens/info/model_browser.hpp"
#include "world/world_assets.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/asset_server.hpp>
#include <velmora/render/render_plugin.hpp>
#include <velmora/scene/transform.hpp>

#include <glm/glm.hpp>

#include <cstdint>

namespace velmora::client {

inline constexpr std::uint32_t INFO_STAGE_IMAGE_SIDE = 300;
inline constexpr glm::vec3 INFO_STAGE_POINT{600.0f, 0.0f, 600.0f};
inline constexpr glm::vec3 INFO_STAGE_LIGHT_AT{604.0f, 8.0f, 606.0f};

// Where the stage camera stands for an entry of this kind before anything is shown.
[[nodiscard]] Transform info_stage_camera_start(InfoEntryKind kind);

// Replaces the stage's model by the entry's and places the camera for it. Without the world's
// assets (or, for a model file, the asset server) nothing is shown.
void show_stage_model(Commands& commands, InfoStage& stage, const WorldAssets* assets,
                      AssetServer* asset_server, const ModelBrowser& browser, const InfoEntry& entry);

// Every frame on the info screen: builds the stage once the world's assets exist. An image the
// renderer refuses is not asked for again in the same visit.
void ensure_info_stage(Commands commands, ResMut<InfoStage> stage, Res<InfoState> info,
                       Res<ModelBrowser> browser, Opt<Res<WorldAssets>> assets,
                       Opt<ResMut<AssetServer>> asset_server, Opt<ResMut<Renderer>> renderer);

// On leaving the info screen: removes the stage and frees its image, forgets the built page and
// puts the model view back to its start.
void cleanup_info(Commands commands, Query<Entity, With<InfoStageEntity>> entities, ResMut<InfoStage> stage,
                  ResMut<InfoState> info, ResMut<ModelBrowser> browser, Opt<ResMut<Renderer>> renderer);

} // namespace velmora::client
