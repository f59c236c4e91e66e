#pragma once
// The info screen: tabs of monsters, classes, buildings and model files, the selected entry's page
// and its turning preview.
#include "state/state.hpp"
#include "ui/screens/info/info_state.hpp"
#include "ui/screens/info/model_browser.hpp"
#include "ui/screens/info/models_page.hpp"
#include "ui/widgets/kit.hpp"
#include "world/world_assets.hpp"

#include <velmora/app/app.hpp>
#include <velmora/asset/asset_server.hpp>
#include <velmora/ecs/system_param_group.hpp>
#include <velmora/scene/transform.hpp>

#include <tuple>

namespace velmora::client {

// A tab of the tab row.
struct InfoTabButton {
    InfoTab tab = InfoTab::Mobs;
};

inline constexpr InfoTab INFO_TABS[] = {InfoTab::Mobs, InfoTab::Classes, InfoTab::Buildings, InfoTab::Models};
[[nodiscard]] const char* info_tab_label(InfoTab tab);

// The asset loader (absent in a headless app without one) and the model browser, which
// `update_info` takes as one parameter.
struct InfoEnv {
    using Parts = std::tuple<Opt<ResMut<AssetServer>>, ResMut<ModelBrowser>>;
    Opt<ResMut<AssetServer>> asset_server;
    ResMut<ModelBrowser> browser;
};

// On entering the screen: looks for model files again and builds the tree.
void setup_info(Commands commands, ResMut<ModelBrowser> browser);

// Every frame on the info screen: Back, tab, entry and rotate clicks, the default entry, the
// turning preview and its camera, and the page when what it shows changed.
void update_info(MenuButtonPresses back_buttons,
                 Query<const Interaction&, const InfoTabButton&, Changed<Interaction>> tab_clicks,
                 Query<const Interaction&, const InfoEntryButton&, Changed<Interaction>> entry_clicks,
                 Query<const Interaction&, const InfoRotateButton&, Changed<Interaction>> rotate_clicks,
                 Query<const InfoTabButton&, Mut<BackgroundColor>> tab_colours,
                 Query<Mut<Node>, With<ModelFilterRow>> filter_rows,
                 Query<const TextField&, With<ModelFilter>> filters,
                 Query<Entity, With<InfoContent>> contents,
                 Query<Mut<Transform>, With<InfoStageEntity>> stage_transforms, ResMut<InfoState> info,
                 ResMut<InfoStage> stage, InfoEnv env, Opt<Res<WorldAssets>> assets, Res<Time> time,
                 ResMut<NextState<AppState>> next, Commands commands);

} // namespace velmora::client
